// One hand-over request on the wire: a signed 32-bit little-endian byte length, then the path in UTF-8.
#include "appcore/host/handover/HandOverRequest.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <array>

namespace Tamsel::HandOverRequest {

std::vector<unsigned char> Encode(const std::string& path)
{
    const auto length = static_cast<std::uint32_t>(path.size());
    std::vector<unsigned char> bytes(4 + path.size());
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<unsigned char>(length >> (8 * i));
    }
    std::copy(path.begin(), path.end(), bytes.begin() + 4);
    return bytes;
}

std::string Read(Orvane::Platform::LocalStream& stream, Orvane::Platform::LocalStream::Clock::time_point deadline,
    const std::stop_token& stop)
{
    std::array<unsigned char, 4> header {};
    stream.ReadExact(header, deadline, stop);
    // Taken as unsigned, a negative length is above the cap too.
    std::uint32_t length = 0;
    for (std::size_t i = header.size(); i-- > 0;) {
        length = (length << 8) | header[i];
    }
    if (length > MaxPathBytes) {
        throw InvalidDataError(TooLongMessage);
    }
    // The path's bytes as they came: a Linux file name need not be valid UTF-8.
    std::string path(length, '\0');
    stream.ReadExact({reinterpret_cast<unsigned char*>(path.data()), path.size()}, deadline, stop);
    return path;
}

}
