// What the "Переменные" block shows of a variable: the four kinds it lists with their titles, the
// value a variable would print now, the objects that use it and the titles of date formats.
#pragma once

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class VariableTexts {
public:
    VariableTexts() = delete;

    struct KindTitle {
        std::string_view Kind;
        std::string_view Title;
    };
    // The kinds needing no data source, in the order of the block and of its add menu.
    static constexpr std::array<KindTitle, 4> Kinds {{{"printDate", "Дата печати"}, {"printTime", "Время печати"},
        {"bestBefore", "Годен до"}, {"counter", "Счётчик"}}};

    // The next number a counter of the label prints.
    using ShownCounter = std::function<std::int64_t(const Orvane::Core::Json& counter)>;

    // "dd.MM.yyyy" → "ДД.ММ.ГГГГ" and the other known patterns; any other pattern unchanged.
    static std::string FormatTitle(std::string_view pattern);
    // "дней", "месяцев", "лет"; an unknown unit unchanged.
    static std::string UnitTitle(std::string_view unit);

    // A counter of the label shows its shown next number, one not yet in it (a placeholder) its
    // start; any other kind its value at the time. "—" when the value cannot be computed.
    static std::string VariableValue(const Orvane::Core::Json& document, const Orvane::Core::Json& variable,
        Orvane::Core::DocumentFields::Time time, const ShownCounter& shown);

    // The ids of the elements, in order, whose text or barcode value holds the variable's token.
    static std::vector<std::string> ObjectsUsingField(const Orvane::Core::Json& document, const Orvane::Core::Json& variable);
    // How many elements hold each variable's token, in the order given: one pass over the elements.
    static std::vector<int> UseCounts(
        const Orvane::Core::Json& document, const std::vector<std::reference_wrapper<const Orvane::Core::Json>>& variables);
};

}
