// The resolutions the home window draws its label pictures at.
#pragma once

namespace Tamsel {

class HomePreviewResolution {
public:
    HomePreviewResolution() = delete;

    // One pixel a point: a 58 × 40 mm label gives about 164 × 113 pixels for its row.
    static constexpr double Thumbnail = 72;
    // The large preview's longer side: 1,600 pixels within the clamp.
    static constexpr double LargePixelsPerInch = 115'200;
    static constexpr double LargeMin = 72;
    static constexpr double LargeMax = 2'400;

    // LargePixelsPerInch over the scene's longer side in points, clamped to LargeMin..LargeMax.
    // "RASTER_DIMENSIONS" (empty field) when a side is not a positive finite number.
    static double Large(double widthPt, double heightPt);
};

}
