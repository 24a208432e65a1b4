// What the date and column dialogs make of their inputs: the field as it would be saved, or the
// first rule it breaks with its message and the key of the input at fault.
#pragma once

#include "core/json/Json.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

struct FieldCandidate {
    Orvane::Core::Json Field;
    // Both set when a rule failed.
    std::optional<std::string> Key;
    std::optional<std::string> Message;

    bool Valid() const noexcept { return !Message.has_value(); }
};

struct DateFieldInput {
    std::string Name;
    std::string Format;
    // As typed; read only for a best-before date.
    std::string Amount;
    std::string Unit = "days";
};

struct ColumnFieldInput {
    std::string Name;
    std::string Column;
    std::string Sample;
};

namespace FieldCandidates {

inline constexpr const char* NameMessage = "Название: от 1 до 40 знаков, без фигурных скобок и пробелов по краям.";
inline constexpr const char* NameTakenMessage = "Поле с таким названием уже есть.";
inline constexpr const char* ColumnMessage = "Укажите название столбца, как в первой строке таблицы.";
inline constexpr const char* SampleMessage = "В примере больше 1 024 символов. Сократите текст.";

// The amount when it is digits only (no sign or spaces) and at most the unit's maximum.
std::optional<int> Amount(const std::string& typed, const std::string& unit);
// "Срок: целое число от 0 до " + the unit's maximum + ".".
std::string AmountMessage(const std::string& unit);

// A copy of the field with name and format, and for a best-before date its amount (0 when
// invalid) and unit.
FieldCandidate Date(const Orvane::Core::Json& field, const DateFieldInput& input, const std::vector<std::string>& otherNames);
// A copy of the field with the name as typed, the column trimmed and the sample as typed.
FieldCandidate Column(const Orvane::Core::Json& field, const ColumnFieldInput& input, const std::vector<std::string>& otherNames);

}

}
