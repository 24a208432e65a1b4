// Reading the flat catalogue of user texts delivered beside the program.
#include "localization/TextCatalogueFile.h"

#include "core/StrictJson.h"
#include "core/TamselError.h"
#include "platform/InputFile.h"
#include "platform/IoError.h"
#include "platform/PathText.h"

#include <array>

namespace Orvane::Localization {
namespace {

using Core::Json;
using Core::StrictJson;

// The reasons are never shown: any failure gives the empty catalogue.
std::exception_ptr Refused()
{
    return std::make_exception_ptr(Tamsel::JsonParseError("The text catalogue is not a JSON object of texts", 0));
}

const StrictJson::Failures CatalogueFailures{
    [] { return Refused(); },
    [](const std::string&) { return Refused(); },
    [] { return Refused(); },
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

bool IsNullLiteral(std::string_view bytes)
{
    constexpr std::string_view space = " \t\r\n";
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
        bytes = ReadBounded(Platform::PathText::Join(programFolder, RelativePath));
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
        if (!text.is_string()) {
            return {};
        }
        texts.emplace(key, text.get<std::string>());
    }
    return texts;
}

}
