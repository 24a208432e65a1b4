// The program's palette: named colour tokens with one value for the light look and one for the dark.
#include "toolkit/colours/DesignTokens.h"

#include "appearance/elements/PaintValue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <stdexcept>

namespace Tamsel {
namespace {

// Both values must be "#RRGGBB" with capital digits, because Rgba reads them by position through
// HexDigit.
struct Token {
    std::string_view Name;
    std::string_view Light;
    std::string_view Dark;
};

// Keep the array size equal to the number of rows: a larger number still compiles and adds rows
// with empty names and values.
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

// Built-in colours that were written as literals, and the token each stands for.
struct MappedColour {
    // Capital digits with the leading "#", since Remap compares this text exactly with a key it
    // prints in that form.
    std::string_view Hex;
    // Must be a Name from Tokens; otherwise Hex throws as soon as Remap meets this colour.
    std::string_view Token;
};

// Several old shades may share one token, but each Hex should appear once because the search stops
// at the first match. No light token value reached from here is itself a key, so remapping a
// result again leaves it unchanged.
constexpr std::array<MappedColour, 22> LightMap = {{
    {"#008EFF", "Fill"},
    {"#0082EB", "FillHover"},
    {"#0075D6", "FillPressed"},
    {"#CAE7FC", "Hover"},
    {"#C3E4FC", "Soft"},
    {"#ECF7FF", "Desk"},
    {"#ECF8FF", "Desk"},
    {"#E3EFFA", "Panel"},
    {"#F1F8FE", "Hover"},
    {"#233747", "Icon"},
    {"#8D9DAA", "Disabled"},
    {"#94A8B8", "Disabled"},
    {"#9AAEBD", "Disabled"},
    {"#F7FDFF", "Panel"},
    {"#B8CCDC", "Line"},
    {"#D7E5EF", "Line"},
    {"#ADC9DE", "Line"},
    {"#475B6B", "TextMuted"},
    {"#526473", "TextMuted"},
    {"#FF383C", "ErrorIcon"},
    {"#BF3345", "ErrorText"},
    {"#8A6500", "WarnText"},
}};

// Some keys also stand in LightMap under the same token but end in another colour: "#008EFF" is
// Fill in both, giving "#1673CC" in light and "#2A78CC" in dark. As there, no resulting value is
// itself a key.
constexpr std::array<MappedColour, 28> DarkMap = {{
    {"#008FFF", "Fill"},
    {"#4B5561", "FieldLine"},
    {"#414A55", "Line"},
    {"#20252D", "Chrome"},
    {"#8793A1", "Disabled"},
    {"#242B33", "Field"},
    {"#343B45", "Hover"},
    {"#313841", "Panel"},
    {"#31383F", "Panel"},
    {"#313741", "Panel"},
    {"#2C333C", "Chrome"},
    {"#3885DA", "FillPressed"},
    {"#363E48", "Stripe"},
    {"#B4BCC7", "TextMuted"},
    {"#0083EB", "Fill"},
    {"#5B9FEB", "Accent"},
    {"#2A4D75", "Soft"},
    {"#F5F7F9", "Text"},
    {"#1E232B", "Desk"},
    {"#1F252D", "Desk"},
    {"#2C3339", "Chrome"},
    {"#2C333D", "Chrome"},
    {"#1E1E1E", "Field"},
    {"#008EFF", "Fill"},
    {"#0082EB", "FillHover"},
    {"#0075D6", "FillPressed"},
    {"#FF4245", "ErrorText"},
    {"#4A5665", "Line"},
}};

int HexDigit(char digit)
{
    // Works because '9' sorts before 'A' in ASCII: 'B' gives 11. Lowercase letters would give
    // wrong values, 'b' becoming 43.
    return digit <= '9' ? digit - '0' : digit - 'A' + 10;
}

bool IsContentPart(std::string_view part)
{
    // "border" is not among these, so a border mapped to Fill keeps Fill.
    return part == "text" || part == "icon" || part == "glyph" || part == "ziver";
}

// The token a mapped colour stands for on this part: fills drawn as text or icons take the accent,
// and the two error tokens swap to suit lines and glyphs or text.
std::string_view TokenForPart(std::string_view token, std::string_view part)
{
    if (token == "Fill" && IsContentPart(part)) {
        return "Accent";
    }
    // For example, "#FF383C" maps to ErrorIcon under Light; on "text" it becomes ErrorText,
    // "#D70015", while on a part such as "border" it stays "#FF3B30".
    if (token == "ErrorIcon" && part == "text") {
        return "ErrorText";
    }
    if (token == "ErrorText" && (part == "icon" || part == "glyph" || part == "border")) {
        return "ErrorIcon";
    }
    return token;
}

}

std::string DesignTokens::Hex(std::string_view token, std::string_view theme)
{
    const auto found = std::ranges::find(Tokens, token, &Token::Name);
    if (found == Tokens.end()) {
        throw std::out_of_range("No design token \"" + std::string(token) + "\"");
    }
    return std::string(theme == "Dark" ? found->Dark : found->Light);
}

std::vector<double> DesignTokens::Rgba(std::string_view token, std::string_view theme, double alpha)
{
    const std::string hex = Hex(token, theme);
    // Positions 1, 3 and 5 skip the "#". For "#1673CC" the first pair is 1 * 16 + 6 = 22, so red
    // is 22 / 255, about 0.086.
    const auto channel = [&hex](std::size_t at) { return (HexDigit(hex[at]) * 16 + HexDigit(hex[at + 1])) / 255.0; };
    return {channel(1), channel(3), channel(5), alpha};
}

std::vector<double> DesignTokens::Remap(std::string_view theme, std::string_view part, const std::vector<double>& colour)
{
    const bool dark = theme == "Dark";
    // The size check also protects the reads of colour[0] to colour[3] below.
    if ((!dark && theme != "Light") || colour.size() < 4) {
        return colour;
    }
    // Exactly "#", six digits and the closing null; each channel must therefore print as two
    // digits, meaning 0 to 255.
    char key[8];
    // Matching is done on bytes, so slightly different fractions that give the same byte find the
    // same entry.
    std::snprintf(key, sizeof key, "#%02X%02X%02X", PaintValue::ChannelByte(colour[0]), PaintValue::ChannelByte(colour[1]),
        PaintValue::ChannelByte(colour[2]));
    const std::string_view keyText(key, 7);
    // The two arrays differ in size and so in type; spans give both branches one type.
    const auto& map = dark ? std::span<const MappedColour>(DarkMap) : std::span<const MappedColour>(LightMap);
    const auto found = std::ranges::find(map, keyText, &MappedColour::Hex);
    if (found != map.end()) {
        // Under Light, "#008EFF" on "icon" maps to Fill, turns into Accent and returns "#0B62B8"
        // with the original alpha.
        return Rgba(TokenForPart(found->Token, part), theme, colour[3]);
    }
    // Black has no entry in LightMap, so it gets here. Only nearly opaque text is replaced; black
    // text at alpha 0.5 stays as it is.
    if (!dark && keyText == "#000000" && part == "text" && colour[3] > 0.99) {
        return Rgba("Text", theme, 1.0);
    }
    return colour;
}

}
