/*
 * Keeps built scenes in a map by path, under a limit on their number and another on their
 * estimated bytes. A settled result leaves an entry of the same hash alone; otherwise the stale
 * entry goes and the new scene is adopted once the oldest entries have made room. Age is the order
 * of adding, so a lookup does not prolong an entry's life. Removals pass through one method, which
 * keeps totalBytes_ equal to the sum of the entries' Bytes that the budget check relies on.
 */
#include "appcore/home/HomeSceneCache.h"

#include "appcore/home/HomePreviewBuild.h"

#include <algorithm>
#include <limits>
#include <set>

namespace Tamsel {
namespace {

constexpr std::int64_t HomeSceneGlyphBytes = 128;

std::int64_t SaturatingHomeSceneSum(std::int64_t a, std::int64_t b) noexcept
{
    // Compared before adding, because signed overflow is undefined; b must not be negative, or max
    // - b would itself overflow.
    return a > std::numeric_limits<std::int64_t>::max() - b ? std::numeric_limits<std::int64_t>::max() : a + b;
}

}

HomeSceneCache::~HomeSceneCache()
{
    Dispose();
}

std::int64_t HomeSceneCache::EstimateBytes(const Scene& scene)
{
    std::int64_t bytes = 0;
    for (const ScenePath& path : *scene.Paths()) {
        bytes = SaturatingHomeSceneSum(bytes, path.HeldBytes());
    }
    const auto glyphs = static_cast<std::int64_t>(scene.Glyphs()->size());
    bytes = SaturatingHomeSceneSum(bytes,
        glyphs > std::numeric_limits<std::int64_t>::max() / HomeSceneGlyphBytes ? std::numeric_limits<std::int64_t>::max()
                                                                              : glyphs * HomeSceneGlyphBytes);
    for (const SceneImage& image : scene.Images()) {
        bytes = SaturatingHomeSceneSum(bytes, image.Asset->DecodedBytes());
    }
    return bytes;
}

std::optional<HomeSceneCache::Known> HomeSceneCache::Lookup(const std::string& path) const
{
    const auto found = entries_.find(path);
    if (found == entries_.end()) {
        return std::nullopt;
    }
    return Known{found->second.Hash, found->second.Scene->Retain()};
}

void HomeSceneCache::Settle(HomePreviewResult& result)
{
    // Taken before the first return, so a scene that is not kept is destroyed on leaving,
    // whichever branch ends the call.
    std::unique_ptr<Scene> built = std::move(result.Built);
    if (!result.Hash) {
        return;
    }
    const auto found = entries_.find(result.Path);
    if (found != entries_.end() && found->second.Hash == *result.Hash) {
        // Another request for the same contents was settled first; its scene serves.
        return;
    }
    if (found != entries_.end()) {
        Remove(found);
    }
    if (built) {
        Adopt(result.Path, *result.Hash, std::move(built));
    }
}

void HomeSceneCache::Adopt(const std::string& path, const std::string& hash, std::unique_ptr<Scene> scene)
{
    const std::int64_t bytes = EstimateBytes(*scene);
    if (bytes > MaxBytes) {
        return;
    }
    // With 60,000,000 bytes held, a scene of 10,000,000 passes 67,108,864 and the oldest goes. The
    // loop ends at the latest on an empty map, where the total is 0 and the scene fits alone.
    while (!entries_.empty() && (entries_.size() >= MaxEntries || totalBytes_ + bytes > MaxBytes)) {
        EvictOldest();
    }
    // emplace would not replace an existing entry; Settle has already removed the path's old one.
    entries_.emplace(path, Entry{hash, std::move(scene), bytes, ++added_});
    totalBytes_ += bytes;
}

void HomeSceneCache::RetainPaths(const std::vector<std::string>& paths)
{
    const std::set<std::string> kept(paths.begin(), paths.end());
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        // Taken before the removal, which invalidates the erased iterator alone.
        const auto next = std::next(entry);
        if (!kept.contains(entry->first)) {
            Remove(entry);
        }
        entry = next;
    }
}

void HomeSceneCache::Dispose() noexcept
{
    while (!entries_.empty()) {
        Remove(entries_.begin());
    }
}

void HomeSceneCache::Remove(std::map<std::string, Entry>::iterator entry) noexcept
{
    totalBytes_ -= entry->second.Bytes;
    entry->second.Scene->Dispose();
    entries_.erase(entry);
}

void HomeSceneCache::EvictOldest() noexcept
{
    // The map must not be empty, or end() would be removed; Adopt checks that first.
    Remove(std::min_element(entries_.begin(), entries_.end(),
        [](const auto& a, const auto& b) { return a.second.Order < b.second.Order; }));
}

}
