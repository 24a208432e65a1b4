// Literal codes become variables of a private copy; the source document is never changed.
#include "appcore/numbering/LiteralTemplate.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/numbering/MarkPlacement.h"
#include "core/digests/Sha256.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <vector>

namespace Tamsel {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

namespace {

// The element's place in the document, or none for the document itself (its background).
std::optional<std::size_t> ElementIndex(const Json& document, const Json* shownBy)
{
    // The match is by address, not by id or content, so shownBy must point into this very
    // document. A pointer taken from a copy finds nothing, just as the document's own pointer does
    // for a background code.
    const auto elements = document.find("elements");
    if (elements == document.end() || !elements->is_array()) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < elements->size(); ++index) {
        if (&(*elements)[index] == shownBy) {
            return index;
        }
    }
    return std::nullopt;
}

}

// The 32 hex digits kept are cut 8-4-4-4-12 and the rest of the digest is dropped. Equal inputs
// give an equal id on every run, and the key in the hash keeps two codes of one picture apart.
std::string LiteralTemplate::PictureCodeId(std::string_view shownById, std::string_view key)
{
    Orvane::Core::Sha256 hasher;
    hasher.Update(std::string(shownById) + "/" + std::string(key));
    const std::string hex = hasher.Final();
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" + hex.substr(20, 12);
}

LiteralTemplate LiteralTemplate::Of(const DocumentFields::DocumentPtr& document, const LabelMarks& marks)
{
    const std::vector<LabelMarks::Shown> shown = marks.MatrixValues(*document);
    // Nothing to bind, so the caller gets the same shared document back, not a copy.
    if (shown.empty()) {
        return {document, {}};
    }
    // Distinct texts in order of appearance, each with the elements that show it.
    std::vector<std::string> texts;
    // The map sorts by text, so the order of appearance lives in texts alone. The stored pointers
    // refer to the source document.
    std::map<std::string, std::vector<const Json*>, std::less<>> showers;
    for (const LabelMarks::Shown& one : shown) {
        auto [found, first] = showers.try_emplace(one.Code);
        if (first) {
            texts.push_back(one.Code);
        }
        found->second.push_back(one.By);
    }
    // Elements are looked up in the source by address and changed in the copy by the same index,
    // so the two arrays must stay parallel while the loop runs.
    auto copy = std::make_shared<Json>(*document);
    LiteralTemplate result {copy, {}};
    Json& variables = (*copy)["variables"];
    if (!variables.is_array()) {
        variables = Json::array();
    }
    for (const std::string& text : texts) {
        const std::vector<const Json*>& by = showers.at(text);
        const auto code = HonestCodeRules::OutputCode(text);
        const std::optional<std::size_t> firstIndex = ElementIndex(*document, by.front());
        // The first shower decides the id. A code seen first in matrix "m1" gets the id "m1" even
        // if a picture repeats it. Seen first in a picture, it gets the hashed id, and a later
        // matrix with the same code shows that variable's token too.
        const bool matrixFirst = firstIndex && MarkPlacement::IsMatrix(*by.front());
        const std::string id = matrixFirst ? std::string(MarkPlacement::TextOf(*by.front(), "id")) : PictureCodeId(std::string(MarkPlacement::TextOf(*by.front(), "id")), code->Key());
        const std::string name = "КМ " + id;
        for (const Json* shower : by) {
            const std::optional<std::size_t> index = ElementIndex(*document, shower);
            // A picture or background cannot take a token.
            if (!index || !MarkPlacement::IsMatrix(*shower)) {
                continue;
            }
            Json& matrix = (*copy)["elements"][*index];
            // Checked on the copy before its value is replaced; a throw here drops the half-built
            // copy and leaves the source as it was.
            if (MarkPlacement::TextOf(matrix, "kind") != MarkPlacement::KindFor(text)) {
                throw InvalidDataError(std::string(WrongMatrixKind));
            }
            // The whole value becomes the bare token, the form MarkPlacement::CheckMatrices
            // compares against.
            matrix["barcodeValue"] = DocumentFields::Token(name);
        }
        variables.push_back({{"kind", "honestSign"}, {"id", id}, {"name", name}, {"gtin", code->Gtin}});
        result.Fixed.emplace(id, text);
    }
    return result;
}

}
