// The PWG raster page header of a page.
#include "print/system/RasterPageHeaders.h"

#include "core/measures/Units.h"
#include "core/services/TamselError.h"

#include <cmath>

namespace Orvane::Print {

cups_page_header2_t PwgRasterPageHeader(const SystemPageGeometry& page)
{
    cups_page_header2_t header {};
    const int dpiX = static_cast<int>(std::lround(page.DpiX));
    const int dpiY = static_cast<int>(std::lround(page.DpiY));
    if (cupsRasterInitPWGHeader(&header, &PaperMedia(page), "srgb_8", dpiX, dpiY, "one-sided", nullptr) == 0) {
        const char* reason = cupsRasterErrorString();
        throw Tamsel::TamselError("RASTER_WRITE", reason != nullptr ? reason : "");
    }
    // libcups sizes the raster from the media truncated; the page's own raster is what is sent.
    header.cupsWidth = static_cast<unsigned>(page.PixelWidth);
    header.cupsHeight = static_cast<unsigned>(page.PixelHeight);
    header.cupsBytesPerLine = 3 * header.cupsWidth;
    header.NumCopies = 1;
    // libcups writes the PWG ImageBox (left, top, right, bottom, in pixels from the top-left corner)
    // as this box × resolution / 72, so here the box runs from the top, unlike CUPS raster's.
    header.cupsImagingBBox[0] = static_cast<float>(Core::MMToPoints(page.MarginLeftMM));
    header.cupsImagingBBox[1] = static_cast<float>(Core::MMToPoints(page.MarginTopMM));
    header.cupsImagingBBox[2] = static_cast<float>(Core::MMToPoints(page.WidthMM - page.MarginRightMM));
    header.cupsImagingBBox[3] = static_cast<float>(Core::MMToPoints(page.HeightMM - page.MarginBottomMM));
    return header;
}

}
