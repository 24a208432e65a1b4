// Which labels land on which page: copies, collation, a chosen subset, odd or even pages, reverse.
#include "print/sheets/PrintPageLayout.h"

#include "core/services/TamselError.h"
#include "core/text/CultureNumbers.h"

#include <algorithm>
#include <iterator>

namespace Orvane::Print {

namespace {

// Turns a label count and the print choices into pages of label indices. Control runs once through
// fixed steps: ChosenIndices picks the valid indices, Arrange checks the total, Repeated expands
// the copies, and the sequence is cut into pages that KeptByParity filters before an optional
// reversal. The order matters, since the total must be checked before anything is expanded, and
// parity counts pages in the order before reversal.
std::vector<std::int32_t> ChosenIndices(std::int32_t count, const std::optional<std::vector<std::int32_t>>& order)
{
    std::vector<std::int32_t> indices;
    if (!order) {
        for (std::int32_t index = 0; index < count; ++index) {
            indices.push_back(index);
        }
        return indices;
    }
    // An order that is present but empty yields no labels and so no pages, unlike an absent one,
    // which takes them all. With count 3, the order 2, 5, 2, -1 becomes 2, 2.
    std::copy_if(order->begin(), order->end(), std::back_inserter(indices),
        [count](std::int32_t index) { return index >= 0 && index < count; });
    return indices;
}

// For indices 0, 1 and two copies the result is 0, 1, 0, 1 collated and 0, 0, 1, 1 otherwise. The
// copies must not be negative, because they are cast to an unsigned size.
std::vector<std::int32_t> Repeated(const std::vector<std::int32_t>& indices, std::int32_t copies, bool collate)
{
    std::vector<std::int32_t> sequence;
    sequence.reserve(indices.size() * static_cast<std::size_t>(copies));
    if (collate) {
        for (std::int32_t copy = 0; copy < copies; ++copy) {
            sequence.insert(sequence.end(), indices.begin(), indices.end());
        }
        return sequence;
    }
    for (const std::int32_t index : indices) {
        sequence.insert(sequence.end(), static_cast<std::size_t>(copies), index);
    }
    return sequence;
}

// The first page is position 0, so "odd" (first, third, …) keeps the even positions.
bool KeptByParity(std::size_t position, std::string_view parity)
{
    if (parity == "odd") {
        return position % 2 == 0;
    }
    if (parity == "even") {
        return position % 2 == 1;
    }
    return true;
}

}

std::vector<PrintPageLayout::Page> PrintPageLayout::Arrange(std::int32_t count,
    const std::optional<std::vector<std::int32_t>>& order, std::int32_t copies, bool collate, std::int32_t perPage,
    std::string_view parity, bool reverse)
{
    const std::vector<std::int32_t> indices = ChosenIndices(count, order);
    // Raised to 1 before the product and before Repeated, which relies on it.
    copies = std::max(copies, 1);
    const std::int64_t total = static_cast<std::int64_t>(indices.size()) * copies;
    if (total > MaxLabels) {
        throw Tamsel::InvalidDataError(TooMany(total));
    }
    const std::vector<std::int32_t> sequence = Repeated(indices, copies, collate);

    const auto pageSize = static_cast<std::size_t>(std::max(perPage, 1));
    std::vector<Page> pages;
    // The position advances for skipped pages too, so parity refers to the whole print. Five
    // labels at two per page give pages of 2, 2 and 1, and "odd" keeps the first and the third.
    for (std::size_t start = 0, position = 0; start < sequence.size(); start += pageSize, ++position) {
        if (KeptByParity(position, parity)) {
            const std::size_t end = std::min(start + pageSize, sequence.size());
            pages.emplace_back(sequence.begin() + static_cast<std::ptrdiff_t>(start),
                sequence.begin() + static_cast<std::ptrdiff_t>(end));
        }
    }
    // Only the page order turns round; labels within a page keep theirs. Of four pages, "odd" with
    // reverse gives the third, then the first; reversing before the filter would give the fourth
    // and the second.
    if (reverse) {
        std::reverse(pages.begin(), pages.end());
    }
    return pages;
}

std::string PrintPageLayout::TooMany(std::int64_t total)
{
    return "Слишком много этикеток: " + Core::CultureNumbers::Grouped(total) + ". За одну печать — не больше "
        + Core::CultureNumbers::Grouped(MaxLabels) + ". Уменьшите количество.";
}

}
