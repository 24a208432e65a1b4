// The row each joined table gives one row, and the variant they describe together.
#include "data/joins/MatchRow.h"

#include <algorithm>

namespace Tamsel::Joins {
namespace {

// Matches one main-table row against the planned joins in repeated passes. Each matched row adds
// to the merged variant, so a join with two candidates in one pass can have exactly one in the
// next. ClaimedRows later reads the finished RowMatch.
bool HasRow(const MatchedRows& rows, std::int32_t table)
{
    return table >= 0 && static_cast<std::size_t>(table) < rows.size() && rows[static_cast<std::size_t>(table)] != nullptr;
}

}

RowMatch MatchRow(std::vector<PriceJoin>& joins, const TableData::Row& row, Variant variant)
{
    RowMatch match{.Rows = MatchedRows(joins.size() + 1, nullptr), .Merged = std::move(variant),
        .Candidates = std::vector<std::optional<CandidateRows>>(joins.size() + 1)};
    match.Rows[0] = &row;
    for (bool matched = true; matched;) {
        matched = false;
        for (PriceJoin& join : joins) {
            // A join waits until the tables giving its key and supplier have rows; source 0, the
            // given row, is always there.
            if (HasRow(match.Rows, join.Number) || !HasRow(match.Rows, join.KeyField.Source)
                || !HasRow(match.Rows, join.SupplierSource)) {
                continue;
            }
            const CandidateRows candidates = join.Candidates(match.Rows, match.Merged);
            if (candidates.size() != 1) {
                match.Candidates[static_cast<std::size_t>(join.Number)] = candidates;
                continue;
            }
            // Rows and variant change only with a match: the candidates found before it no longer hold.
            std::fill(match.Candidates.begin(), match.Candidates.end(), std::nullopt);
            const std::int32_t found = *candidates.begin();
            match.Rows[static_cast<std::size_t>(join.Number)] = &join.RowAt(found);
            const Variant& read = join.RowVariant(found);
            // With an equal barcode the row's name replaces the one already merged, even one from
            // an earlier match.
            if (!match.Merged.Barcode.empty() && match.Merged.Barcode == read.Barcode && !read.Name.empty()) {
                match.Merged.Name = read.Name;
            }
            FillIn(match.Merged, read);
            matched = true;
        }
    }
    return match;
}

ClaimedRows::ClaimedRows(PriceJoin& join, const RowMatch& match)
{
    const TableData::Row* matched = match.Rows[static_cast<std::size_t>(join.Number)];
    if (matched != nullptr) {
        rows_[count_++] = matched;
        return;
    }
    const std::optional<CandidateRows>& found = match.Candidates[static_cast<std::size_t>(join.Number)];
    // A join still waiting for a source row was never looked up, so that happens here with the
    // final variant. CandidateRows holds two at most, which is what rows_ has room for.
    for (std::int32_t index : found ? *found : join.Candidates(match.Rows, match.Merged)) {
        rows_[count_++] = &join.RowAt(index);
    }
}

}
