// The store's file side: the lock, the read with its in-process cache, the write with the
// previous copy, all inside one process-wide monitor.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/StoreReading.h"
#include "appcore/codes/store/StoreRecords.h"
#include "appcore/host/faults/AppFaults.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "documents/paths/PersistenceProbe.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/FolderEntries.h"
#include "platform/system/SystemDescription.h"

#include <set>

namespace Tamsel {

namespace {

// A killed write leaves its staging file; a day is far longer than any write takes.
constexpr std::chrono::hours StagingAge {24};

struct FileLook {
    std::int64_t length = 0;
    std::chrono::system_clock::time_point lastWrite;
    bool sealed = false;
    HonestCodeVault::Tag tag {};

    bool operator==(const FileLook&) const = default;
};

struct ReadCache {
    bool valid = false;
    std::string path;
    std::shared_ptr<HonestCodeStore::Data> content;
    FileLook look;
    // While invalid: the content last moved out to a change, and the file it mirrors is `path` as `look`.
    const HonestCodeStore::Data* handedOver = nullptr;
};

ReadCache& StoreCache()
{
    static ReadCache cache;
    return cache;
}

// Length, time and the seal's tag: a stat and one read of the 38-byte header.
FileLook LookAt(const std::string& path)
{
    const auto generation = HonestCodeVault::Generation(path);
    const auto status = Orvane::Platform::FileSystem::Status(path);
    return {status.Size, status.LastWrite, generation.Sealed, generation.Value};
}

void InvalidateCache()
{
    StoreCache() = {};
}

// Each failure of the retention's file work is recorded once per process, however often it recurs.
void RecordRetentionFailureOnce(const std::exception_ptr& failure)
{
    static std::set<std::string, std::less<>> recorded;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& known) {
        if (recorded.insert(known.what()).second) {
            AppFaults::Remember(failure);
        }
    }
}

}

std::recursive_mutex& HonestCodeStore::Monitor()
{
    static std::recursive_mutex monitor;
    return monitor;
}

std::string HonestCodeStore::DefaultPath()
{
    return Paths::At("runtime/profile/honest-codes.json");
}

HonestCodeStore::HonestCodeStore(std::string path, const Services& services) : path_(std::move(path)), services_(services) {}

CrossProcessLock::Release HonestCodeStore::Lock() const
{
    return CrossProcessLock::Take(path_ + ".lock", BusyMessage, services_.waiting);
}

std::string HonestCodeStore::ComputerName() const
{
    return services_.computerName ? services_.computerName() : Orvane::Platform::SystemDescription::ComputerName();
}

std::shared_ptr<const HonestCodeStore::Data> HonestCodeStore::ReadQuery() const
{
    std::lock_guard monitor(Monitor());
    if (!Orvane::Platform::FileSystem::FileExists(path_)) {
        if (Orvane::Platform::FileSystem::FileExists(Previous())) {
            Damaged();
        }
        return std::make_shared<const Data>();
    }
    const FileLook look = LookAt(path_);
    const ReadCache& cache = StoreCache();
    if (look.sealed && cache.valid && cache.path == path_ && cache.look == look
        && PrintClock::UtcNow() <= cache.content->RetentionDue) {
        return cache.content;
    }
    InvalidateCache();
    auto content = ReadParsing(false);
    if (!StoreCache().valid && look.sealed && !content->RetentionPending) {
        StoreCache() = {true, path_, content, look};
    }
    return content;
}

std::shared_ptr<HonestCodeStore::Data> HonestCodeStore::ReadForChange() const
{
    std::lock_guard monitor(Monitor());
    if (!Orvane::Platform::FileSystem::FileExists(path_)) {
        if (Orvane::Platform::FileSystem::FileExists(Previous())) {
            Damaged();
        }
        return std::make_shared<Data>();
    }
    const FileLook look = LookAt(path_);
    const ReadCache& cache = StoreCache();
    if (look.sealed && cache.valid && cache.path == path_ && cache.look == look
        && PrintClock::UtcNow() <= cache.content->RetentionDue) {
        // Copying and later freeing a large store costs more than its write: with no reader
        // holding the cached content it is moved out, and the write that follows caches it again.
        // A new object, so that answers kept on the cached one are not taken for it.
        if (cache.content.use_count() == 1) {
            auto content = std::make_shared<Data>(std::move(*cache.content));
            StoreCache() = {false, path_, nullptr, look, content.get()};
            return content;
        }
        return std::make_shared<Data>(*cache.content);
    }
    InvalidateCache();
    auto content = ReadParsing(true);
    InvalidateCache();
    return content;
}

void HonestCodeStore::KeepUnchanged(std::shared_ptr<Data> content) const
{
    std::lock_guard monitor(Monitor());
    ReadCache& cache = StoreCache();
    if (!cache.valid && cache.handedOver == content.get() && cache.path == path_ && LookAt(path_) == cache.look) {
        cache = {true, path_, std::move(content), cache.look};
    }
}

std::shared_ptr<HonestCodeStore::Data> HonestCodeStore::ReadParsing(bool forChange) const
{
    Parsed parsed = Parse();
    bool changed = false;
    try {
        changed = ApplyRetention(*parsed.content, parsed.noRetention);
    } catch (const StoreRetentionFailure& failure) {
        // The content goes on as parsed; the next parsing read tries the retention again.
        RecordRetentionFailureOnce(failure.cause);
        parsed.content->RetentionPending = true;
    }
    if (parsed.rewrite || changed) {
        Write(parsed.content, changed);
        if (forChange) {
            InvalidateCache();
        }
    }
    return parsed.content;
}

void HonestCodeStore::Write(std::shared_ptr<Data> content, bool purge) const
{
    const std::string text = DocumentText(*content);
    WriteDocument(std::move(content), text, purge);
}

void HonestCodeStore::WriteDocument(std::shared_ptr<Data> content, const std::string& text, bool purge) const
{
    std::lock_guard monitor(Monitor());
    Orvane::Platform::FolderCreation::CreateMissingChain(path_.substr(0, path_.find_last_of('/')));
    if (!purge && Orvane::Platform::FileSystem::FileExists(path_)) {
        KeepPrevious();
    }
    InvalidateCache();
    PersistenceProbe::At("codes.seal", path_);
    const auto bytes = services_.vault.Seal(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    if (purge) {
        Paths::Atomic(Previous(), bytes, FileLimit);
        Paths::NoLinks(Previous() + ".copy");
        Orvane::Platform::FileSystem::Remove(Previous() + ".copy");
    }
    PersistenceProbe::At("codes.replace", path_);
    Paths::Atomic(path_, bytes, FileLimit);
    FileLook look = LookAt(path_);
    if (look.sealed) {
        StoreCache() = {true, path_, std::move(content), look};
    }
    RemoveOldStaging();
}

void HonestCodeStore::KeepPrevious() const
{
    const std::string previous = Previous();
    Paths::NoLinks(previous);
    if (Orvane::Platform::FileSystem::Status(path_).Size > FileLimit) {
        throw InvalidDataError("Файл кодов больше 160 МиБ: " + path_
            + ". Сохраните файл и обратитесь в поддержку для восстановления списка кодов.");
    }
    if (HonestCodeVault::Generation(path_).Sealed) {
        // Every write replaces the store by a rename, never in place, so a second name keeps the
        // sealed bytes as they are without copying 100 MB: the copy is that name, moved onto
        // the previous copy in one step.
        const std::string copy = previous + ".copy";
        Paths::NoLinks(copy);
        Orvane::Platform::FileSystem::Remove(copy);
        PersistenceProbe::At("codes.previous-copy", copy);
        Orvane::Platform::FileSystem::HardLink(path_, copy);
        PersistenceProbe::At("codes.previous", previous);
        Paths::Replace(copy, previous, {});
        return;
    }
    auto tooLarge = [this] {
        return std::make_exception_ptr(InvalidDataError("Файл кодов больше 160 МиБ: " + path_
            + ". Сохраните файл и обратитесь в поддержку для восстановления списка кодов."));
    };
    const auto bytes = Paths::ReadBounded(path_, FileLimit, tooLarge, tooLarge, {}, false);
    PersistenceProbe::At("codes.previous", previous);
    Paths::Atomic(previous, services_.vault.Seal(*bytes), FileLimit);
}

void HonestCodeStore::RemoveOldStaging() const
{
    const std::string folder = path_.substr(0, path_.find_last_of('/'));
    const auto now = std::chrono::system_clock::now();
    for (const auto& name : Orvane::Platform::FolderEntries::Names(folder)) {
        if (!Paths::StagingName(name)) {
            continue;
        }
        const std::string path = folder + "/" + name;
        const auto file = Orvane::Platform::FolderEntries::File(path);
        if (file && now - file->LastWrite > StagingAge) {
            try {
                Orvane::Platform::FileSystem::Remove(path);
            } catch (const Orvane::Platform::IoError&) {
                // Another program's file or one still in use: tried again after the next write.
            }
        }
    }
}

void HonestCodeStore::MaintainRetention() const
{
    if (!Orvane::Platform::FileSystem::FileExists(path_)) {
        return;
    }
    WithLock([this] { ReadQuery(); });
}

}
