/*
 * Turns a label document into a map from code key to code text. The first element's picture passes
 * the media rules, is read for symbols, and each text is parsed as a marking code before it is
 * stored.
 */
#include "appcore/codes/IntegrationZiverPrint.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/codes/HonestPdfCodes.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/document/MediaRules.h"

#include <string>
#include <vector>

namespace Tamsel {

MarketLabelPages::Codes IntegrationZiverPrint::PageCodes(const Orvane::Core::Json& document, bool lenient) const
{
    // A document that is no object gets the end iterator, so it fails below with the same text as
    // a missing list.
    const auto elements = document.is_object() ? document.find("elements") : document.end();
    if (elements == document.end() || !elements->is_array() || elements->empty()) {
        throw InvalidDataError(HonestPdfCodes::UnreadPageText);
    }
    const std::vector<unsigned char> picture = Orvane::Rendering::MediaRules::ValidateHeader(elements->front());
    Codes codes;
    for (const std::string& text : HonestPdfCodes::ReadPicture(picture).Texts) {
        const HonestCodeRules::Parsed parsed = HonestCodeRules::Parse(text, false);
        if (!parsed.Ok()) {
            if (lenient) {
                continue;
            }
            throw InvalidDataError(parsed.Error());
        }
        // The first text stays under its key. The same text read twice is one code, but another
        // text for that key fails the page, even when `lenient`.
        const auto [entry, added] = codes.try_emplace(parsed.Value().Key(), text);
        if (!added && entry->second != text) {
            throw InvalidDataError("Код " + entry->first + " встречается на этикетке дважды с разным текстом.");
        }
    }
    return codes;
}

}
