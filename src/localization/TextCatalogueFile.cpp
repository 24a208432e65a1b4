// Reading the flat catalogue of user texts delivered beside the program.
#include "localization/TextCatalogueFile.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "platform/files/InputFile.h"
#include "platform/IoError.h"
#include "platform/files/PathText.h"


namespace Orvane::Localization {
namespace {

using Core::Json;
using Core::StrictJson;

// The reasons are never shown: any failure gives the empty catalogue.
std::exception_ptr Refused()
{
    // Parse catches JsonParseError only, so the refusal has to be of that kind to end as an empty
    // catalogue.
    return std::make_exception_ptr(Tamsel::JsonParseError("The text catalogue is not a JSON object of texts", 0));
}

const StrictJson::Failures CatalogueFailures{
    [] { return Refused(); },
    [](const std::string&) { return Refused(); },
    [] { return Refused(); },
};


bool IsNullLiteral(std::string_view bytes)
{
    constexpr std::string_view space = " \t\r\n";
    // For " null\n" first is 1 and last is 4, so the four characters from 1 to 4 are compared.
    // Blank or empty text has no first and is left to the parser.
    const std::size_t first = bytes.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return false;
    }
    const std::size_t last = bytes.find_last_not_of(space);
    return bytes.substr(first, last - first + 1) == "null";
}

}

TextSection TextCatalogueFile::Read(const std::string& programFolder)
{
    std::string bytes;
    try {
        // One byte past the limit is asked for, so that a file that is too large still arrives too
        // large for ParseObject instead of being cut to an acceptable size.
        bytes = Platform::InputFile::Open(Platform::PathText::Join(programFolder, RelativePath)).ReadAtMost(StrictJson::ByteLimit + 1);
    } catch (const Platform::IoError&) {
        return {};
    }
    return Parse(bytes);
}

TextSection TextCatalogueFile::Parse(std::string_view bytes)
{
    if (IsNullLiteral(bytes)) {
        return {};
    }
    Json root;
    try {
        root = StrictJson::ParseObject(bytes, StrictJson::ByteLimit, CatalogueFailures);
    } catch (const Tamsel::JsonParseError&) {
        return {};
    }
    TextSection texts;
    for (const auto& [key, text] : root.items()) {
        // One value of another type gives up the texts already gathered too, so a catalogue is
        // never half filled.
        if (!text.is_string()) {
            return {};
        }
        texts.emplace(key, text.get<std::string>());
    }
    return texts;
}

}
