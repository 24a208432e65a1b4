// The offsets table of the recycled rows.
#include "toolkit/rows/RowOffsets.h"

#include <algorithm>

namespace Tamsel {

void RowOffsets::Index(std::size_t count, const std::function<double(std::size_t)>& heightOf, double gap)
{
    offsets_.assign(count + 1, 0.0);
    for (std::size_t index = 0; index < count; ++index) {
        offsets_[index + 1] = offsets_[index] + heightOf(index) + gap;
    }
    if (count > 0) {
        offsets_[count] -= gap;
    }
}

std::size_t RowOffsets::At(double y) const
{
    const std::size_t count = Count();
    if (count == 0) {
        return 0;
    }
    // The first offset above y, less one: an exact hit gives its own index.
    const auto above = std::upper_bound(offsets_.begin(), offsets_.end(), y);
    const std::ptrdiff_t index = (above - offsets_.begin()) - 1;
    return static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(count) - 1));
}

}
