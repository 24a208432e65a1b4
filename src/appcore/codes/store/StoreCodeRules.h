// What the store asks of the marking-code rules: whether a text is a code, and its key; the
// program answers it with the rules themselves, tests with codes of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

class StoreCodeRules {
public:
    struct Code {
        // Canonical text.
        std::string Text;
        std::string Gtin;
        // Gtin + "/" + serial.
        std::string Key;
    };

    virtual ~StoreCodeRules() = default;

    // The code read by the rules, in the form typed or printed, or with `stored` in the form kept
    // in files; none when it is no marking code.
    virtual std::optional<Code> Parse(std::string_view text, bool stored) const = 0;
    // Why a text entering the program is no code (Parse gave none): a fragment shown after a
    // line number.
    virtual std::string Refusal(std::string_view text) const = 0;
};

// The marking-code rules as the store asks them.
class HonestStoreCodeRules final : public StoreCodeRules {
public:
    std::optional<Code> Parse(std::string_view text, bool stored) const override;
    std::string Refusal(std::string_view text) const override;
};

}
