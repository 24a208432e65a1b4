// Turns decoded pixels upright by their EXIF origin.
#pragma once

#include "rendering/scene/pictures/RasterImage.h"

namespace Orvane::Rendering {

// The picture as it is shown for EXIF origin 1 to 8 (any other value counts as 1): Width × Height for
// origins below 5, Height × Width from 5 on. Origin 1 gives the decoded picture back unchanged.
RasterImage Oriented(RasterImage decoded, int origin);

}
