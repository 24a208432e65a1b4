// The page writer of both raster streams: the same pixels, each stream with its own page header.
#pragma once

#include "print/system/CheckedPageWriter.h"
#include "print/system/CupsRasterStream.h"

#include <vector>

namespace Orvane::Print {

class RasterPageWriter final : public CheckedPageWriter {
public:
    using PageHeader = cups_page_header2_t (*)(const SystemPageGeometry& page);

    // CUPS_RASTER_WRITE_COMPRESSED with CupsRasterPageHeader, or CUPS_RASTER_WRITE_PWG with
    // PwgRasterPageHeader.
    RasterPageWriter(cups_mode_t mode, PageHeader pageHeader, SystemPageSink sink);

private:
    void BeginPage(const SystemPageGeometry& page) override;
    void PutRows(const unsigned char* bgra, std::int32_t rows, std::int32_t stride) override;
    // A raster page ends with its last row and the stream has no trailer: nothing is left to write.
    void CompletePage() override {}
    void CompleteDocument() override {}

    PageHeader pageHeader_;
    CupsRasterStream stream_;
    std::int32_t width_ = 0;
    // One row of RGB, reused for every row of every page.
    std::vector<unsigned char> rgbRow_;
};

}
