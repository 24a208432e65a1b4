// The records that cross the connector contract: a key field of the connection form, a choice the
// user makes after a check, and the account a check finds.
#pragma once

#include "appcore/integrations/IntegrationKeys.h"
#include "appcore/runs/OffsetDateTime.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

// (key, title) of one option of a choice.
using IntegrationOption = std::pair<std::string, std::string>;

struct IntegrationField {
    // Under which the entered value is kept in IntegrationKeys.
    std::string Key;
    std::string Title;
    // The input masks the value.
    bool Secret = false;
    // The help line under the input; may be "".
    std::string Hint;
    // Present: the field is a choice among these, and its value is the chosen option's key.
    std::optional<std::vector<IntegrationOption>> Options;

    bool operator==(const IntegrationField&) const = default;
};

struct IntegrationChoice {
    // The key field under which the chosen option's key is kept.
    std::string Key;
    std::string Title;
    std::vector<IntegrationOption> Options;

    bool operator==(const IntegrationChoice&) const = default;
};

struct IntegrationAccount {
    std::string Shop;
    // Notes shown under the check's result.
    std::optional<std::vector<std::string>> Lines;
    // When the key stops working.
    std::optional<OffsetDateTime> ExpiresAt;
    // The key works against the service's test environment.
    bool Test = false;
    std::string Inn;
    std::optional<IntegrationChoice> Choice;

    // The shop name to record: the title of the chosen option when the keys hold one of the
    // choice's option keys, else Shop.
    std::string ShopFor(const IntegrationKeys& keys) const;

    bool operator==(const IntegrationAccount&) const = default;
};

}
