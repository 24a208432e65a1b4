// Whether a table column can feed a barcode: the column's values tried on the barcode, in row
// order, until one encodes, and the refusal that names the first row that did not.
#pragma once

#include "core/json/JsonFwd.h"
#include "data/TableData.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

class ColumnBarcodeCheck {
public:
    // Enough rows to find a good value in a column that starts with a few bad ones, few enough
    // that a drop onto a barcode stays quick.
    static constexpr std::size_t RowLimit = 2000;

    // Encodes a barcode element as the label would show it; fails as the barcode rules do.
    using Encode = std::function<void(const Orvane::Core::Json& barcode)>;

    struct Outcome {
        // The cell of the first row whose value encodes; none when no tested row did.
        std::optional<std::string> EncodingCell;
        // "строка " + row counted from 1 + ": " + the plain reason, of the first row that failed.
        std::optional<std::string> FirstFailure;
    };

    // The barcode with its value set to each row's cell (empty for a short row) of the column, at
    // most the first RowLimit rows, until one encodes. A TamselError, InvalidDataError or
    // std::invalid_argument counts as a value that does not encode; any other failure passes.
    // A column the table lacks tests no row.
    static Outcome Test(const Orvane::Core::Json& barcode, const TableData& table, std::string_view column,
        const Encode& encode);

    // The barcode rules' encoding of the shown form (field tokens filled from the open label).
    static Encode ShownEncoding();

    // "Столбец «column» не подходит для «title»", then " (first failure)." or ".".
    static std::string RefusalText(std::string_view column, std::string_view kindTitle, const Outcome& outcome);
};

}
