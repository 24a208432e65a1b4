// Appearance values, their text for people and their stored form.
#include "appearance/elements/PaintValue.h"

#include "appcore/hostjson/HostValue.h"
#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/services/TamselError.h"
#include "core/text/CultureNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Tamsel {
namespace {

std::string HexByte(double channel)
{
    // ChannelByte never exceeds 255, so the format yields exactly two digits and the buffer has
    // room to spare; 0.5 becomes 128 and then "80".
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02X", PaintValue::ChannelByte(channel));
    return digits;
}

}

PaintValue::PaintValue(std::optional<std::vector<double>> rgba, std::optional<double> number,
    std::optional<std::string> text, std::optional<bool> flag)
    : rgba_(std::move(rgba))
    , number_(number)
    , text_(std::move(text))
    , flag_(flag)
{
}

// NaN is replaced before the clamp because clamp's comparisons are false for it and would hand it
// through, and converting NaN to an integer is undefined. Infinities are held to 0 or 1 by the
// clamp. A channel of 0.5 gives 127.5, which rounds to the even 128.
unsigned PaintValue::ChannelByte(double channel)
{
    // nearbyint rounds half to even under the default rounding mode, which the program never changes.
    return static_cast<unsigned>(std::nearbyint(255.0 * std::clamp(std::isnan(channel) ? 0.0 : channel, 0.0, 1.0)));
}

// Each factory sets one member and leaves the other three unset. An empty vector still counts as a
// set colour, with no channels.
PaintValue PaintValue::Color(std::vector<double> rgba) { return PaintValue(std::move(rgba), {}, {}, {}); }
PaintValue PaintValue::Num(double number) { return PaintValue({}, number, {}, {}); }
PaintValue PaintValue::Str(std::string text) { return PaintValue({}, {}, std::move(text), {}); }
PaintValue PaintValue::Bool(bool flag) { return PaintValue({}, {}, {}, flag); }

std::string PaintValue::Display() const
{
    // The order of these tests decides what is shown when a value has several members set: colour,
    // then number, text and flag.
    if (rgba_) {
        // Validation refuses any other count before a value is shown; a short array shows what it has.
        std::string text = "#";
        for (std::size_t channel = 0; channel < 3 && channel < rgba_->size(); ++channel) {
            text += HexByte((*rgba_)[channel]);
        }
        // Alpha is shown as its fraction, not as a byte, and only when it is present: {1, 0.5, 0}
        // shows as "#FF8000" alone.
        if (rgba_->size() > 3) {
            text += " / α " + Orvane::Core::CultureNumbers::Shortest((*rgba_)[3]);
        }
        return text;
    }
    if (number_) {
        return Orvane::Core::CultureNumbers::Shortest(*number_);
    }
    if (text_) {
        return *text_;
    }
    if (flag_) {
        return *flag_ ? "True" : "False";
    }
    // Reached only when no member is set.
    return {};
}

nlohmann::ordered_json PaintValue::ToJson() const
{
    // Written only: the stored form is read back strictly by FromJson.
    using Row = HostRecord<PaintValue>;
    // The table is built once, on the first call, and captures no value; each row is handed the
    // value being written, so one table serves them all.
    static const Row table({
        Row::Computed("Rgba", [](const PaintValue& value) { return HostValue<std::optional<std::vector<double>>>::Write(value.rgba_); }),
        Row::Computed("Number", [](const PaintValue& value) { return HostValue<std::optional<double>>::Write(value.number_); }),
        Row::Computed("Text", [](const PaintValue& value) { return HostValue<std::optional<std::string>>::Write(value.text_); }),
        Row::Computed("Flag", [](const PaintValue& value) { return HostValue<std::optional<bool>>::Write(value.flag_); }),
        Row::Computed("Display", [](const PaintValue& value) { return nlohmann::ordered_json(value.Display()); }),
    });
    return table.Write(*this);
}

PaintValue PaintValue::FromJson(const nlohmann::ordered_json& json)
{
    // Returns the error instead of throwing it, so that each refusal below remains a visible throw
    // and all share one text.
    const auto refuse = [] { return InvalidDataError("Некорректное значение оформления."); };
    if (!json.is_object()) {
        throw refuse();
    }
    PaintValue value;
    for (const auto& [key, member] : json.items()) {
        // Skipped whatever its type, since it is derived from the other members; without this it
        // would fall to the final refusal.
        if (key == "Display") {
            continue;
        }
        // Null means unset only for the four known names. An unknown key holding null passes this
        // test by and is refused at the end.
        if (member.is_null() && (key == "Rgba" || key == "Number" || key == "Text" || key == "Flag")) {
            continue;
        }
        // Any number of channels is taken, even none, and their range is not looked at; a single
        // element that is not a number refuses the whole value.
        if (key == "Rgba" && member.is_array()) {
            std::vector<double> channels;
            for (const auto& channel : member) {
                if (!channel.is_number()) {
                    throw refuse();
                }
                channels.push_back(channel.get<double>());
            }
            value.rgba_ = std::move(channels);
        } else if (key == "Number" && member.is_number()) {
            value.number_ = member.get<double>();
        } else if (key == "Text" && member.is_string()) {
            value.text_ = member.get<std::string>();
        } else if (key == "Flag" && member.is_boolean()) {
            value.flag_ = member.get<bool>();
        } else {
            // Catches both an unknown key and a known key whose value is of the wrong kind.
            throw refuse();
        }
    }
    // How many members are set is not checked here: an empty object gives an empty value, and an
    // object with both a number and a flag gives a value holding both.
    return value;
}

std::string PaintValue::JsonText() const { return Orvane::Core::JsonWriter::Write(ToJson()); }

}
