// Bytes compressed as one zlib stream, the Flate filter of PDF.
#pragma once

#include <span>
#include <string>

namespace Orvane::Rendering {

// zlib's default level. Fails with std::bad_alloc when zlib runs out of memory.
std::string Flate(std::span<const unsigned char> bytes);
std::string Flate(const std::string& text);

}
