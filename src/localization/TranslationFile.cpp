// Reading the translation catalogue delivered beside the program.
#include "localization/TranslationFile.h"

#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "platform/files/InputFile.h"
#include "platform/files/PathText.h"


namespace Orvane::Localization {
namespace {

using Core::Json;
using Core::StrictJson;

// Failures found after parsing have no position in the text left to name.
constexpr std::size_t NoPosition = 0;

// Makes the failure without throwing it: the parser's callbacks hand it back, while Parse throws
// its own with rethrow_exception.
std::exception_ptr Malformed(const std::string& message)
{
    return std::make_exception_ptr(Tamsel::JsonParseError(message, NoPosition));
}

const StrictJson::Failures TranslationFailures{
    [] { return Malformed("The translation catalogue is larger than " + std::to_string(StrictJson::ByteLimit) + " bytes"); },
    [](const std::string& name) { return Malformed("The translation catalogue repeats the name \"" + name + "\""); },
    [] { return Malformed("The translation catalogue is not a JSON object"); },
};


}

Catalogue TranslationFile::Read(const std::string& programFolder)
{
    // Reading one byte more than ByteLimit lets Parse tell an oversized file from one that just
    // fits.
    return Parse(Platform::InputFile::Open(Platform::PathText::Join(programFolder, RelativePath)).ReadAtMost(StrictJson::ByteLimit + 1));
}

Catalogue TranslationFile::Parse(std::string_view bytes)
{
    // The limit, repeated names and the kind of the root are settled here; the loops below check
    // only the shape inside the root object.
    const Json root = StrictJson::ParseObject(bytes, StrictJson::ByteLimit, TranslationFailures);
    Catalogue catalogue;
    for (const auto& [language, texts] : root.items()) {
        if (!texts.is_object()) {
            std::rethrow_exception(Malformed("The translations of \"" + language + "\" are not a JSON object"));
        }
        // Made before its texts are read, so a language with an empty object still has a section;
        // lookups in it then miss on the key, not the language.
        TextSection& section = catalogue[language];
        for (const auto& [key, text] : texts.items()) {
            if (!text.is_string()) {
                std::rethrow_exception(
                    Malformed("The translation of \"" + key + "\" in \"" + language + "\" is not a string"));
            }
            section.emplace(key, text.get<std::string>());
        }
    }
    return catalogue;
}

}
