// zlib's deflate over a fixed buffer, emptied into the sink whenever it fills.
#include "print/system/FlateStream.h"

#include "core/services/TamselError.h"

#include <limits>

namespace Orvane::Print {

namespace {

// zlib's default level: on an A4 label sheet at 600 dpi (bench/print, rows as differences from the
// row above) a page is 204 KB at 380 MB/s of pixels, against 652 KB at 600 MB/s for the fastest
// level; a third of the bytes to spool for about 0.13 s more a page.
constexpr int CompressionLevel = Z_DEFAULT_COMPRESSION;

[[noreturn]] void ZlibFailed(const z_stream& zlib)
{
    throw Tamsel::TamselError("RASTER_WRITE", zlib.msg != nullptr ? zlib.msg : "zlib deflate failed");
}

}

FlateStream::FlateStream()
{
    if (deflateInit(&zlib_, CompressionLevel) != Z_OK) {
        ZlibFailed(zlib_);
    }
}

FlateStream::~FlateStream()
{
    deflateEnd(&zlib_);
}

void FlateStream::Compress(std::span<const unsigned char> input, CountingSink& out)
{
    // A row is at most 12,000,000 bytes (4,000,000 pixels), well within zlib's unsigned counts.
    static_assert(std::numeric_limits<uInt>::max() >= 12'000'000);
    zlib_.next_in = const_cast<Bytef*>(input.data());
    zlib_.avail_in = static_cast<uInt>(input.size());
    Deflate(Z_NO_FLUSH, out);
}

void FlateStream::End(CountingSink& out)
{
    zlib_.next_in = nullptr;
    zlib_.avail_in = 0;
    Deflate(Z_FINISH, out);
    deflateReset(&zlib_);
}

void FlateStream::Deflate(int flush, CountingSink& out)
{
    for (;;) {
        zlib_.next_out = buffer_.data();
        zlib_.avail_out = static_cast<uInt>(buffer_.size());
        const int result = deflate(&zlib_, flush);
        if (result == Z_STREAM_ERROR) {
            ZlibFailed(zlib_);
        }
        const std::size_t made = buffer_.size() - zlib_.avail_out;
        if (made > 0) {
            out.Write(std::as_bytes(std::span(buffer_.data(), made)));
        }
        const bool done = flush == Z_FINISH ? result == Z_STREAM_END : zlib_.avail_in == 0 && zlib_.avail_out > 0;
        if (done) {
            return;
        }
    }
}

}
