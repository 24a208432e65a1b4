// Label titles as file names.
#include "appcore/fileexport/ExportFileName.h"

#include "core/json/Json.h"
#include "core/text/Utf16.h"
#include "core/text/WhiteSpaceText.h"

#include <string_view>

namespace Tamsel {
namespace {

// An ASCII character no file name may hold: a control character or one of the nine.
bool ForbiddenInFileNames(unsigned char c)
{
    constexpr std::string_view nine = "/\\:*?\"<>|";
    // The parameter is unsigned, so bytes from 0x80 up fail the control-character test and the
    // sequences of non-ASCII letters pass through whole.
    return c <= 0x1F || c == 0x7F || nine.find(char(c)) != std::string_view::npos;
}

std::string DocumentTitle(const Orvane::Core::Json& document)
{
    const auto found = document.find("title");
    // A missing title and one that is not a string both read as empty, which sends Stem to its
    // default name.
    return found != document.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}

std::string ExportFileName::Stem(const Orvane::Core::Json& document)
{
    const std::string trimmed(WhiteSpaceText::Trim(DocumentTitle(document)));
    std::string text;
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        const auto c = static_cast<unsigned char>(trimmed[i]);
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
        const bool c1 = c == 0xC2 && i + 1 < trimmed.size() && static_cast<unsigned char>(trimmed[i + 1]) <= 0x9F
            && static_cast<unsigned char>(trimmed[i + 1]) >= 0x80;
        // The second byte is skipped with the first, so one C1 control gives one "_" and no stray
        // continuation byte is left to break the UTF-8.
        if (c1) {
            ++i;
        }
        text.push_back(c1 || ForbiddenInFileNames(c) ? '_' : char(c));
    }
    // Stripping follows the replacement, so an "_" at either end stays. The title ".a/b." has
    // become ".a_b.", where the first kept character is at 1 and the last at 3, which gives "a_b".
    const std::size_t first = text.find_first_not_of(" .");
    const std::string stem = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" .") - first + 1);
    return stem.empty() ? "Этикетка" : Orvane::Core::Utf16::Prefix(stem, MostStemUnits);
}

std::string ExportFileName::Extension(std::string_view format)
{
    return format == "jpeg" ? "jpg" : std::string(format);
}

std::string ExportFileName::Suggested(const Orvane::Core::Json& document, std::string_view format, bool barcodeOnly)
{
    // MostStemUnits bounds the stem alone; the barcode suffix and the extension come on top of it,
    // so the whole name can be longer.
    return Stem(document) + (barcodeOnly ? " — штрихкод" : "") + "." + Extension(format);
}

}
