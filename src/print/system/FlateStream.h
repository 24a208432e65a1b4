// A zlib (Flate) stream compressed piece by piece into a sink, through one fixed output buffer.
#pragma once

#include "print/system/CountingSink.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <span>

namespace Orvane::Print {

// One compressed stream at a time: Compress its pieces, End it, then Compress the next one.
class FlateStream {
public:
    FlateStream();
    ~FlateStream();
    FlateStream(const FlateStream&) = delete;
    FlateStream& operator=(const FlateStream&) = delete;

    void Compress(std::span<const unsigned char> input, CountingSink& out);
    // Writes what zlib still holds and the stream's end, and makes ready for the next stream.
    void End(CountingSink& out);

private:
    // Runs deflate until it has taken all input (flush Z_NO_FLUSH) or ended the stream (Z_FINISH).
    void Deflate(int flush, CountingSink& out);

    z_stream zlib_ {};
    std::array<unsigned char, 64 * 1024> buffer_ {};
};

}
