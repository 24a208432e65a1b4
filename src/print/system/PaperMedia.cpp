// The paper of a page as libcups names it.
#include "print/system/RasterPageHeaders.h"

#include "core/services/TamselError.h"

#include <cmath>

namespace Orvane::Print {

pwg_media_t& PaperMedia(const SystemPageGeometry& page)
{
    // PWG sizes are in hundredths of a millimetre (2540ths of an inch).
    pwg_media_t* media = pwgMediaForSize(static_cast<int>(std::lround(page.WidthMM * 100)),
        static_cast<int>(std::lround(page.HeightMM * 100)));
    if (media == nullptr) {
        throw Tamsel::TamselError("RASTER_WRITE", "no media for the paper size");
    }
    return *media;
}

}
