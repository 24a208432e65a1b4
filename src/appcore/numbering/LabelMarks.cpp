// A label may carry marking codes without any marking-code variable: typed into a matrix or
// standing in a picture. Those codes are numbered like any other.
#include "appcore/numbering/LabelMarks.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/numbering/MarkPlacement.h"
#include "core/document/MediaRules.h"
#include "core/json/Json.h"

#include <algorithm>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

// Finds the marking codes a label shows by itself and tells whether its copies need numbering.
// MatrixValues reads the visible pictures and matrices of a document as it stands, and
// VariableMatrix spots matrices whose text still depends on plain variables. HasMarks combines the
// two: when the plain reading finds nothing, it fills those variables through FixPlainVariables
// and reads again. The documents passed in are not changed.
const Json* ElementsOf(const Json& document)
{
    const auto found = document.find("elements");
    return found != document.end() && found->is_array() ? &*found : nullptr;
}

bool CoveredByFill(const Json& document)
{
    const Json* elements = ElementsOf(document);
    // A fill counts only when it is visible and the top eight bits of its colour are 0xFF:
    // 0xFF102030 covers the background, 0x80102030 does not.
    return elements != nullptr && std::any_of(elements->begin(), elements->end(), [](const Json& element) {
        return MarkPlacement::TextOf(element, "kind") == "ziverFill" && !MarkPlacement::FlagOf(element, "hidden")
            && (Orvane::Rendering::MediaRules::Color(element, "fill", 0) >> 24) == 0xFF;
    });
}

// U+FDD0 and U+FDD1 stand for braces that are no token.
std::string WithBraces(std::string value)
{
    for (const auto& [marker, brace] : {std::pair {"\xEF\xB7\x90", "{"}, std::pair {"\xEF\xB7\x91", "}"}}) {
        for (auto at = value.find(marker); at != std::string::npos; at = value.find(marker, at + 1)) {
            // Each marker is three bytes in UTF-8 and becomes one, so "x", marker, "y" shrinks
            // from five bytes to three. The next search starts right behind the new brace.
            value.replace(at, 3, brace);
        }
    }
    return value;
}

}

LabelMarks::LabelMarks(const PictureMarks& pictures)
    : pictures_(pictures)
{
}

std::vector<LabelMarks::Shown> LabelMarks::MatrixValues(const Json& document) const
{
    std::vector<Shown> shown;
    const auto add = [&](const Json* by, const std::vector<std::string>& codes) {
        for (const std::string& code : codes) {
            shown.push_back({by, code});
        }
    };
    const std::string background = std::string(MarkPlacement::TextOf(document, "backgroundImageBase64"));
    // Codes in a background hidden under an opaque fill are not shown, so they must not be taken
    // for the run.
    if (!background.empty() && !CoveredByFill(document)) {
        add(&document, pictures_.Codes(background));
    }
    const Json* elements = ElementsOf(document);
    if (elements == nullptr) {
        return shown;
    }
    for (const Json& element : *elements) {
        if (MarkPlacement::FlagOf(element, "hidden")) {
            continue;
        }
        if (MarkPlacement::TextOf(element, "kind") == "image") {
            const std::string picture = std::string(MarkPlacement::TextOf(element, "imageBase64"));
            if (!picture.empty()) {
                add(&element, pictures_.Codes(picture));
            }
        } else if (MarkPlacement::IsMatrix(element)) {
            // A picture can add several codes, a matrix at most one, and only when OutputCode
            // recognises its text; other matrix contents are passed over.
            if (const auto code = HonestCodeRules::OutputCode(WithBraces(std::string(MarkPlacement::TextOf(element, "barcodeValue"))))) {
                shown.push_back({&element, code->Text});
            }
        }
    }
    return shown;
}

bool LabelMarks::VariableMatrix(const Json& document)
{
    const Json* elements = ElementsOf(document);
    if (elements == nullptr) {
        return false;
    }
    const auto variables = DocumentFields::List(document);
    return std::any_of(elements->begin(), elements->end(), [&](const Json& element) {
        if (MarkPlacement::FlagOf(element, "hidden") || !MarkPlacement::IsMatrix(element)) {
            return false;
        }
        const std::string value = std::string(MarkPlacement::TextOf(element, "barcodeValue"));
        return std::any_of(variables.begin(), variables.end(), [&](const Json& variable) {
            // Only plain variables count here; the callers test for marking-code variables
            // themselves. One token anywhere in the matrix text is enough, even between fixed
            // characters.
            return !DocumentFields::IsHonestSign(variable)
                && value.find(DocumentFields::Token(std::string(MarkPlacement::TextOf(variable, "name")))) != std::string::npos;
        });
    });
}

bool LabelMarks::Needed(const Json& document) const
{
    const auto variables = DocumentFields::List(document);
    // The tests stop at the first hit, so pictures are searched for codes only when no variable
    // has settled the question.
    return std::any_of(variables.begin(), variables.end(), &DocumentFields::IsNumbered) || VariableMatrix(document)
        || !MatrixValues(document).empty();
}

bool LabelMarks::HasMarks(const Json& document, DocumentFields::Time printTime) const
{
    const auto variables = DocumentFields::List(document);
    if (std::any_of(variables.begin(), variables.end(), &DocumentFields::IsHonestSign) || !MatrixValues(document).empty()) {
        return true;
    }
    if (!VariableMatrix(document)) {
        return false;
    }
    // Filled variables can complete a code that the raw text did not show. No numbers exist yet at
    // this point, so the map is empty and counters are filled without one.
    const auto fixed = FixPlainVariables(std::make_shared<const Json>(document), printTime, {});
    return !MatrixValues(*fixed).empty();
}

DocumentFields::DocumentPtr LabelMarks::FixPlainVariables(const DocumentFields::DocumentPtr& document,
    DocumentFields::Time printTime, const DocumentFields::CounterValues& numbers)
{
    return DocumentFields::Fix(document, [&](const Json& variable) -> std::optional<std::string> {
        // Marking-code variables get no value here, since their codes are chosen for each copy by
        // the run.
        if (DocumentFields::IsHonestSign(variable)) {
            return std::nullopt;
        }
        // Numbers are looked up by variable id, not by name; a variable without an entry is passed
        // on with no number.
        const auto number = numbers.find(std::string(MarkPlacement::TextOf(variable, "id")));
        return DocumentFields::Value(variable, printTime,
            number == numbers.end() ? std::nullopt : std::optional<std::int64_t>(number->second));
    });
}

}
