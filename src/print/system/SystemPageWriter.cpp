// The writer of each system page format.
#include "print/system/SystemPageWriter.h"

#include "print/system/PdfImagePageWriter.h"
#include "print/system/RasterPageHeaders.h"
#include "print/system/RasterPageWriter.h"

#include <utility>

namespace Orvane::Print {

// Turns a format value into the writer that produces it, moving the sink into that writer for its
// later page calls. Both raster formats share one class and differ by CUPS write mode and page
// header function; an unlisted value yields null, so callers must check.
std::unique_ptr<SystemPageWriter> SystemPageWriter::Open(SystemPageFormat format, SystemPageSink sink)
{
    switch (format) {
    case SystemPageFormat::CupsRaster:
        // Version 2, compressed: what the CUPS raster drivers read.
        return std::make_unique<RasterPageWriter>(CUPS_RASTER_WRITE_COMPRESSED, &CupsRasterPageHeader, std::move(sink));
    case SystemPageFormat::PwgRaster:
        return std::make_unique<RasterPageWriter>(CUPS_RASTER_WRITE_PWG, &PwgRasterPageHeader, std::move(sink));
    case SystemPageFormat::PdfImages:
        return std::make_unique<PdfImagePageWriter>(std::move(sink));
    }
    return nullptr;
}

}
