// The outline of a scene path's SVG text, kept beside the text: made with it, or read from it once.
#pragma once

#include "rendering/geometry/Path.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Tamsel {

// Copies share what was read. Because the path's fields stay writable, the read outline is kept
// with the text and fill rule it came from and is read again when they no longer match. Safe to
// use from several threads at once on a path that is not being changed.
class ScenePathOutline {
public:
    using Reader = std::function<Orvane::Rendering::Geometry::Path()>;

    ScenePathOutline() = default;
    ScenePathOutline(const ScenePathOutline& other) noexcept : read_(other.read_.load()) {}
    ScenePathOutline& operator=(const ScenePathOutline& other) noexcept
    {
        read_.store(other.read_.load());
        return *this;
    }

    // The outline of the text under the fill rule: the one read before when it was read from the
    // same text, otherwise what `read` returns, kept for next time. Failures of `read` pass on and
    // nothing is kept.
    std::shared_ptr<const Orvane::Rendering::Geometry::Path> Get(std::string_view svg, bool evenOdd,
                                                                const Reader& read) const;
    // Holds `outline` as the outline of the text under the fill rule, as if read from it.
    void Keep(std::string svg, bool evenOdd, std::shared_ptr<const Orvane::Rendering::Geometry::Path> outline);
    // The outline read so far, if any, without reading one: what keeping the path holds.
    std::shared_ptr<const Orvane::Rendering::Geometry::Path> Held() const;

private:
    struct Read {
        std::string Svg;
        bool EvenOdd = false;
        std::shared_ptr<const Orvane::Rendering::Geometry::Path> Outline;
    };

    mutable std::atomic<std::shared_ptr<const Read>> read_;
};

}
