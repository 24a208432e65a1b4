// The re-application queue: requests merged by element id and worked off in one posted pass.
#include "appearance/elements/UiBinding.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiDispatcher.h"

#include <memory>

namespace Tamsel {

// Collects requests to re-apply element styles and works them off together. Queue stores each id
// under a paint or metrics prefix, drops repeats and posts one Flush, which applies each id once
// and then raises the events. Inheritors is separate: it widens a set of ids by their descendants
// in the catalogue.
void InterfaceStyles::Queue(const std::vector<std::string>& ids, bool metrics)
{
    const std::string prefix = metrics ? "m:" : "p:";
    for (const std::string& id : ids) {
        std::string entry = prefix + id;
        if (pendingSet_.insert(entry).second) {
            pending_.push_back(std::move(entry));
        }
    }
    if (!flushPosted_) {
        flushPosted_ = true;
        // After the current work and layout, ahead of input: the pass runs before the next paint.
        dispatcher_.Post(UiPriority::Loaded, [this, alive = Lifetime()] {
            if (!alive.expired()) {
                Flush();
            }
        });
    }
}

void InterfaceStyles::Flush()
{
    if (!flushPosted_) {
        return;
    }
    // Reset and emptied before anything is applied, so a request made during this pass posts a new
    // one.
    flushPosted_ = false;
    const std::vector<std::string> snapshot = std::move(pending_);
    pending_.clear();
    pendingSet_.clear();

    std::set<std::string> metricsSet;
    std::vector<std::string> metricsIds;
    for (const std::string& entry : snapshot) {
        // Metrics are gathered first, so "p:a" followed by "m:a" applies a once, with metrics.
        if (entry.starts_with("m:") && metricsSet.insert(entry.substr(2)).second) {
            metricsIds.push_back(entry.substr(2));
        }
    }
    std::set<std::string> applied;
    for (const std::string& entry : snapshot) {
        std::string id = entry.substr(2);
        if (!applied.insert(id).second) {
            continue;
        }
        if (UiBinding* binding = Find(id)) {
            binding->Apply(metricsSet.contains(id));
        }
    }
    if (!metricsIds.empty()) {
        // Includes ids for which no binding was found.
        MetricsApplied.Raise(metricsIds);
    }
    PaintApplied.Raise();
}

std::set<std::string> InterfaceStyles::Inheritors(const std::vector<std::string>& ids) const
{
    std::set<std::string> found(ids.begin(), ids.end());
    // Repeats until a round adds nothing, because a child may come before its parent in the
    // catalogue. The set only grows, so a loop of parents ends too.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [id, descriptor] : catalogue_) {
            if (descriptor.Parent && found.contains(*descriptor.Parent) && found.insert(id).second) {
                grew = true;
            }
        }
    }
    return found;
}

}
