// The program's palette: named colour tokens with one value for the light look and one for the dark.
#include "toolkit/DesignTokens.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace Tamsel {
namespace {

// Looks a colour up by its token name in a fixed table and returns the value for the asked look.
// The table is a compile-time constant whose views point at string literals, so lookups share no
// changing state and need no set-up; only the returned string is a copy.
struct Token {
    std::string_view Name;
    std::string_view Light;
    std::string_view Dark;
};

// The size must grow with the rows: an extra row does not compile, while a missing one leaves an
// entry with an empty name and empty colours.
constexpr std::array<Token, 35> Tokens = {{
    {"Chrome", "#D6ECFF", "#25282D"},
    {"Panel", "#F9FDFF", "#2B2F35"},
    {"Desk", "#D6ECFF", "#25282D"},
    {"Line", "#C4DDF4", "#3A3F46"},
    {"HeadLine", "#C4DDF4", "#474D55"},
    {"Text", "#12202E", "#E7E9EC"},
    {"TextMuted", "#4B6176", "#A0A7B1"},
    {"Icon", "#2F4F6D", "#BCC2CB"},
    {"Accent", "#0B62B8", "#6CB6FF"},
    {"Fill", "#1673CC", "#2A78CC"},
    {"FillHover", "#156CC0", "#2871C0"},
    {"FillPressed", "#1465B4", "#256AB4"},
    {"OnFill", "#FFFFFF", "#FFFFFF"},
    {"Soft", "#DCEFFF", "#27456A"},
    {"SoftText", "#0F5FB3", "#A8D4FF"},
    {"Field", "#FFFFFF", "#22252A"},
    {"MenuSurface", "#FFFFFF", "#363B42"},
    {"FieldLine", "#ADD8FE", "#474D55"},
    {"Hover", "#EDF1F5", "#363B42"},
    {"Pressed", "#E1E8EF", "#3F454D"},
    {"Stripe", "#EEF5FC", "#30353C"},
    {"Focus", "#0B62B8", "#3D7FC9"},
    {"Disabled", "#AEB9C4", "#5F6670"},
    {"DisabledBack", "#F3F6F9", "#2E3238"},
    {"ErrorIcon", "#FF3B30", "#E5534B"},
    {"ErrorText", "#D70015", "#F28B82"},
    {"ErrorBack", "#FFEBEA", "#352120"},
    {"ErrorLine", "#FFB3AE", "#6A302C"},
    {"WarnIcon", "#FF9500", "#FF9F0A"},
    {"WarnText", "#C93400", "#FFB340"},
    {"WarnBack", "#FFF4E5", "#3A2A14"},
    {"WarnLine", "#FFCC80", "#7A5420"},
    {"OkIcon", "#34C759", "#30D158"},
    {"OkText", "#248A3D", "#30DB5B"},
    {"StatusGrey", "#8E8E93", "#8E8E93"},
}};

}

std::string DesignTokens::Hex(std::string_view token, std::string_view mode)
{
    // A linear search, so of two rows with one name the first wins; names match by exact case.
    const auto found = std::ranges::find(Tokens, token, &Token::Name);
    if (found == Tokens.end()) {
        throw std::out_of_range("No design token \"" + std::string(token) + "\"");
    }
    return std::string(mode == "Dark" ? found->Dark : found->Light);
}

}
