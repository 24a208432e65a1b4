// The label's output mirroring and inversion, applied to a finished construction.
#pragma once

#include "rendering/construction/ConstructionState.h"

namespace Orvane::Rendering::Construction {

// With `mirror` every path but the paper and every picture but the background is mirrored about
// the label's vertical centre line (picture angles change sign); with `invert` every colour is
// inverted, the paper made opaque over white. Glyphs, codes and ink boxes stay as they are.
void ApplyOutputTransforms(ConstructionState& state, bool mirror, bool invert, double labelWidthPt);

}
