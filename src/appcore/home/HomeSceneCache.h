// The scenes the home window built for its previews, kept per document path and checked against
// the file's contents.
#pragma once

#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

struct HomePreviewResult;

// UI thread only, no lock: the preview worker reads and builds, and hands its results back to the
// owner's thread, which alone touches the map. Paths are compared exactly, as Linux names files.
// The cache owns each entry's scene and disposes it exactly once: when the entry is replaced,
// evicted, pruned or the cache is disposed.
class HomeSceneCache {
public:
    static constexpr std::size_t MaxEntries = 12;
    // Estimated memory of all entries together, and the most one scene may take to be kept.
    static constexpr std::int64_t MaxBytes = 67'108'864;

    // The cached scene of a path, for the worker to draw instead of building again when the file
    // still has the hash.
    struct Known {
        std::string Hash;
        // A handle of the caller's own.
        std::unique_ptr<Tamsel::Scene> Scene;
    };

    HomeSceneCache() = default;
    HomeSceneCache(const HomeSceneCache&) = delete;
    HomeSceneCache& operator=(const HomeSceneCache&) = delete;
    // Disposes every cached scene.
    ~HomeSceneCache();

    // 256 plus four bytes a character of path data per path, 128 per glyph record, four bytes a
    // pixel per picture; saturates at the largest 64-bit value instead of overflowing, which is
    // above every budget.
    static std::int64_t EstimateBytes(const Scene& scene);

    // The path's entry with a retained copy of its scene; none when there is no entry.
    std::optional<Known> Lookup(const std::string& path) const;

    // Takes what the worker found. A new scene replaces the path's entry of another hash (disposing
    // it) and is kept unless it alone exceeds MaxBytes; older entries are evicted first to stay
    // within MaxEntries and MaxBytes. A read that gave another hash and then failed still removes
    // the old entry. The result's scene is always taken: kept, or disposed here. Nothing else of
    // the result is touched.
    void Settle(HomePreviewResult& result);

    // Disposes and removes every entry whose path is not among these.
    void RetainPaths(const std::vector<std::string>& paths);
    // Disposes every cached scene and empties the map.
    void Dispose() noexcept;

    std::size_t Count() const noexcept { return entries_.size(); }
    std::int64_t TotalBytes() const noexcept { return totalBytes_; }
    bool Holds(const std::string& path) const { return entries_.contains(path); }

private:
    struct Entry {
        std::string Hash;
        std::unique_ptr<Tamsel::Scene> Scene;
        std::int64_t Bytes = 0;
        // When it was added: the oldest goes first.
        std::uint64_t Order = 0;
    };

    void Remove(std::map<std::string, Entry>::iterator entry) noexcept;
    void EvictOldest() noexcept;
    void Adopt(const std::string& path, const std::string& hash, std::unique_ptr<Scene> scene);

    std::map<std::string, Entry> entries_;
    std::int64_t totalBytes_ = 0;
    std::uint64_t added_ = 0;
};

}
