// Bytes compressed as one zlib stream, the Flate filter of PDF.
#include "rendering/pdf/PdfFlate.h"

#include <zlib.h>

#include <new>
#include <stdexcept>

namespace Orvane::Rendering {

// Compresses the bytes in one call into a buffer sized for zlib's worst case, then cuts it to the
// length zlib reports. The overload for strings views the characters as bytes and passes them on.
std::string Flate(std::span<const unsigned char> bytes)
{
    std::string out(compressBound(static_cast<uLong>(bytes.size())), '\0');
    // Goes in as the room in the buffer and comes back as the compressed size.
    uLongf length = static_cast<uLongf>(out.size());
    const int result = compress2(reinterpret_cast<Bytef*>(out.data()), &length, bytes.data(),
        static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
    if (result == Z_MEM_ERROR) {
        throw std::bad_alloc();
    }
    if (result != Z_OK) {
        throw std::runtime_error("zlib compress failed");
    }
    out.resize(length);
    return out;
}

std::string Flate(const std::string& text)
{
    return Flate(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

}
