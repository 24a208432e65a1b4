// A libcupsimage raster stream written into a page sink: the C callback's side of exceptions.
#pragma once

#include "print/system/SystemPageWriter.h"

#include <cups/raster.h>

#include <exception>
#include <memory>

namespace Orvane::Print {

// libcupsimage calls the sink from C, where no exception may pass: the callback keeps the sink's
// exception and reports a failed write, and the step that called libcupsimage throws it again.
// Any other failure of libcupsimage is "RASTER_WRITE" with its own message.
class CupsRasterStream {
public:
    // Opening writes the stream's sync word, so the sink may already throw here.
    CupsRasterStream(cups_mode_t mode, SystemPageSink sink);
    CupsRasterStream(const CupsRasterStream&) = delete;
    CupsRasterStream& operator=(const CupsRasterStream&) = delete;

    void WriteHeader(cups_page_header2_t& header);
    void WriteRow(unsigned char* row, unsigned length);

private:
    struct Close {
        void operator()(cups_raster_t* raster) const noexcept { cupsRasterClose(raster); }
    };

    static ssize_t Write(void* context, unsigned char* buffer, size_t length) noexcept;
    [[noreturn]] void Fail();

    SystemPageSink sink_;
    std::exception_ptr sinkFailure_;
    // Last, so that it closes before the sink it writes into goes.
    std::unique_ptr<cups_raster_t, Close> raster_;
};

}
