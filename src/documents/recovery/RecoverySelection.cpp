// Which open tabs one recovery generation holds when not all of them fit its limits.
#include "documents/recovery/RecoverySelection.h"

#include "core/json/Json.h"
#include "documents/recovery/RecoveryFolder.h"

#include <algorithm>
#include <cstdint>

namespace Tamsel::RecoverySelection {

namespace {

// 0 for the active tab, 1 for a dirty one, 2 for the rest.
int Rank(const RecoveryWorkspace& workspace, const std::optional<std::string>& active)
{
    // The active tab comes first even when it is clean. With no active identifier the dirty flag
    // alone decides.
    if (active && workspace.Id == *active) {
        return 0;
    }
    return workspace.Document.Dirty() ? 1 : 2;
}

}

// Sorts positions instead of the tabs themselves, so that tabs can be picked by rank and still be
// returned in the given order.
std::vector<Chosen> Within(const std::vector<const RecoveryWorkspace*>& workspaces, const std::optional<std::string>& active)
{
    std::vector<Chosen> all;
    all.reserve(workspaces.size());
    for (const RecoveryWorkspace* workspace : workspaces) {
        // Each tab is turned into text once, even one that is then left out. The write later
        // hashes and stores this same text.
        all.push_back({workspace, Orvane::Core::CompactText(workspace->Document.Current())});
    }
    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // With a clean, a dirty and the active tab given in that order, the positions become 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return Rank(*all[a].workspace, active) < Rank(*all[b].workspace, active);
    });
    std::vector<bool> taken(all.size(), false);
    std::size_t count = 0;
    std::int64_t total = 0;
    for (const std::size_t i : order) {
        const auto size = static_cast<std::int64_t>(all[i].bytes.size());
        // There is no break on a tab that does not fit: with texts of 100, 40 and 20 MiB the
        // second is skipped and the third taken, 120 MiB in all.
        if (count < RecoveryFolder::SessionLimit && total + size <= RecoveryFolder::GenerationLimit) {
            taken[i] = true;
            ++count;
            total += size;
        }
    }
    std::vector<Chosen> chosen;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (taken[i]) {
            // The text is moved, but the workspace pointer still refers to the caller's object,
            // which must outlive the result.
            chosen.push_back(std::move(all[i]));
        }
    }
    return chosen;
}

}
