// The CUPS-backed transport, and lingering submissions keyed by queue name, ignoring case, under one lock.
#include "appcore/printing/ZiverPrinterTransports.h"

#include "appcore/printing/QueueNames.h"
#include "appcore/printing/SpoolerRawTransport.h"
#include "core/services/ServiceSlot.h"
#include "platform/spooler/CupsSpooler.h"

#include <map>
#include <memory>
#include <mutex>

namespace Tamsel {
namespace {

// The lingering submissions of one set of program services.
struct Registry {
    std::mutex lock;
    std::map<std::u32string, PendingSubmission> pending;
};

std::shared_ptr<Registry> Lingering()
{
    return Orvane::Core::ServiceSlot<Registry>::Installed();
}

}

std::shared_ptr<SpoolerRawTransport> ZiverPrinterTransports::Create()
{
    return std::make_shared<SpoolerRawTransport>(std::make_shared<Orvane::Platform::CupsSpooler>());
}

void ZiverPrinterTransports::Linger(const std::string& queue, const PendingSubmission& submission)
{
    // The shared pointer is held for the whole call and declared before the guard, so the mutex is
    // unlocked before this reference to its registry is let go.
    const std::shared_ptr<Registry> registry = Lingering();
    const std::u32string key = QueueNameKey(queue);
    std::lock_guard guard(registry->lock);
    const auto found = registry->pending.find(key);
    if (found == registry->pending.end()) {
        registry->pending.emplace(key, submission);
    } else if (found->second.Finished()) {
        // A finished submission no longer occupies the queue, so it is replaced; combining it with
        // the new one would only let the entry grow.
        found->second = submission;
    } else {
        found->second = PendingSubmission::Both(found->second, submission);
    }
}

std::optional<PendingSubmission> ZiverPrinterTransports::TakeLingering(const std::string& queue)
{
    const std::shared_ptr<Registry> registry = Lingering();
    // The key must come from the same function as in Linger, or an entry stored under another
    // letter case of the name would not be found.
    const std::u32string key = QueueNameKey(queue);
    std::lock_guard guard(registry->lock);
    const auto found = registry->pending.find(key);
    if (found == registry->pending.end()) {
        return std::nullopt;
    }
    // Copied out first, because erasing the entry destroys the object that found refers to.
    PendingSubmission submission = found->second;
    registry->pending.erase(found);
    // The work may have ended since it was registered; its entry is gone by now, and the caller
    // sees a free queue.
    if (submission.Finished()) {
        return std::nullopt;
    }
    return submission;
}

}
