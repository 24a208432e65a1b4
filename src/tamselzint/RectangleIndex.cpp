// Counting, budget and filling of the rectangle index.
#include "RectangleIndex.h"

#include <zint.h>

#include <new>

namespace TamselZint {

// Walks the linked list twice, first to count within the budget and then to store borrowed
// pointers, which stay valid only as long as the list does.
RectangleIndex::Outcome RectangleIndex::Build(const zint_vector_rect* first) noexcept
{
    count_ = 0;
    for (const zint_vector_rect* rect = first; rect; rect = rect->next) {
        if (count_ == kBudget) {
            count_ = kBudget + 1;
            return Outcome::OverBudget;
        }
        ++count_;
    }
    // An empty list counts as built without an array.
    if (count_ == 0)
        return Outcome::Built;

    entries_.reset(new (std::nothrow) const zint_vector_rect*[static_cast<std::size_t>(count_)]);
    if (!entries_)
        return Outcome::AllocationFailed;
    std::int32_t i = 0;
    for (const zint_vector_rect* rect = first; rect; rect = rect->next)
        entries_[static_cast<std::size_t>(i++)] = rect;
    return Outcome::Built;
}

const zint_vector_rect* RectangleIndex::At(std::int32_t i) const noexcept
{
    // A failed build can leave a non-zero count without entries, so the range test alone would not
    // do.
    if (!entries_ || i < 0 || i >= count_)
        return nullptr;
    return entries_[static_cast<std::size_t>(i)];
}

}
