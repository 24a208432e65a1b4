// The tops of a column of rows of different heights, and the row under a height, found by binary
// search.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace Tamsel {

class RowOffsets {
public:
    // n + 1 numbers for n rows: the top of each row and, last, the total height; the gap lies
    // between rows only, so the total has none after the last row (0 for no rows).
    void Index(std::size_t count, const std::function<double(std::size_t)>& heightOf, double gap);

    std::size_t Count() const noexcept { return offsets_.empty() ? 0 : offsets_.size() - 1; }
    double Top(std::size_t index) const { return offsets_[index]; }
    double Total() const noexcept { return offsets_.empty() ? 0 : offsets_.back(); }
    const std::vector<double>& Values() const noexcept { return offsets_; }

    // The row whose top is y, else the last row starting above y, held to the rows; 0 for no rows.
    std::size_t At(double y) const;

private:
    std::vector<double> offsets_;
};

}
