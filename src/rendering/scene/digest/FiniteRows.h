// Whether a scene body's text can be written, found without writing it.
#pragma once

#include "rendering/scene/digest/SceneBody.h"

namespace Orvane::Rendering::FiniteRows {

// Fails with "RENDER_NUMBER_RANGE" (empty field) when a floating member of the body is not finite,
// as writing its text would: a digest computed later then cannot fail on the body's numbers.
void Require(const SceneBody& body);

}
