// The outline of a scene path's SVG text, kept beside the text: made with it, or read from it once.
#include "rendering/scene/model/ScenePathOutline.h"

#include <utility>

namespace Tamsel {

// Caches one outline together with the text and fill rule it belongs to, swapping the whole record
// atomically so that the three always match. Get returns the cached outline on a match, and
// otherwise runs the reader and replaces the record; Keep fills it without reading. An outline
// already handed out stays alive through its shared pointer.
std::shared_ptr<const Orvane::Rendering::Geometry::Path> ScenePathOutline::Get(std::string_view svg, bool evenOdd,
                                                                              const Reader& read) const
{
    const std::shared_ptr<const Read> stored = read_.load(std::memory_order_acquire);
    if (stored && stored->EvenOdd == evenOdd && stored->Svg == svg) {
        return stored->Outline;
    }
    // The reader runs before the store, so if it throws, the previous record stays in place.
    auto fresh = std::make_shared<const Read>(
        Read{std::string(svg), evenOdd, std::make_shared<const Orvane::Rendering::Geometry::Path>(read())});
    read_.store(fresh, std::memory_order_release);
    return fresh->Outline;
}

void ScenePathOutline::Keep(std::string svg, bool evenOdd,
                            std::shared_ptr<const Orvane::Rendering::Geometry::Path> outline)
{
    read_.store(std::make_shared<const Read>(Read{std::move(svg), evenOdd, std::move(outline)}),
                std::memory_order_release);
}

std::shared_ptr<const Orvane::Rendering::Geometry::Path> ScenePathOutline::Held() const
{
    const std::shared_ptr<const Read> stored = read_.load(std::memory_order_acquire);
    return stored ? stored->Outline : nullptr;
}

}
