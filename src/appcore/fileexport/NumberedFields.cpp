// The fields that take a value as the label leaves the program, found in the document's variables
// and column bindings.
#include "appcore/fileexport/NumberedFields.h"

#include "core/document/DocumentFields.h"
#include "core/json/Json.h"

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// The text under the key, empty when there is none.
std::string FieldText(const Json& node, const char* key)
{
    const auto found = node.is_object() ? node.find(key) : node.end();
    return node.is_object() && found != node.end() && found->is_string() ? found->get<std::string>() : std::string();
}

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

const Json* NumberedElement(const Json& document, const std::string& id)
{
    const auto elements = document.find("elements");
    if (elements == document.end() || !elements->is_array()) {
        return nullptr;
    }
    for (const Json& element : *elements) {
        if (element.is_object() && FieldText(element, "id") == id) {
            return &element;
        }
    }
    return nullptr;
}

// Whether the element's fillable value holds the variable's token.
bool ElementUsesField(const Json& element, const std::string& name)
{
    const std::optional<std::string_view> slot = DocumentFields::Slot(element);
    if (!slot) {
        return false;
    }
    const auto value = element.find(std::string(*slot));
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
    return {};
}

}

std::optional<NumberedFields::Field> NumberedFields::First(const Json& document, const std::optional<std::string>& elementId)
{
    const Json* element = elementId ? NumberedElement(document, *elementId) : nullptr;
    if (elementId && element == nullptr) {
        return std::nullopt;
    }
    for (const Json& variable : DocumentFields::List(document)) {
        const std::optional<Kind> kind = NumberedKindOf(variable);
        const std::string name = FieldText(variable, "name");
        const bool used = element != nullptr ? ElementUsesField(*element, name) : DocumentFields::Uses(document, name);
        if (kind && used) {
            return Field {.Of = *kind, .Name = name};
        }
    }
    const auto bindings = document.find("dataColumnBindings");
    if (bindings == document.end() || !bindings->is_array()) {
        return std::nullopt;
    }
    for (const Json& binding : *bindings) {
        if (binding.is_object() && (!elementId || FieldText(binding, "elementID") == *elementId)) {
            return Field {.Of = Kind::Column, .Name = FieldText(binding, "columnName")};
        }
    }
    return std::nullopt;
}

std::string NumberedFields::Refusal(const Field& field, bool exporting)
{
    const std::string verb = exporting ? "Экспорт" : "Печать";
    return verb + " не начат" + (exporting ? "" : "а") + ": поле «" + field.Name + "» — " + NumberedKindWords(field.Of)
        + ". Этикетки со счётчиками, кодами маркировки и данными таблиц выводятся через окно печати, оно появится в следующей версии.";
}

}
