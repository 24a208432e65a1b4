// The loaded-file lists kept per generation of the store file and of the older list beside it.
#include "appcore/codes/store/LoadedFilesCache.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "platform/files/FileSystem.h"

namespace Tamsel {

namespace {

namespace FileSystem = Orvane::Platform::FileSystem;

}

// Only the store is looked at as sealed, so the older list's look keeps the default tag and is
// told apart by size and write time alone.
LoadedFilesCache::Generation LoadedFilesCache::Now() const
{
    const auto lookAt = [](const std::string& path, bool sealed) -> std::optional<Look> {
        if (FileSystem::Inspect(path) != FileSystem::EntryKind::File) {
            return std::nullopt;
        }
        try {
            const FileSystem::EntryStatus status = FileSystem::Status(path);
            // A sealed store's tag changes with every write, even one within the clock's resolution.
            Look look {.Size = status.Size, .Written = status.LastWrite};
            if (sealed) {
                look.Tag = HonestCodeVault::Generation(path).Value;
            }
            return look;
        } catch (const std::exception&) {
            // Gone between the two looks: no generation to keep anything for.
            return std::nullopt;
        }
    };
    return {lookAt(store_.Path(), true), lookAt(store_.LegacyListPath(), false)};
}

// The caller holds the mutex. The generation is recorded before the caller reads anything, so a
// write that lands during that reading differs from the recorded one, and the next call drops what
// was kept.
void LoadedFilesCache::Follow()
{
    const Generation now = Now();
    // An empty generation_ equals no real one, so the first call always records one.
    if (generation_ != now) {
        generation_ = now;
        files_.reset();
        products_.reset();
        counts_.clear();
    }
}

// The lock is held through the listing, so a second caller waits and then shares the finished
// list. A caller's pointer stays valid after Follow resets files_.
std::shared_ptr<const std::vector<HonestFile>> LoadedFilesCache::Files()
{
    const std::lock_guard hold(mutex_);
    Follow();
    if (!files_) {
        files_ = std::make_shared<const std::vector<HonestFile>>(HonestFiles::WithEarlier(store_));
    }
    return files_;
}

std::vector<HonestFiles::ProductCount> LoadedFilesCache::Counts(const HonestFile& record)
{
    const std::lock_guard hold(mutex_);
    Follow();
    // Only the id is compared: while the generation holds, another record with the same id gets
    // the counts kept for the first.
    const auto kept = counts_.find(record.Id);
    if (kept != counts_.end()) {
        return kept->second;
    }
    auto counts = HonestFiles::Counts(record, store_);
    counts_.emplace(record.Id, counts);
    return counts;
}

std::shared_ptr<const std::vector<HonestProduct>> LoadedFilesCache::Products()
{
    const std::lock_guard hold(mutex_);
    Follow();
    if (!products_) {
        products_ = std::make_shared<const std::vector<HonestProduct>>(store_.Products());
    }
    return products_;
}

}
