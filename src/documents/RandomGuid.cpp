// New random identifiers for file names: version 4 GUIDs from OpenSSL's generator.
#include "documents/RandomGuid.h"

#include <array>
#include <stdexcept>

#include <openssl/rand.h>

namespace Tamsel::RandomGuid {

// Draws 16 random bytes, stamps the GUID version and variant over six of their bits, and writes
// them as hexadecimal, high half first.
std::string Compact()
{
    std::array<unsigned char, 16> bytes {};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("The random generator failed");
    }
    // 0xC7 becomes 0x47, so the 13th digit is 4; below, 0xF3 becomes 0xB3, so the 17th is 8, 9, a
    // or b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (const unsigned char byte : bytes) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0f];
    }
    return text;
}

}
