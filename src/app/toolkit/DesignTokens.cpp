// The program's palette: named colour tokens with one value for the light look and one for the dark.
#include "toolkit/DesignTokens.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Tamsel {
namespace {

struct Token {
    std::string_view Name;
    std::string_view Light;
    std::string_view Dark;
};

// Only the tokens the windows built so far ask for.
constexpr std::array<Token, 8> Tokens = {{
    {"Text", "#12202E", "#E7E9EC"},
    {"TextMuted", "#4B6176", "#A0A7B1"},
    {"Accent", "#0B62B8", "#6CB6FF"},
    {"Hover", "#EDF1F5", "#363B42"},
    {"ErrorIcon", "#FF3B30", "#E5534B"},
    {"ErrorText", "#D70015", "#F28B82"},
    {"ErrorBack", "#FFEBEA", "#352120"},
    {"WarnIcon", "#FF9500", "#FF9F0A"},
}};

}

std::string DesignTokens::Hex(std::string_view token, std::string_view mode)
{
    const auto found = std::ranges::find(Tokens, token, &Token::Name);
    if (found == Tokens.end()) {
        throw std::out_of_range("No design token \"" + std::string(token) + "\"");
    }
    return std::string(mode == "Dark" ? found->Dark : found->Light);
}

}
