// The digests of the last few scene bodies, so that a label built again unchanged is not hashed again.
#pragma once

#include "core/budgets/RecentValues.h"
#include "rendering/scene/digest/SceneBody.h"

#include <cstddef>
#include <optional>
#include <string>

namespace Orvane::Rendering {

// A kept body answers for another body only when every member would be written as the same text:
// texts and integers equal, floating values with the same bits, lists the same shared list or
// equal item by item. The digest is a function of that text, so it is the same digest. Kept
// bodies hold their shared lists, which are never changed, so a list seen again by identity still
// holds what was compared. A kept body is counted with the whole of its lists, which it may share
// with scenes still alive; one larger than the byte budget is not kept, so that a huge scene's
// lists are not held after the scene is gone. Safe to use from several threads at once.
class RecentDigests {
public:
    RecentDigests(std::size_t capacity, std::size_t budgetBytes) noexcept
        : entries_(capacity, budgetBytes)
    {
    }

    // The digest of a kept body that writes the same text as `body`, if there is one.
    std::optional<Tamsel::DeferredDigest> Find(const SceneBody& body);
    // Keeps the body's digest, computed or not yet, the oldest kept body making room.
    void Keep(const SceneBody& body, Tamsel::DeferredDigest digest);

    std::size_t Count() const { return entries_.Count(); }
    std::size_t Bytes() const { return entries_.Bytes(); }
    std::size_t BudgetBytes() const noexcept { return entries_.BudgetBytes(); }

private:
    struct Entry {
        SceneBody Body;
        Tamsel::DeferredDigest Digest;
    };

    Core::RecentValues<Entry> entries_;
};

}
