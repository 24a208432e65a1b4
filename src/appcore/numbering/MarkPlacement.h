// Where a marking code may appear on a label: only in visible Data Matrix elements whose kind
// fits the code.
#pragma once

#include "core/json/JsonFwd.h"

#include <functional>
#include <string_view>
#include <vector>

namespace Tamsel {

class MarkPlacement {
public:
    static constexpr std::string_view NoVisibleMatrix = "На этикетке нет видимой матрицы для маркировки";
    static constexpr std::string_view WrongMatrix = "Неверный тип или значение матрицы этикетки";

    using Elements = std::vector<std::reference_wrapper<const Orvane::Core::Json>>;

    // A member's text, "" when absent or no text; a flag, false unless true. Label documents keep
    // optional members absent.
    static std::string_view TextOf(const Orvane::Core::Json& object, const char* name);
    static bool FlagOf(const Orvane::Core::Json& object, const char* name);

    static bool IsMatrix(const Orvane::Core::Json& element);
    // The visible Data Matrix elements showing the variable's token. Empty when nothing shows it
    // and no matrix is required; InvalidDataError NoVisibleMatrix when a hidden element or a
    // non-matrix element shows it, or when `requiredMatrix` is set and nothing visible does.
    static Elements VisibleMatrices(const Orvane::Core::Json& document, const Orvane::Core::Json& variable);
    // VisibleMatrices for every marking-code variable of the document.
    static void Validate(const Orvane::Core::Json& document);
    // "dataMatrix" for a 29-character code without a group separator, else "gs1DataMatrix".
    static std::string_view KindFor(std::string_view code);
    // InvalidDataError WrongMatrix unless every matrix has KindFor(code) and the bare token.
    static void CheckMatrices(const Elements& matrices, std::string_view code, std::string_view token);
};

}
