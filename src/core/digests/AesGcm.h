// AES-256-GCM over whole byte arrays, for the files and secrets the program keeps sealed.
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>

namespace Orvane::Core::AesGcm {

inline constexpr std::size_t KeySize = 32;
inline constexpr std::size_t NonceSize = 12;
inline constexpr std::size_t TagSize = 16;

// OpenSSL refused a step; never an authentication failure, which Open reports as false.
class CipherFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Encrypts `plain` into `cipher` (the same length; the two may be one buffer) and writes the tag.
void Seal(std::span<const unsigned char, KeySize> key, std::span<const unsigned char, NonceSize> nonce,
    std::span<const unsigned char> associated, std::span<const unsigned char> plain, std::span<unsigned char> cipher,
    std::span<unsigned char, TagSize> tag);

// Decrypts `cipher` into `plain` (the same length); false when the tag does not authenticate the
// bytes, the nonce and the associated data under the key, and `plain` is then zeroed.
bool Open(std::span<const unsigned char, KeySize> key, std::span<const unsigned char, NonceSize> nonce,
    std::span<const unsigned char> associated, std::span<const unsigned char> cipher,
    std::span<const unsigned char, TagSize> tag, std::span<unsigned char> plain);

}
