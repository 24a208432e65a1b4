// Jobs left behind by a crash: codes reserved for a print nobody runs any more are settled, so
// that none of them can be handed out twice.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/codes/store/StoreRecords.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace Tamsel {

std::int32_t HonestCodeStore::Orphans(const std::function<bool(const std::string&)>& isAlive) const
{
    return WithLock([&] {
        auto content = ReadForChange();
        // The predicate looks at files and locks: asked once per job.
        std::map<std::string, bool, std::less<>> alive;
        std::vector<std::pair<const std::string*, Entry*>> orphans;
        for (auto& product : content->Products) {
            for (auto& [key, entry] : product.Codes) {
                if (entry.State != "reserved" || content->Exports.contains(entry.Job)) {
                    continue;
                }
                auto known = alive.find(entry.Job);
                if (known == alive.end()) {
                    known = alive.emplace(entry.Job, isAlive(entry.Job)).first;
                }
                if (!known->second) {
                    orphans.emplace_back(&key, &entry);
                }
            }
        }
        if (orphans.empty()) {
            return std::int32_t {0};
        }
        std::set<std::string, std::less<>> jobs;
        for (const auto& [job, living] : alive) {
            if (!living) {
                jobs.insert(job);
            }
        }

        // Labels up to an attempt's count may have reached the printer; its other codes did not.
        std::vector<ReprintJob> attempted;
        for (const auto& pending : content->PendingPrints) {
            if (pending.Attempted && jobs.contains(pending.Id)) {
                attempted.push_back(pending);
            }
        }
        for (const auto& pending : attempted) {
            SettleAttempt(*content, pending, *pending.Attempted);
        }
        // Nobody can vouch for the rest, so they count as printed and are never handed out again.
        for (auto [key, entry] : orphans) {
            if (entry->State == "reserved") {
                SetState(*content, *key, *entry, "printed");
                entry->Job.clear();
            }
        }
        for (const auto& job : jobs) {
            FinishPhysicalHistory(*content, job);
        }

        const auto printed = std::count_if(orphans.begin(), orphans.end(), [](const auto& orphan) { return orphan.second->State == "printed"; });
        const auto returned = static_cast<std::ptrdiff_t>(orphans.size()) - printed;
        if (printed > 0) {
            Log(*content, "Отправлено на печать: " + std::to_string(printed) + ".");
        }
        if (returned > 0) {
            Log(*content, "Прерванная печать: возвращено марок " + std::to_string(returned));
        }
        Write(content, false);
        return static_cast<std::int32_t>(orphans.size());
    });
}

}
