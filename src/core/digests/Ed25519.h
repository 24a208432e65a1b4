// Ed25519 signature checks (RFC 8032), as signed update feeds are verified.
#pragma once

#include <span>

namespace Orvane::Core {

class Ed25519 {
public:
    // Whether `signature` (64 bytes) is a valid signature of `message` by `publicKey` (32 bytes);
    // false for any other size too.
    static bool Verify(std::span<const unsigned char> publicKey, std::span<const unsigned char> message,
        std::span<const unsigned char> signature);
};

}
