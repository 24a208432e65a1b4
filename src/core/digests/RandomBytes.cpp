// Bytes from OpenSSL's cryptographic random generator.
#include "core/digests/RandomBytes.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Orvane::Core {

// Fills the span in pieces of at most INT_MAX bytes, because RAND_bytes takes an int length; an
// empty span makes no call, and a failure may leave earlier pieces filled.
void RandomBytes(std::span<unsigned char> bytes)
{
    for (std::size_t at = 0; at < bytes.size(); at += INT_MAX) {
        const std::size_t length = std::min<std::size_t>(INT_MAX, bytes.size() - at);
        if (RAND_bytes(bytes.data() + at, static_cast<int>(length)) != 1) {
            throw std::runtime_error("The random generator failed");
        }
    }
}

}
