// A bounded, thread-safe store of the coverage masks that Cairo computed for fills, by outline and transform.
#pragma once

#include "core/budgets/ByteBoundedCache.h"
#include "rendering/geometry/Path.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace Orvane::Rendering {

// A clip of one pixel-aligned rectangle, in device pixels, optionally narrowed by an anti-aliased
// clip to an outline under its own transform and tolerance.
struct CoverageClip {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Right = 0;
    std::int64_t Bottom = 0;
    std::shared_ptr<const Geometry::Path> Outline = nullptr;
    cairo_matrix_t Matrix = {1, 0, 0, 1, 0, 0};
    double Tolerance = 0;
};

// What decides the coverage of one fill on an image surface: the outline, the full user-to-device
// transform, the flattening tolerance, the anti-aliasing, the clip and the surface's size. Two
// fills with equal keys get equal coverage.
struct CoverageMaskKey {
    std::shared_ptr<const Geometry::Path> Outline;
    cairo_matrix_t Matrix;
    double Tolerance;
    cairo_antialias_t Antialias;
    std::int32_t SurfaceWidth;
    std::int32_t SurfaceHeight;
    // Shared by the fills of one draw.
    std::shared_ptr<const CoverageClip> Clip;

    // Bit for bit: a fill is only reused for exactly the same numbers.
    friend bool operator==(const CoverageMaskKey& a, const CoverageMaskKey& b) noexcept;
};

// The A8 coverage of one fill over a pixel box of the device, as Cairo's fill into a clear A8
// surface leaves it: Left and Top are the device pixel of the first byte.
struct CoverageMask {
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Stride = 0;
    std::vector<std::uint8_t> Coverage;
};

// Least recently used masks leave first once the byte bound is reached. A rendering session owns
// one and hands it to the draws that should reuse masks. Safe to share between threads; a mask
// handed out stays valid after it has left the store.
class CoverageMaskCache {
public:
    // The sightings of SeenBefore are forgotten all at once beyond maxSightings.
    CoverageMaskCache(std::size_t maxBytes, std::size_t maxSightings);

    CoverageMaskCache(const CoverageMaskCache&) = delete;
    CoverageMaskCache& operator=(const CoverageMaskCache&) = delete;

    std::shared_ptr<const CoverageMask> Find(const CoverageMaskKey& key);
    // Notes a fill that found no mask and tells whether the same key was noted before: a mask costs
    // more to make than one plain fill, so it is made only for a fill seen a second time.
    bool SeenBefore(const CoverageMaskKey& key);
    // Keeps the mask under the key, unless it alone is larger than the byte bound.
    void Insert(CoverageMaskKey key, std::shared_ptr<const CoverageMask> mask);

    std::size_t Entries() const;
    std::size_t Bytes() const;
    std::size_t BudgetBytes() const noexcept;

private:
    struct KeyHash {
        std::size_t operator()(const CoverageMaskKey& key) const noexcept;
    };

    Core::ByteBoundedCache<CoverageMask, CoverageMaskKey, KeyHash> masks_;
    const std::size_t maxSightings_;
    std::mutex sightingsMutex_;
    // Hashes of keys noted by SeenBefore; forgotten all at once when full. A colliding hash only
    // makes a mask one sighting early.
    std::unordered_set<std::size_t> sightings_;
};

}
