// Marking codes are placed only where a scanner can read them.
#include "appcore/numbering/MarkPlacement.h"

#include "core/json/Json.h"
#include "core/document/DocumentFields.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <string>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// The view points into the string held by the object, so it lasts only while that member is
// neither changed nor destroyed.
std::string_view MarkPlacement::TextOf(const Json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? std::string_view(found->get_ref<const std::string&>()) : std::string_view();
}

// Only a JSON boolean counts: a number 1 or the text "true" reads as false.
bool MarkPlacement::FlagOf(const Json& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

bool MarkPlacement::IsMatrix(const Json& element)
{
    const std::string_view kind = TextOf(element, "kind");
    return kind == "gs1DataMatrix" || kind == "dataMatrix";
}

// Users of the token are gathered first whatever their kind, and judged afterwards. The result
// refers to elements of the document, which must outlive it unchanged.
MarkPlacement::Elements MarkPlacement::VisibleMatrices(const Json& document, const Json& variable)
{
    const std::string token = DocumentFields::Token(TextOf(variable, "name"));
    Elements visible;
    bool hiddenUser = false;
    const auto elements = document.find("elements");
    if (elements != document.end() && elements->is_array()) {
        for (const Json& element : *elements) {
            const auto slot = DocumentFields::Slot(element);
            // The token may stand anywhere in the slot's text, so a value with other text around
            // it counts as a user as well.
            if (!slot || TextOf(element, std::string(*slot).c_str()).find(token) == std::string_view::npos) {
                continue;
            }
            if (FlagOf(element, "hidden")) {
                hiddenUser = true;
            } else {
                visible.emplace_back(element);
            }
        }
    }
    // A hidden user matters only when no visible one exists: one hidden and one visible matrix
    // pass with the visible one, while a hidden one alone is refused.
    if (visible.empty() && (hiddenUser || FlagOf(variable, "requiredMatrix"))) {
        throw InvalidDataError(std::string(NoVisibleMatrix));
    }
    // One visible non-matrix user is enough to refuse, even beside proper matrices. An empty list
    // passes, which lets an unused variable through when no matrix is required.
    if (!std::all_of(visible.begin(), visible.end(), [](const Json& element) { return IsMatrix(element); })) {
        throw InvalidDataError(std::string(NoVisibleMatrix));
    }
    return visible;
}

void MarkPlacement::Validate(const Json& document)
{
    for (const Json& variable : DocumentFields::List(document)) {
        if (DocumentFields::IsHonestSign(variable)) {
            // Called for its exceptions only; the list is dropped.
            VisibleMatrices(document, variable);
        }
    }
}

std::string_view MarkPlacement::KindFor(std::string_view code)
{
    // Both conditions must hold: 29 characters with a separator among them, or 30 without one,
    // give "gs1DataMatrix".
    return code.size() == 29 && code.find('\x1d') == std::string_view::npos ? "dataMatrix" : "gs1DataMatrix";
}

void MarkPlacement::CheckMatrices(const Elements& matrices, std::string_view code, std::string_view token)
{
    const std::string_view kind = KindFor(code);
    for (const Json& matrix : matrices) {
        // Stricter than the search in VisibleMatrices: the value must equal the token, so a matrix
        // with extra text around it is found there but refused here. An empty list passes.
        if (TextOf(matrix, "kind") != kind || TextOf(matrix, "barcodeValue") != token) {
            throw InvalidDataError(std::string(WrongMatrix));
        }
    }
}

}
