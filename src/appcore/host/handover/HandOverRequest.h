// One hand-over request on the wire: a signed 32-bit little-endian byte length, then the path in
// UTF-8 without a terminator; an empty path asks the running copy to show itself.
#pragma once

#include "platform/local/LocalStream.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

namespace Tamsel::HandOverRequest {

// 128 KiB: the most a request may make the running copy allocate.
inline constexpr std::uint32_t MaxPathBytes = 131072;
inline constexpr const char* TooLongMessage = "Слишком длинный запрос на открытие файла";
// The reply that the running copy's UI thread took the request.
inline constexpr unsigned char Taken = 1;

std::vector<unsigned char> Encode(const std::string& path);

// Reads one request within the deadline. A length above MaxPathBytes, or negative, fails with
// InvalidDataError(TooLongMessage) before anything of the path is read; a short or late request
// fails as the stream does (IoError).
std::string Read(Orvane::Platform::LocalStream& stream, Orvane::Platform::LocalStream::Clock::time_point deadline,
    const std::stop_token& stop);

}
