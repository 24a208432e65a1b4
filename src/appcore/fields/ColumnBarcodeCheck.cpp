// Whether a table column can feed a barcode.
#include "appcore/fields/ColumnBarcodeCheck.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/BarcodeRules.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <stdexcept>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

// Returns the plain reason when the value does not encode, and nothing when it does, so an empty
// result means success.
std::optional<std::string> FailureOf(const ColumnBarcodeCheck::Encode& encode, const Json& barcode)
{
    try {
        encode(barcode);
        return std::nullopt;
    } catch (const TamselError& failure) {
        return TamselError::PlainReason(failure);
    } catch (const InvalidDataError& failure) {
        return TamselError::PlainReason(failure);
    } catch (const std::invalid_argument& failure) {
        return TamselError::PlainReason(failure);
    }
}

}

ColumnBarcodeCheck::Outcome ColumnBarcodeCheck::Test(
    const Json& barcode, const TableData& table, std::string_view column, const Encode& encode)
{
    Outcome outcome;
    const auto& columns = table.Columns();
    const auto found = std::find(columns.begin(), columns.end(), column);
    if (found == columns.end()) {
        // Both members stay empty, as they do for a table without rows; RefusalText then gives no
        // reason.
        return outcome;
    }
    const auto index = static_cast<std::size_t>(found - columns.begin());
    const auto& rows = table.Rows();
    const std::size_t tested = std::min(rows.size(), RowLimit);
    // One copy serves all rows, with only its value replaced each time; the caller's barcode stays
    // unchanged.
    Json attempt = barcode;
    for (std::size_t row = 0; row < tested; ++row) {
        // Rows may be shorter than the column list, so the index is checked against each row
        // before it is read.
        const std::string cell = index < rows[row].size() ? rows[row][index] : std::string();
        attempt["barcodeValue"] = cell;
        std::optional<std::string> failure = FailureOf(encode, attempt);
        // The first success ends the search, but a failure noted earlier stays in the outcome. If
        // row 1 fails and row 2 encodes, EncodingCell holds row 2's cell and FirstFailure begins
        // "строка 1: ". Judge the column by EncodingCell, not by FirstFailure.
        if (!failure) {
            outcome.EncodingCell = cell;
            return outcome;
        }
        // Later failures are dropped: the refusal names the first bad row, counted from 1 for the
        // user.
        if (!outcome.FirstFailure) {
            outcome.FirstFailure = "строка " + std::to_string(row + 1) + ": " + *failure;
        }
    }
    return outcome;
}

ColumnBarcodeCheck::Encode ColumnBarcodeCheck::ShownEncoding()
{
    // The encoding's result is discarded; only whether it throws matters to Test.
    return [](const Json& barcode) { Orvane::Barcode::BarcodeRules::Encode(BarcodePolicy::Shown(barcode)); };
}

std::string ColumnBarcodeCheck::RefusalText(std::string_view column, std::string_view kindTitle, const Outcome& outcome)
{
    std::string text = "Столбец «" + std::string(column) + "» не подходит для «" + std::string(kindTitle) + "»";
    return outcome.FirstFailure ? text + " (" + *outcome.FirstFailure + ")." : text + ".";
}

}
