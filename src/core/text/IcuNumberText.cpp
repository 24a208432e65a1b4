/*
 * Turns an ICU formatting result into UTF-8, or throws.
 */
#include "core/text/IcuNumberText.h"

#include <unicode/unistr.h>

#include <stdexcept>

namespace Orvane::Core {

std::string IcuNumberText(const icu::number::FormattedNumber& formatted, UErrorCode status)
{
    std::string text;
    if (U_SUCCESS(status)) {
        formatted.toString(status).toUTF8String(text);
    }
    // Checked after the conversion too, because toString can set a failure of its own.
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("Number formatting failed: ") + u_errorName(status));
    }
    return text;
}

}
