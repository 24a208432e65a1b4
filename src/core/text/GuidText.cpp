// Identifiers: the text form of stored files and new random ones.
#include "core/text/GuidText.h"

#include "core/digests/RandomBytes.h"

#include <array>
#include <span>

namespace Orvane::Core {

namespace {

// Makes random GUID texts and checks the hyphenated form. Each new text takes 16 bytes from
// RandomBytes, and GuidOf stamps the fixed bits on them before writing digits. New and NewCompact
// draw for one GUID, while NewMany draws once and formats the buffer slice by slice.
constexpr std::size_t GuidBytes = 16;

// 16 random bytes marked as a version 4, RFC 4122 variant GUID, in hexadecimal digits, with or
// without the hyphens of the 8-4-4-4-12 form.
std::string GuidOf(std::span<unsigned char, GuidBytes> bytes, bool hyphens)
{
    // The high half of byte 6 becomes the version digit: 0xA7 turns into 0x47.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    // The top two bits become 10, so this byte's first digit is 8, 9, a or b.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes land at text positions 8, 13, 18 and 23, where IsValid
        // expects them.
        if (hyphens && (i == 4 || i == 6 || i == 8 || i == 10)) {
            text.push_back('-');
        }
        text.push_back(Digits[bytes[i] >> 4]);
        text.push_back(Digits[bytes[i] & 0x0F]);
    }
    return text;
}

std::string RandomGuid(bool hyphens)
{
    std::array<unsigned char, GuidBytes> bytes {};
    RandomBytes(bytes);
    return GuidOf(bytes, hyphens);
}

}

bool GuidText::IsValid(std::string_view text)
{
    if (text.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::string GuidText::New()
{
    return RandomGuid(true);
}

std::string GuidText::NewCompact()
{
    return RandomGuid(false);
}

std::vector<std::string> GuidText::NewMany(std::size_t count)
{
    if (count == 0) {
        return {};
    }
    std::vector<unsigned char> bytes(count * GuidBytes);
    RandomBytes(bytes);
    std::vector<std::string> guids;
    guids.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Each GUID gets its own 16 bytes, which GuidOf changes in place.
        guids.push_back(GuidOf(std::span<unsigned char, GuidBytes>(bytes.data() + i * GuidBytes, GuidBytes), true));
    }
    return guids;
}

}
