// The data hints of a label's objects and the objects that show a product's marking codes.
#include "appcore/datapanel/DataHints.h"

#include "appcore/datapanel/NoteInputs.h"
#include "core/document/DocumentFields.h"

#include <algorithm>

namespace Tamsel::PanelTexts {

namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// Finds which label elements are filled from data by searching their fillable text for field
// tokens. DataHints gives each such element one hint, where a column or marking-code field takes
// precedence over plain variables, and flags data that is missing. ObjectsUsingCodes runs the same
// search for the marking-code fields of one GTIN.
std::string HonestName(std::string name)
{
    return NoteInputs::ReplaceAll(name, "ЧЗ", "Честного знака");
}

}

std::map<std::string, DataHint> DataHints(const Json& document, const HintSources& sources)
{
    std::map<std::string, DataHint> hints;
    if (!NoteInputs::HasElements(document)) {
        return hints;
    }
    // Token and kind are worked out once per field, so the element loop only has to search text.
    struct Field {
        const Json* Variable;
        std::string Token;
        bool Bound;
    };
    std::vector<Field> fields;
    for (const Json& variable : DocumentFields::List(document)) {
        fields.push_back({&variable, DocumentFields::Token(NoteInputs::Member(variable, "name")),
            DocumentFields::IsColumn(variable) || DocumentFields::IsHonestSign(variable)});
    }
    for (const Json& element : document.at("elements")) {
        const auto slot = DocumentFields::Slot(element);
        const auto found = slot ? element.find(std::string(*slot)) : element.end();
        // Elements with no fillable slot, or whose slot is absent or not a string, get no hint.
        if (!slot || found == element.end() || !found->is_string()) {
            continue;
        }
        const std::string& value = found->get_ref<const std::string&>();
        // The first bound field in document order wins, wherever its token stands in the text;
        // columns and marking codes rank equally here.
        const auto bound = std::find_if(fields.begin(), fields.end(),
            [&value](const Field& field) { return field.Bound && NoteInputs::Holds(value, field.Token); });
        DataHint hint;
        if (bound == fields.end()) {
            std::string names;
            // With no bound field all matching variables are named, joined as "A · B".
            for (const Field& field : fields) {
                if (NoteInputs::Holds(value, field.Token)) {
                    names += (names.empty() ? "" : " · ") + std::string(NoteInputs::Member(*field.Variable, "name"));
                }
            }
            if (names.empty()) {
                continue;
            }
            hint = {"variable", std::move(names), false};
        } else if (DocumentFields::IsHonestSign(*bound->Variable)) {
            const std::string gtin(NoteInputs::Member(*bound->Variable, "gtin"));
            // Without a CodesLeft callback the codes count as missing.
            hint = {"source-honest", HonestName(std::string(NoteInputs::Member(*bound->Variable, "name"))),
                !sources.CodesLeft || !sources.CodesLeft(gtin)};
        } else {
            const std::string column(NoteInputs::Member(*bound->Variable, "column"));
            // With a main source, an unreadable table makes every column missing. With no main
            // source nothing is flagged and the file icon is used.
            const bool missing = sources.MainIcon
                && (sources.Table == nullptr
                    || std::find(sources.Table->Columns().begin(), sources.Table->Columns().end(), column) == sources.Table->Columns().end());
            hint = {sources.MainIcon.value_or("source-file"), column, missing};
        }
        hints[std::string(NoteInputs::Member(element, "id"))] = std::move(hint);
    }
    return hints;
}

std::vector<std::string> ObjectsUsingCodes(const Json& document, std::string_view gtin)
{
    std::vector<std::string> tokens;
    for (const Json& variable : DocumentFields::List(document)) {
        // The GTIN is compared as exact text, so a differently padded one does not match.
        if (DocumentFields::IsHonestSign(variable) && NoteInputs::Member(variable, "gtin") == gtin) {
            tokens.push_back(DocumentFields::Token(NoteInputs::Member(variable, "name")));
        }
    }
    std::vector<std::string> ids;
    if (tokens.empty() || !NoteInputs::HasElements(document)) {
        return ids;
    }
    for (const Json& element : document.at("elements")) {
        const auto slot = DocumentFields::Slot(element);
        const auto found = slot ? element.find(std::string(*slot)) : element.end();
        // One matching token is enough, so an element holding several of them is still listed
        // once.
        if (slot && found != element.end() && found->is_string()
            && std::any_of(tokens.begin(), tokens.end(), [&found](const std::string& token) { return NoteInputs::Holds(found->get_ref<const std::string&>(), token); })) {
            ids.emplace_back(NoteInputs::Member(element, "id"));
        }
    }
    return ids;
}

}
