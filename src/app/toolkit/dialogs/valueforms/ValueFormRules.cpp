// The value form's field kinds, choice keys and number rules.
#include "toolkit/dialogs/valueforms/ValueFormRules.h"

#include "core/services/TamselError.h"
#include "core/text/CultureNumbers.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <charconv>
#include <cmath>
#include <map>

namespace Tamsel {

using Orvane::Core::Json;
namespace {

// Culture-free white space around a number, as the parsers allow it.
std::string Trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

// The digits with an optional leading sign; from_chars itself takes no "+".
template <typename T> bool ParseSigned(std::string text, T& value)
{
    if (!text.empty() && text.front() == '+') {
        text.erase(0, 1);
        // A sign after the removed "+" is refused here, since from_chars takes a "-" itself and
        // "+-5" would otherwise read as -5.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Both tests are needed: "12abc" converts without an error but stops before the end, and a
    // value out of the type's range reports an error although all its characters were read.
    return error == std::errc() && stop == end;
}

// "0.#########" of the user's culture: nine decimals at most, trailing zeros and the comma dropped.
std::string NineDecimals(double value)
{
    std::string text = Orvane::Core::CultureNumbers::Fixed(value, 9);
    // Zeros are stripped only behind a comma, so a whole "100" would keep its own: "12,500000000"
    // becomes "12,5" and "3,000000000" becomes "3".
    if (const auto comma = text.find(','); comma != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == ',') {
            text.pop_back();
        }
    }
    // A tiny negative value such as -0.0000000001 rounds to "-0,000000000" and is stripped to
    // "-0", which is shown without its sign.
    return text == "-0" ? "0" : text;
}

}

ValueEditor ValueFormRules::EditorOf(const ValueField& field)
{
    // The order of the tests sets the precedence: a boolean stays a check box even under a key
    // that has choices, and such a key beats the number, integer and text kinds.
    if (field.Kind == "boolean") {
        return ValueEditor::Check;
    }
    if (ChoicesFor(field.Key)) {
        return ValueEditor::Choice;
    }
    if (field.Kind == "number") {
        return ValueEditor::Number;
    }
    return field.Kind == "integer" ? ValueEditor::Integer : ValueEditor::Text;
}

const std::vector<KitChoice>* ValueFormRules::ChoicesFor(const std::string& key)
{
    // Built once and never changed afterwards, so the pointers handed out stay valid for later
    // calls.
    static const std::map<std::string, std::vector<KitChoice>> choices {
        {"shape",
            {{"roundedRectangle", QStringLiteral("Прямоугольник / скруглённый")}, {"ellipse", QStringLiteral("Эллипс")},
                {"circle", QStringLiteral("Круг")}}},
        {"orientation", {{"vertical", QStringLiteral("Вертикальная")}, {"horizontal", QStringLiteral("Горизонтальная")}}},
        {"encoding",
            {{"auto", QStringLiteral("Автоматически")}, {"utf8", QStringLiteral("UTF-8")},
                {"windows1251", QStringLiteral("Windows-1251")}}},
        {"delimiter",
            {{"auto", QStringLiteral("Автоматически")}, {"comma", QStringLiteral("Запятая")},
                {"semicolon", QStringLiteral("Точка с запятой")}, {"tab", QStringLiteral("Табуляция")}}},
    };
    const auto found = choices.find(key);
    return found == choices.end() ? nullptr : &found->second;
}

bool ValueFormRules::Millimetres(const ValueField& field)
{
    return field.Kind == "number" && field.Key.ends_with("MM");
}

std::string ValueFormRules::Label(const ValueField& field, const std::optional<std::string>& unit)
{
    // Without a ":" find gives npos, and substr then keeps the whole label.
    std::string label = field.Label.substr(0, field.Label.find(':'));
    if (unit && Millimetres(field)) {
        const std::string millimetres = ", мм";
        // With the unit "in", "Ширина, мм:" ends up as "Ширина, in"; a label without the
        // millimetre mark is left as it is.
        if (const auto at = label.find(millimetres); at != std::string::npos) {
            label.replace(at, millimetres.size(), ", " + *unit);
        }
    }
    return label;
}

InitialText ValueFormRules::Initial(const Json& values, const ValueField& field, double scale)
{
    const auto found = values.find(field.Key);
    if (found == values.end()) {
        return {};
    }
    // A millimetre field whose value is not a number, such as null, falls through and is shown
    // like other values.
    if (Millimetres(field) && found->is_number()) {
        // The exact value is kept because the text may be rounded: 10 at scale 25.4 shows
        // "0,393700787", which multiplied back gives 9.9999999898. The scale must not be zero.
        return {NineDecimals(found->get<double>() / scale), found->get<double>()};
    }
    // Strings are taken directly because dump would put them in quotes.
    return {found->is_string() ? found->get<std::string>() : found->dump(), std::nullopt};
}

double ValueFormRules::Number(const std::string& text)
{
    // Every comma becomes a point, so there are no thousands separators: "1,234" reads as 1.234,
    // and "1,234.5" is refused at its second point.
    std::string invariant = Trimmed(text);
    for (char& character : invariant) {
        if (character == ',') {
            character = '.';
        }
    }
    double value = 0;
    // from_chars also accepts "inf" and "nan", which is why a finite value is required separately.
    if (!ParseSigned(invariant, value) || !std::isfinite(value)) {
        throw InvalidDataError("Введите корректное число");
    }
    return value;
}

std::int64_t ValueFormRules::Integer(const std::string& text)
{
    std::int64_t value = 0;
    // The whole text must be digits after the sign, so "12.0" is refused, as is a number beyond 64
    // bits.
    if (!ParseSigned(Trimmed(text), value)) {
        throw InvalidDataError("Введите целое число");
    }
    return value;
}

}
