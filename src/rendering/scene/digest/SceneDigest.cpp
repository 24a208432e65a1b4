// The digests of a label scene and of that label placed on an A4 page.
#include "rendering/scene/digest/SceneDigest.h"

#include "rendering/scene/digest/FiniteRows.h"
#include "rendering/scene/digest/RenderingJson.h"

#include <utility>

namespace Orvane::Rendering::SceneDigest {

std::string Of(const SceneBody& body, RecentDigests& recent)
{
    // Reading Text() here runs the computation at once. The string is copied into the result
    // before the temporary digest goes.
    return Deferred(body, recent).Text();
}

Tamsel::DeferredDigest Deferred(const SceneBody& body, RecentDigests& recent)
{
    // A hit returns before the finite check, because this function keeps a body only after it has
    // passed.
    if (auto kept = recent.Find(body)) {
        return std::move(*kept);
    }
    FiniteRows::Require(body);
    // The closure holds its own copy of the body, since the first read may come after the caller's
    // is gone.
    Tamsel::DeferredDigest digest = Tamsel::DeferredDigest::Later([body] { return RenderingJson::Digest(body); });
    // Copies of a digest share one computation, so whichever is read first, the kept one or the
    // returned one, fills both.
    recent.Keep(body, digest);
    return digest;
}

Tamsel::DeferredDigest Passing(SceneBody body)
{
    // The check has to come before the body is moved into the closure below.
    FiniteRows::Require(body);
    return Tamsel::DeferredDigest::Later([body = std::move(body)] { return RenderingJson::Digest(body); });
}

std::string A4Page(std::string_view sceneDigest)
{
    constexpr std::int32_t A4WidthMM = 210;
    constexpr std::int32_t A4HeightMM = 297;
    constexpr std::int32_t MarginMM = 10;
    // The initialisers follow A4PageBody's declaration order (width, height, x, y, scale); all
    // five are integers, so a swapped pair would still compile.
    return RenderingJson::Digest(A4PageBody{std::string(sceneDigest), A4WidthMM, A4HeightMM, MarginMM, MarginMM, 1});
}

}
