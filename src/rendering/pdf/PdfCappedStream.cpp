// The write-only, capped stream between the PDF writer and the temporary file.
#include "rendering/pdf/PdfCappedStream.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <cerrno>
#include <system_error>

namespace Tamsel {

// Counts bytes on from the file's position and keeps the first failure or overrun, after which
// writes do nothing and ThrowIfFailed reports it on every call.
PdfCappedStream::PdfCappedStream(Orvane::Platform::ReadWriteFile& inner) noexcept
    : inner_(inner)
    , total_(inner.Position())
{
}

void PdfCappedStream::Write(std::span<const unsigned char> bytes) noexcept
{
    if (overLimit_ || writeFailure_) {
        return;
    }
    // A block is taken whole or not at all: with 4 bytes left, 4 pass and 5 are dropped.
    if (total_ + static_cast<std::int64_t>(bytes.size()) > Limit) {
        overLimit_ = true;
        return;
    }
    try {
        inner_.Write(bytes);
        total_ += static_cast<std::int64_t>(bytes.size());
    } catch (...) {
        writeFailure_ = std::current_exception();
    }
}

void PdfCappedStream::ThrowIfFailed() const
{
    if (writeFailure_) {
        try {
            // Rethrown so that it is the current exception, which throw_with_nested needs to
            // attach it.
            std::rethrow_exception(writeFailure_);
        } catch (...) {
            std::throw_with_nested(
                Orvane::Platform::IoError(std::make_error_code(std::errc::io_error), "PDF writer failed"));
        }
    }
    if (overLimit_) {
        throw TamselError("OUTPUT_LIMIT", "");
    }
}

}
