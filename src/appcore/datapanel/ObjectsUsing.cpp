// The objects of a label that show a column, found through its column fields' tokens.
#include "appcore/datapanel/ObjectsUsing.h"

#include "core/document/DocumentFields.h"

#include <algorithm>

namespace Tamsel::PanelTexts {

std::vector<std::string> ObjectsUsing(const Orvane::Core::Json& document, const std::string& column)
{
    using Orvane::Core::DocumentFields;
    using Orvane::Core::Json;
    std::vector<std::string> tokens;
    for (const Json& variable : DocumentFields::List(document)) {
        const auto bound = variable.find("column");
        if (DocumentFields::IsColumn(variable) && bound != variable.end() && bound->is_string()
            && bound->get_ref<const std::string&>() == column) {
            tokens.push_back(DocumentFields::Token(variable.value("name", std::string())));
        }
    }
    const auto elements = document.is_object() ? document.find("elements") : document.end();
    std::vector<std::string> ids;
    if (tokens.empty() || elements == document.end() || !elements->is_array()) {
        return ids;
    }
    for (const Json& element : *elements) {
        const auto slot = DocumentFields::Slot(element);
        const auto value = slot ? element.find(std::string(*slot)) : element.end();
        if (!slot || value == element.end() || !value->is_string()) {
            continue;
        }
        const std::string& text = value->get_ref<const std::string&>();
        if (std::any_of(tokens.begin(), tokens.end(), [&text](const std::string& token) { return text.find(token) != std::string::npos; })) {
            const auto id = element.find("id");
            ids.push_back(id != element.end() && id->is_string() ? id->get<std::string>() : std::string());
        }
    }
    return ids;
}

}
