// How a value form shows and reads back its named values: the field kinds, the keys offered as
// choices, the labels, the initial texts and the number rules.
#pragma once

#include "core/json/JsonFwd.h"
#include "toolkit/dialogs/formkit/WindowKit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// One value a form asks for: its key in the values, its label and its kind ("text", "number",
// "integer", "boolean"; any other kind is text).
struct ValueField {
    std::string Key;
    std::string Label;
    std::string Kind;
};

// The editor a field gets.
enum class ValueEditor { Text, Number, Integer, Check, Choice };

// The text a text editor starts with; for a millimetre number, also the exact value it shows.
struct InitialText {
    std::string Text;
    std::optional<double> Exact;
};

class ValueFormRules {
public:
    ValueFormRules() = delete;

    static ValueEditor EditorOf(const ValueField& field);
    // The choices offered for the key ("shape", "orientation", "encoding", "delimiter"); none for
    // any other key.
    static const std::vector<KitChoice>* ChoicesFor(const std::string& key);
    // A millimetre number: a "number" whose key ends in "MM".
    static bool Millimetres(const ValueField& field);

    // The label up to its first ":"; for a millimetre number with a unit name, ", мм" becomes ", "
    // and the unit.
    static std::string Label(const ValueField& field, const std::optional<std::string>& unit);
    // A string as it stands, another value as its JSON text, nothing for a missing key; a
    // millimetre number's value divided by the scale with at most nine decimals and a decimal comma.
    static InitialText Initial(const Orvane::Core::Json& values, const ValueField& field, double scale);

    // Commas read as points; white space, a sign, a decimal point and an exponent allowed. Anything
    // else, and a value that is not finite: InvalidDataError "Введите корректное число".
    static double Number(const std::string& text);
    // A 64-bit whole number with an optional sign between white space; anything else:
    // InvalidDataError "Введите целое число".
    static std::int64_t Integer(const std::string& text);
};

}
