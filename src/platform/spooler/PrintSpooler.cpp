// The program's view of the operating system's print spooler: which device addresses are virtual.
#include "platform/spooler/PrintSpooler.h"

#include <unicode/unistr.h>

#include <array>

namespace Orvane::Platform {

namespace {

// Matched exactly, letter case included.
constexpr std::array<std::string_view, 5> VirtualPorts {"PORTPROMPT:", "XPSPort:", "SHRFAX:", "nul:", "FILE:"};
// Matched at the start, ignoring letter case (simple case folding).
constexpr std::array<std::string_view, 2> VirtualPrefixes {"Microsoft.Office.OneNote", "cups-pdf:"};

bool StartsIgnoringCase(std::string_view text, std::string_view prefix)
{
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString foldedPrefix = icu::UnicodeString::fromUTF8(icu::StringPiece(prefix.data(), static_cast<int32_t>(prefix.size())));
    folded.foldCase();
    foldedPrefix.foldCase();
    return folded.startsWith(foldedPrefix);
}

}

bool PrintSpooler::Virtual(std::string_view device)
{
    for (const std::string_view port : VirtualPorts) {
        if (device == port) {
            return true;
        }
    }
    for (const std::string_view prefix : VirtualPrefixes) {
        if (StartsIgnoringCase(device, prefix)) {
            return true;
        }
    }
    return false;
}

}
