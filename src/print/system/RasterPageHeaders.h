// The page headers of the two raster streams, from a page's geometry.
#pragma once

#include "print/system/SystemPageWriter.h"

#include <cups/raster.h>

namespace Orvane::Print {

// A CUPS raster header: 8-bit chunked sRGB, the paper in points, the imageable area from the margins.
cups_page_header2_t CupsRasterPageHeader(const SystemPageGeometry& page);

// A PWG raster header ("srgb_8") for the PWG media of the paper's size. "RASTER_WRITE" when
// libcupsimage refuses the size or resolution.
cups_page_header2_t PwgRasterPageHeader(const SystemPageGeometry& page);

// The PWG media of the paper, matched by libcups to a standard size or named as a custom one.
pwg_media_t& PaperMedia(const SystemPageGeometry& page);

}
