/*
 * Builds the question shown before a counter is set back, naming the numbers from the new next one
 * up to current - 1, or returns nothing when the counter does not go down.
 */
#include "mainwindow/barcodes/CounterBackQuestion.h"

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"

namespace Tamsel {

std::optional<std::string> CounterBackQuestion::Text(
    const Orvane::Core::Json& counter, std::int64_t next, std::int64_t current)
{
    if (next >= current) {
        return std::nullopt;
    }
    using Orvane::Core::DocumentFields;
    const std::string first = DocumentFields::CounterText(counter, next);
    std::string text = "Уменьшить следующий номер?\n";
    if (current == next + 1) {
        text += "Номер " + first + " уже мог быть на напечатанной этикетке. Следующая этикетка получит тот же номер.";
    } else {
        // Next 5 with current 8 names 5–7; next 7 names only 7, in the branch above.
        text += "Номера " + first + "–" + DocumentFields::CounterText(counter, current - 1)
            + " уже могли быть на напечатанных этикетках. Счётчик снова начнёт с " + first + ".";
    }
    return text;
}

}
