// Raster pages row by row, converted to RGB in one reused row.
#include "print/system/RasterPageWriter.h"

#include "print/system/RgbRow.h"

#include <utility>

namespace Orvane::Print {

// The stream opens here, so the sink can receive bytes, or throw, before the first page starts.
RasterPageWriter::RasterPageWriter(cups_mode_t mode, PageHeader pageHeader, SystemPageSink sink)
    : pageHeader_(pageHeader)
    , stream_(mode, std::move(sink))
{
}

void RasterPageWriter::BeginPage(const SystemPageGeometry& page)
{
    cups_page_header2_t header = pageHeader_(page);
    stream_.WriteHeader(header);
    width_ = page.PixelWidth;
    // Three bytes a pixel, the same line length both page headers announce: 100 pixels make a row
    // of 300 bytes.
    rgbRow_.resize(3 * static_cast<std::size_t>(width_));
}

void RasterPageWriter::PutRows(const unsigned char* bgra, std::int32_t rows, std::int32_t stride)
{
    // The source advances by stride, so padding after the last pixel of a row is skipped.
    for (std::int32_t row = 0; row < rows; ++row, bgra += stride) {
        BgraRowToRgb(bgra, width_, rgbRow_.data());
        stream_.WriteRow(rgbRow_.data(), static_cast<unsigned>(rgbRow_.size()));
    }
}

}
