// The objects of a label that show a column, found through its column fields' tokens.
#include "appcore/datapanel/ObjectsUsing.h"

#include "core/document/DocumentFields.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Tamsel::PanelTexts {

namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// (column, token) of every column field.
std::vector<std::pair<std::string, std::string>> UsedColumnTokens(const Json& document)
{
    // A list of pairs rather than a map, because several fields may be bound to one column and the
    // token of each counts.
    std::vector<std::pair<std::string, std::string>> tokens;
    for (const Json& variable : DocumentFields::List(document)) {
        const auto bound = variable.find("column");
        // The type is tested before the text is read, so a field whose column is missing or is not
        // a string is skipped instead of throwing.
        if (DocumentFields::IsColumn(variable) && bound != variable.end() && bound->is_string()) {
            tokens.emplace_back(bound->get<std::string>(), DocumentFields::Token(variable.value("name", std::string())));
        }
    }
    return tokens;
}

// Each element's fillable text, with its id; elements without one are skipped.
template <typename Visit> void EachUsingFillable(const Json& document, Visit visit)
{
    const auto elements = document.is_object() ? document.find("elements") : document.end();
    if (elements == document.end() || !elements->is_array()) {
        return;
    }
    for (const Json& element : *elements) {
        const auto slot = DocumentFields::Slot(element);
        const auto value = slot ? element.find(std::string(*slot)) : element.end();
        if (slot && value != element.end() && value->is_string()) {
            const auto id = element.find("id");
            // An element without a string id is still visited, with an empty id, so ColumnUses
            // counts it and ObjectsUsing lists it as "".
            visit(id != element.end() && id->is_string() ? id->get<std::string>() : std::string(),
                value->get_ref<const std::string&>());
        }
    }
}

}

// Gathers the tokens of all fields bound to the column, then searches each element's text for
// them. An element is listed once even when it holds several of these tokens.
std::vector<std::string> ObjectsUsing(const Json& document, const std::string& column)
{
    std::vector<std::string> tokens;
    for (const auto& [bound, token] : UsedColumnTokens(document)) {
        if (bound == column) {
            tokens.push_back(token);
        }
    }
    std::vector<std::string> ids;
    // Without a field for the column nothing can match, so the elements are not walked at all.
    if (tokens.empty()) {
        return ids;
    }
    EachUsingFillable(document, [&](const std::string& id, const std::string& text) {
        if (std::any_of(tokens.begin(), tokens.end(), [&text](const std::string& token) { return text.find(token) != std::string::npos; })) {
            ids.push_back(id);
        }
    });
    return ids;
}

// Inverts the search of ObjectsUsing: for each element it finds the columns shown there. A column
// that no element shows gets no key, so a reader must take a missing key as 0.
std::map<std::string, int> ColumnUses(const Json& document)
{
    const std::vector<std::pair<std::string, std::string>> tokens = UsedColumnTokens(document);
    std::map<std::string, int> uses;
    EachUsingFillable(document, [&](const std::string&, const std::string& text) {
        // A set per element, so a column counts once for it: with two fields bound to "Price" and
        // both tokens in one text, "Price" goes up by 1, not 2, in line with ObjectsUsing.
        std::set<std::string> columns;
        for (const auto& [column, token] : tokens) {
            if (text.find(token) != std::string::npos) {
                columns.insert(column);
            }
        }
        for (const std::string& column : columns) {
            ++uses[column];
        }
    });
    return uses;
}

}
