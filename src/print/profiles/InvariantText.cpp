// Invariant upper case through ICU's simple, locale-free mapping (one character to one, as .NET does).
#include "print/profiles/InvariantText.h"

#include "core/text/Utf16.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Orvane::Print {

std::string InvariantUpper(std::string_view utf8)
{
    icu::UnicodeString upper;
    for (const char32_t c : Core::Utf16::CodePoints(utf8)) {
        upper.append(u_toupper(static_cast<UChar32>(c)));
    }
    std::string result;
    upper.toUTF8String(result);
    return result;
}

}
