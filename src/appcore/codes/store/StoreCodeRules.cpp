// The store's questions answered by the marking-code rules.
#include "appcore/codes/store/StoreCodeRules.h"

#include "appcore/codes/HonestCodeRules.h"

namespace Tamsel {

// The result owns its strings and outlives the parsed value. The reason for a refusal is dropped
// here; Refusal parses again to get it.
std::optional<StoreCodeRules::Code> HonestStoreCodeRules::Parse(std::string_view text, bool stored) const
{
    const auto parsed = HonestCodeRules::Parse(text, stored);
    if (!parsed.Ok()) {
        return std::nullopt;
    }
    const HonestCodeRules::Code& code = parsed.Value();
    return Code {code.Text, code.Gtin, code.Key()};
}

// Reads the typed or printed form; empty when the text is a code.
std::string HonestStoreCodeRules::Refusal(std::string_view text) const
{
    const auto parsed = HonestCodeRules::Parse(text, false);
    return parsed.Ok() ? std::string() : parsed.Error();
}

}
