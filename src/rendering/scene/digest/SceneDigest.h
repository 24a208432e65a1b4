// The digests of a label scene and of that label placed on an A4 page.
#pragma once

#include "rendering/scene/digest/RecentDigests.h"
#include "rendering/scene/digest/SceneBody.h"

#include <string>
#include <string_view>

namespace Orvane::Rendering::SceneDigest {

// SHA-256 of the body's compact text, 64 lower-case hexadecimal digits, answered by the recent
// digests when one of them was digested from the same text, and kept there. Fails with
// "RENDER_NUMBER_RANGE" when a floating value is not finite.
std::string Of(const SceneBody& body, RecentDigests& recent);
// The same digest computed on its first read, kept by the recent digests before it is computed;
// the body's numbers are checked now, so it fails here as Of does.
Tamsel::DeferredDigest Deferred(const SceneBody& body, RecentDigests& recent);
// The same digest for a scene that the next one replaces (a preview): checked now, computed on its
// first read, neither looked for among nor added to the recent digests.
Tamsel::DeferredDigest Passing(SceneBody body);

// The digest of the label at full size, 10 mm from the top left corner of an A4 page; it depends on
// the scene's digest alone.
std::string A4Page(std::string_view sceneDigest);

}
