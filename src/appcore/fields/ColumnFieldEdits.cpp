// A table column's fields changed on the whole label at once.
#include "appcore/fields/ColumnFieldEdits.h"

#include "appcore/fields/TokenText.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/text/WhiteSpaceText.h"

#include <string>
#include <vector>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

bool IsFieldOf(const Json& variable, std::string_view column)
{
    // The object test comes first, so a malformed entry in "variables" is not matched and stays
    // where it is.
    return variable.is_object() && DocumentFields::IsColumn(variable) && ValueRules::S(variable, "column") == column;
}

}

bool RemoveColumnFields(Json& document, std::string_view column)
{
    const auto variables = document.find("variables");
    if (variables == document.end() || !variables->is_array()) {
        return false;
    }
    // The tokens are built from the fields' names, so each is collected before its field is
    // erased. Several fields may show the same column.
    std::vector<std::string> tokens;
    for (auto it = variables->begin(); it != variables->end();) {
        if (IsFieldOf(*it, column)) {
            tokens.push_back(DocumentFields::Token(ValueRules::S(*it, "name")));
            // `erase` gives the entry after the removed one; stepping on as well would skip it.
            it = variables->erase(it);
        } else {
            ++it;
        }
    }
    if (tokens.empty()) {
        return false;
    }
    if (variables->empty()) {
        // Ends the life of `variables`, which must not be used below. "elements" is looked up only
        // afterwards, so this erase cannot invalidate that iterator.
        document.erase("variables");
    }
    const auto elements = document.find("elements");
    if (elements == document.end() || !elements->is_array()) {
        // Still true: the fields are already gone from the document, even with no objects to
        // clean.
        return true;
    }
    for (Json& element : *elements) {
        // An element that is not an object, or has no slot for a value, cannot hold a token and is
        // skipped.
        const auto slot = element.is_object() ? DocumentFields::Slot(element) : std::nullopt;
        if (!slot) {
            continue;
        }
        const std::string value = ValueRules::S(element, *slot);
        // Only the objects that show the column change: trimming any other would be an edit of its own.
        if (PresentTokens(value, tokens).empty()) {
            continue;
        }
        std::string changed = value;
        // Every removed field's token goes, wherever it occurs in the value. "Цена " followed by a
        // token becomes "Цена " and is then trimmed to "Цена"; a value that was only the token
        // ends up empty, and its object stays.
        for (const std::string& token : tokens) {
            changed = ReplacedEverywhere(changed, token, "");
        }
        element[std::string(*slot)] = std::string(WhiteSpaceText::Trim(changed));
    }
    return true;
}

// Only the binding changes, so no object needs a visit: the tokens are built from field names,
// which stay.
bool ReplaceColumn(Json& document, std::string_view oldColumn, std::string_view newColumn)
{
    const auto variables = document.find("variables");
    if (variables == document.end() || !variables->is_array()) {
        return false;
    }
    bool changed = false;
    for (Json& variable : *variables) {
        // The loop goes on after a match, since several fields may show the old column. A match
        // counts as a change even when both column names are equal.
        if (IsFieldOf(variable, oldColumn)) {
            variable["column"] = std::string(newColumn);
            changed = true;
        }
    }
    return changed;
}

}
