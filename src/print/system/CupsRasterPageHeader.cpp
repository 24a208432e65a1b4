// The CUPS raster page header of a page.
#include "print/system/RasterPageHeaders.h"

#include "core/measures/Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace Orvane::Print {

namespace {

// CUPS keeps whole points in the integer fields, rounded to nearest, and the exact ones beside them.
unsigned WholePoints(double points)
{
    return static_cast<unsigned>(std::lround(std::max(points, 0.0)));
}

template <std::size_t Size> void CopyName(char (&field)[Size], std::string_view name)
{
    const std::size_t length = std::min(name.size(), Size - 1);
    std::memcpy(field, name.data(), length);
    field[length] = '\0';
}

// A standard size by its PPD name (A4); any other as a PPD custom size (Custom.58x40mm).
std::string PageSizeName(const SystemPageGeometry& page)
{
    const pwg_media_t& media = PaperMedia(page);
    const std::string ppd = media.ppd != nullptr ? media.ppd : "";
    return std::string_view(media.pwg).starts_with("custom_") ? "Custom." + ppd : ppd;
}

}

cups_page_header2_t CupsRasterPageHeader(const SystemPageGeometry& page)
{
    cups_page_header2_t header {};
    const float width = static_cast<float>(Core::MMToPoints(page.WidthMM));
    const float height = static_cast<float>(Core::MMToPoints(page.HeightMM));
    // Left, bottom, right, top, in points from the paper's lower-left corner.
    const float box[4] = {
        static_cast<float>(Core::MMToPoints(page.MarginLeftMM)),
        static_cast<float>(Core::MMToPoints(page.MarginBottomMM)),
        static_cast<float>(Core::MMToPoints(page.WidthMM - page.MarginRightMM)),
        static_cast<float>(Core::MMToPoints(page.HeightMM - page.MarginTopMM)),
    };

    header.PageSize[0] = WholePoints(width);
    header.PageSize[1] = WholePoints(height);
    header.cupsPageSize[0] = width;
    header.cupsPageSize[1] = height;
    for (int side = 0; side < 4; ++side) {
        header.ImagingBoundingBox[side] = WholePoints(box[side]);
        header.cupsImagingBBox[side] = box[side];
    }
    header.Margins[0] = header.ImagingBoundingBox[0];
    header.Margins[1] = header.ImagingBoundingBox[1];
    header.HWResolution[0] = static_cast<unsigned>(std::lround(page.DpiX));
    header.HWResolution[1] = static_cast<unsigned>(std::lround(page.DpiY));
    header.NumCopies = 1;
    header.Orientation = CUPS_ORIENT_0;
    header.cupsWidth = static_cast<unsigned>(page.PixelWidth);
    header.cupsHeight = static_cast<unsigned>(page.PixelHeight);
    header.cupsBitsPerColor = 8;
    header.cupsBitsPerPixel = 24;
    header.cupsBytesPerLine = 3 * header.cupsWidth;
    header.cupsColorOrder = CUPS_ORDER_CHUNKED;
    header.cupsColorSpace = CUPS_CSPACE_SRGB;
    header.cupsNumColors = 3;
    header.cupsBorderlessScalingFactor = 1;
    // No MediaType: the queue feeds the media it has loaded, plain sheets or labels.
    CopyName(header.cupsPageSizeName, PageSizeName(page));
    CopyName(header.cupsRenderingIntent, "Perceptual");
    return header;
}

}
