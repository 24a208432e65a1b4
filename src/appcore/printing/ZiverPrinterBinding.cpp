/*
 * Refuses a queue name that is empty, too long or holds a control character. The name is converted
 * to UTF-16 first, so length is counted in units: a character outside the basic plane uses two of
 * the 220.
 */
#include "appcore/printing/ZiverPrinterBinding.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"

namespace Tamsel {

namespace {

constexpr std::size_t LongestQueue = 220;

// The C0 and C1 control characters and DEL.
bool IsControl(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

}

void ZiverPrinterBinding::Validate(const std::string& queue)
{
    const std::u16string units = Orvane::Core::Utf16::ToUtf16(queue);
    bool valid = !units.empty() && units.size() <= LongestQueue;
    for (const char16_t unit : units) {
        valid = valid && !IsControl(unit);
    }
    if (!valid) {
        throw TamselError("PRINTER_BINDING", "queue");
    }
}

}
