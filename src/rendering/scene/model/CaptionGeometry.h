// The caption of one barcode: its font size, the band it takes and the retail digit groups.
#pragma once

#include "rendering/scene/model/ScenePath.h"

#include <string>

namespace Tamsel {

// An immutable value.
struct CaptionGeometry {
    // Points.
    double FontSize = 0;
    double HeightMM = 0;
    double GapMM = 0;
    // The digit groups of EAN/UPC captions (empty otherwise), in points for the nominal 0.33 mm module,
    // relative to the barcode origin. Never null once made by CaptionGeometry::Make.
    ScenePathList RetailPaths;

    // A caption with an empty retail list when none is given.
    static CaptionGeometry Make(double fontSize, double heightMM, double gapMM, ScenePathList retailPaths = nullptr);

    // Field by field, NaN equal to NaN, the retail lists by identity.
    friend bool operator==(const CaptionGeometry& a, const CaptionGeometry& b) noexcept;

    std::string ToString() const;
};

}
