// The fields that take a value as the label leaves the program, found in the document's variables
// and column bindings.
#include "appcore/fileexport/NumberedFields.h"

#include "core/document/DocumentFields.h"
#include "core/document/DocumentValues.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::DocumentValues;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// None means a variable whose value does not wait for the output, and First passes over it. The
// tests run in order, so a variable that answers to more than one takes the first kind that
// matches.
std::optional<NumberedFields::Kind> NumberedKindOf(const Json& variable)
{
    if (DocumentFields::IsCounter(variable)) {
        return NumberedFields::Kind::Counter;
    }
    if (DocumentFields::IsHonestSign(variable)) {
        return NumberedFields::Kind::MarkingCode;
    }
    if (DocumentFields::IsColumn(variable)) {
        return NumberedFields::Kind::Column;
    }
    return std::nullopt;
}

// Whether the element's fillable value holds the variable's token.
bool ElementUsesField(const Json& element, const std::string& name)
{
    const std::optional<std::string_view> slot = DocumentFields::Slot(element);
    if (!slot) {
        return false;
    }
    const auto value = element.find(std::string(*slot));
    // The token may stand anywhere in the value, with other text around it. A value that is
    // missing or not a string uses no field.
    return value != element.end() && value->is_string()
        && value->get_ref<const std::string&>().find(DocumentFields::Token(name)) != std::string::npos;
}

std::string NumberedKindWords(NumberedFields::Kind kind)
{
    switch (kind) {
    case NumberedFields::Kind::Counter:
        return "счётчик";
    case NumberedFields::Kind::MarkingCode:
        return "код маркировки";
    case NumberedFields::Kind::Column:
        return "столбец таблицы";
    }
    // The switch names every enumerator, so this is reached only by a value cast from outside the
    // enumeration.
    return {};
}

}

std::optional<NumberedFields::Field> NumberedFields::First(const Json& document, const std::optional<std::string>& elementId)
{
    const Json* element = elementId ? DocumentValues::ElementWithId(document, *elementId) : nullptr;
    // An id that names no element ends the search here. Past this point a null `element` means
    // that no id was given, and the test below would then answer for the whole document.
    if (elementId && element == nullptr) {
        return std::nullopt;
    }
    for (const Json& variable : DocumentFields::List(document)) {
        const std::optional<Kind> kind = NumberedKindOf(variable);
        const std::string name = ValueRules::S(variable, "name");
        // With an element, only the token in its own fillable value counts; without one, use
        // anywhere in the document does. The order of the variables, not of the elements, decides
        // which field is reported.
        const bool used = element != nullptr ? ElementUsesField(*element, name) : DocumentFields::Uses(document, name);
        if (kind && used) {
            return Field {.Of = *kind, .Name = name};
        }
    }
    // Bindings are read only when no variable matched, so a counter in use is named ahead of a
    // bound column.
    const auto bindings = document.find("dataColumnBindings");
    if (bindings == document.end() || !bindings->is_array()) {
        return std::nullopt;
    }
    for (const Json& binding : *bindings) {
        // Without an id the first binding object is the answer, whichever element it belongs to.
        // With one, entries for other elements are passed over.
        if (binding.is_object() && (!elementId || ValueRules::S(binding, "elementID") == *elementId)) {
            return Field {.Of = Kind::Column, .Name = ValueRules::S(binding, "columnName")};
        }
    }
    return std::nullopt;
}

std::string NumberedFields::Refusal(const Field& field, bool exporting)
{
    const std::string verb = exporting ? "Экспорт" : "Печать";
    // The participle agrees with the noun: "Экспорт" is masculine and takes "не начат", "Печать"
    // is feminine and takes "не начата".
    return verb + " не начат" + (exporting ? "" : "а") + ": поле «" + field.Name + "» — " + NumberedKindWords(field.Of)
        + ". Этикетки со счётчиками, кодами маркировки и данными таблиц выводятся через окно печати, оно появится в следующей версии.";
}

}
