// Lingering submissions keyed by queue name, ignoring case, under one lock.
#include "appcore/printing/ZiverPrinterTransports.h"

#include "core/Utf16.h"

#include <unicode/uchar.h>

#include <map>
#include <mutex>

namespace Tamsel {
namespace {

// Simple case folding of each character gives the ordinal-ignoring-case key; full folding would
// let "ß" and "ss" name the same queue.
std::u32string QueueKey(const std::string& queue)
{
    std::u32string key = Orvane::Core::Utf16::CodePoints(queue);
    for (char32_t& c : key) {
        c = static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    }
    return key;
}

struct Registry {
    std::mutex lock;
    std::map<std::u32string, PendingSubmission> pending;
};

Registry& Lingering()
{
    static Registry registry;
    return registry;
}

}

void ZiverPrinterTransports::Linger(const std::string& queue, const PendingSubmission& submission)
{
    Registry& registry = Lingering();
    const std::u32string key = QueueKey(queue);
    std::lock_guard guard(registry.lock);
    const auto found = registry.pending.find(key);
    if (found == registry.pending.end()) {
        registry.pending.emplace(key, submission);
    } else if (found->second.Finished()) {
        found->second = submission;
    } else {
        found->second = PendingSubmission::Both(found->second, submission);
    }
}

std::optional<PendingSubmission> ZiverPrinterTransports::TakeLingering(const std::string& queue)
{
    Registry& registry = Lingering();
    const std::u32string key = QueueKey(queue);
    std::lock_guard guard(registry.lock);
    const auto found = registry.pending.find(key);
    if (found == registry.pending.end()) {
        return std::nullopt;
    }
    PendingSubmission submission = found->second;
    registry.pending.erase(found);
    if (submission.Finished()) {
        return std::nullopt;
    }
    return submission;
}

}
