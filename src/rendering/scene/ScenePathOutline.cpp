// The outline read from a scene path's SVG text, kept beside the text so that it is read once.
#include "rendering/scene/ScenePathOutline.h"

namespace Tamsel {

std::shared_ptr<const Orvane::Rendering::Geometry::Path> ScenePathOutline::Get(std::string_view svg, bool evenOdd,
                                                                              const Reader& read) const
{
    const std::shared_ptr<const Read> stored = read_.load(std::memory_order_acquire);
    if (stored && stored->EvenOdd == evenOdd && stored->Svg == svg) {
        return stored->Outline;
    }
    auto fresh = std::make_shared<const Read>(
        Read{std::string(svg), evenOdd, std::make_shared<const Orvane::Rendering::Geometry::Path>(read())});
    read_.store(fresh, std::memory_order_release);
    return fresh->Outline;
}

std::shared_ptr<const Orvane::Rendering::Geometry::Path> ScenePathOutline::Held() const
{
    const std::shared_ptr<const Read> stored = read_.load(std::memory_order_acquire);
    return stored ? stored->Outline : nullptr;
}

}
