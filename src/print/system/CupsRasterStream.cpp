// The raster stream's callback into the sink and its failures.
#include "print/system/CupsRasterStream.h"

#include "core/services/TamselError.h"

#include <cstddef>
#include <span>
#include <string>
#include <utility>

namespace Orvane::Print {

// Opening already calls Write through this pointer, so sink_ and sinkFailure_ must be initialized
// before raster_; the order of the members ensures it.
CupsRasterStream::CupsRasterStream(cups_mode_t mode, SystemPageSink sink)
    : sink_(std::move(sink))
    , raster_(cupsRasterOpenIO(&CupsRasterStream::Write, this, mode))
{
    if (!raster_) {
        Fail();
    }
}

void CupsRasterStream::WriteHeader(cups_page_header2_t& header)
{
    if (cupsRasterWriteHeader2(raster_.get(), &header) == 0) {
        Fail();
    }
}

void CupsRasterStream::WriteRow(unsigned char* row, unsigned length)
{
    // The length is in bytes, and a count short of it means failure, not a partial write to
    // resume.
    if (cupsRasterWritePixels(raster_.get(), row, length) != length) {
        Fail();
    }
}

ssize_t CupsRasterStream::Write(void* context, unsigned char* buffer, size_t length) noexcept
{
    auto& stream = *static_cast<CupsRasterStream*>(context);
    // Once the sink has failed, libcupsimage may still try to write: nothing more reaches the sink.
    if (stream.sinkFailure_) {
        return -1;
    }
    try {
        stream.sink_(std::as_bytes(std::span(buffer, length)));
    } catch (...) {
        stream.sinkFailure_ = std::current_exception();
        return -1;
    }
    return static_cast<ssize_t>(length);
}

// The sink's own exception comes first because it is the cause; libcupsimage only knows that a
// write failed. It stays stored, so a later failing call throws it again.
void CupsRasterStream::Fail()
{
    if (sinkFailure_) {
        std::rethrow_exception(sinkFailure_);
    }
    const char* reason = cupsRasterErrorString();
    throw Tamsel::TamselError("RASTER_WRITE", reason != nullptr ? reason : "");
}

}
