// Which library entry supplies a column of a label's joined table.
#include "appcore/datapanel/ColumnSource.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

namespace Tamsel::PanelTexts {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// Resolves a column through the join map and then the library by id. The result refers to one of
// the arguments, so those must outlive it.
const Json& ColumnSource(std::string_view column, const Json& chosen, const std::vector<Json>& entries,
    const std::map<std::string, std::string>& joinedSources)
{
    const auto mapped = joinedSources.find(std::string(column));
    if (mapped == joinedSources.end()) {
        return chosen;
    }
    for (const Json& entry : entries) {
        if (ValueRules::S(entry, "id") == mapped->second) {
            return entry;
        }
    }
    // A mapping to a vanished entry fails here; falling back to the chosen source would name the
    // wrong table.
    throw InvalidDataError("Таблицы, из которой взят столбец «" + std::string(column)
        + "», больше нет среди источников. Подключите её заново.");
}

}
