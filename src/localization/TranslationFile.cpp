// Reading the translation catalogue delivered beside the program.
#include "localization/TranslationFile.h"

#include "core/StrictJson.h"
#include "core/TamselError.h"
#include "platform/InputFile.h"
#include "platform/PathText.h"

#include <array>

namespace Orvane::Localization {
namespace {

using Core::Json;
using Core::StrictJson;

// Failures found after parsing have no position in the text left to name.
constexpr std::size_t NoPosition = 0;

std::exception_ptr Malformed(const std::string& message)
{
    return std::make_exception_ptr(Tamsel::JsonParseError(message, NoPosition));
}

const StrictJson::Failures TranslationFailures{
    [] { return Malformed("The translation catalogue is larger than " + std::to_string(StrictJson::ByteLimit) + " bytes"); },
    [](const std::string& name) { return Malformed("The translation catalogue repeats the name \"" + name + "\""); },
    [] { return Malformed("The translation catalogue is not a JSON object"); },
};

// At most one byte past the reader's limit, so that an oversized file is refused without being held whole.
std::string ReadBounded(const std::string& path)
{
    Platform::InputFile file = Platform::InputFile::Open(path);
    std::string content;
    std::array<unsigned char, 65536> buffer{};
    while (content.size() <= StrictJson::ByteLimit) {
        const std::size_t count = file.Read(buffer);
        if (count == 0) {
            break;
        }
        content.append(reinterpret_cast<const char*>(buffer.data()), count);
    }
    return content;
}

}

Catalogue TranslationFile::Read(const std::string& programFolder)
{
    return Parse(ReadBounded(Platform::PathText::Join(programFolder, RelativePath)));
}

Catalogue TranslationFile::Parse(std::string_view bytes)
{
    const Json root = StrictJson::ParseObject(bytes, StrictJson::ByteLimit, TranslationFailures);
    Catalogue catalogue;
    for (const auto& [language, texts] : root.items()) {
        if (!texts.is_object()) {
            std::rethrow_exception(Malformed("The translations of \"" + language + "\" are not a JSON object"));
        }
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
