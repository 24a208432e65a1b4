// Bytes from OpenSSL's cryptographic random generator, for keys and nonces.
#pragma once

#include <span>

namespace Orvane::Core {

// Fills the bytes; std::runtime_error when the generator fails.
void RandomBytes(std::span<unsigned char> bytes);

}
