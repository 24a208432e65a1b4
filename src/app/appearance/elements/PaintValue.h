// One appearance value: a colour, a number, a text or a flag.
#pragma once

#include "core/json/JsonFwd.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Immutable. A valid value has exactly one member set (UiContracts::Validate); the factories and
// the constructor keep what they are given unchecked, so that stored values can be read and refused.
class PaintValue {
public:
    PaintValue() = default;
    PaintValue(std::optional<std::vector<double>> rgba, std::optional<double> number, std::optional<std::string> text,
        std::optional<bool> flag);

    // Red, green, blue and alpha, each 0 to 1; kept as given.
    static PaintValue Color(std::vector<double> rgba);
    static PaintValue Num(double number);
    static PaintValue Str(std::string text);
    static PaintValue Bool(bool flag);

    // 255 × the channel held to 0..1 (NaN as 0), rounded half to even: the byte of a colour channel
    // wherever the program turns fractions into eight-bit colour.
    static unsigned ChannelByte(double channel);

    const std::optional<std::vector<double>>& Rgba() const noexcept { return rgba_; }
    const std::optional<double>& Number() const noexcept { return number_; }
    const std::optional<std::string>& Text() const noexcept { return text_; }
    const std::optional<bool>& Flag() const noexcept { return flag_; }

    // The value for people: "#RRGGBB / α 0,5", a number in the current culture, the text, "True" or
    // "False", or empty.
    std::string Display() const;

    // The stored form: "Rgba", "Number", "Text", "Flag" (null when unset) and "Display".
    nlohmann::ordered_json ToJson() const;
    // Reads the stored form; a missing key is unset and "Display" is ignored. InvalidDataError
    // "Некорректное значение оформления." for anything else than an object of those keys, each
    // null or of its kind.
    static PaintValue FromJson(const nlohmann::ordered_json& json);
    // Two stored values differ exactly when these texts differ.
    std::string JsonText() const;

    friend bool operator==(const PaintValue&, const PaintValue&) = default;

private:
    std::optional<std::vector<double>> rgba_;
    std::optional<double> number_;
    std::optional<std::string> text_;
    std::optional<bool> flag_;
};

}
