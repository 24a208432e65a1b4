// What the reprint journal needs of a print run: who printed it where, and each label's values.
#pragma once

#include "core/Json.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Tamsel {

struct ReprintRunLabels {
    std::string Id;
    // Empty when the run has no title of its own.
    std::string Title;
    std::string Queue;
    std::int32_t Total = 0;
    // The label document without per-label values.
    Orvane::Core::Json Document = Orvane::Core::Json::object();
    // Counter variable id → the counter value of the first label.
    std::map<std::string, std::int64_t, std::less<>> FirstNumbers;
    // Marking-code variable id → the codes of all labels in label order.
    std::map<std::string, std::vector<std::string>, std::less<>> Codes;
};

}
