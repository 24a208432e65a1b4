// The row each joined table gives one row, and the variant they describe together.
#pragma once

#include "data/TableData.h"
#include "data/joins/JoinField.h"
#include "data/joins/PriceJoin.h"
#include "data/joins/Variant.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace Tamsel::Joins {

struct RowMatch {
    // Entry 0 the given row, entry n the n-th join's row or null.
    MatchedRows Rows;
    // The given variant filled from every matched row.
    Variant Merged;
    // Per join number, the rows that fit an unmatched join as of the final rows and variant, where
    // they were looked up since the last match.
    std::vector<std::optional<CandidateRows>> Candidates;
};

// Passes over the joins until one matches nothing more; a join matches when exactly one row fits.
RowMatch MatchRow(std::vector<PriceJoin>& joins, const TableData::Row& row, Variant variant);

// The rows of a join whose barcodes a matched row claims: the join's row, else the rows that fit (at most
// two), taken from the match where it holds them.
class ClaimedRows {
public:
    ClaimedRows(PriceJoin& join, const RowMatch& match);
    const TableData::Row* const* begin() const noexcept { return rows_.data(); }
    const TableData::Row* const* end() const noexcept { return rows_.data() + count_; }

private:
    std::array<const TableData::Row*, 2> rows_{};
    std::size_t count_ = 0;
};

}
