// One row of a batch: the template filled from the row, and the row's quantity.
#pragma once

#include "data/batch/BatchRequest.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::BatchPrint {

class BatchRules {
public:
    // The row's quantity by the request's mode; a failure of the text names the source row (and
    // the quantity column in mode "column"): "Строка 12, столбец «Кол-во», количество: …".
    static std::int32_t Quantity(const BatchRequest& request, std::int32_t row);

    // The finished document of one row: the template's column fields frozen to the row, each
    // mapped element given its cell (braces of data sealed), a new id, time stamp and title, then
    // checked by the caller's ValidateDocument. Fails with the first fault.
    static Json Generate(const BatchRequest& request, std::int32_t row, const BatchCallbacks& callbacks);

    // What Generate learns from the template and the mapping alone, learnt once for every row of
    // a batch: its checks, and what becomes of each fillable element.
    class Plan {
    public:
        // Fails as Generate fails before it copies the template.
        explicit Plan(const BatchRequest& request);
        Json Generate(std::int32_t row, const BatchCallbacks& callbacks) const;

    private:
        // A fillable element that takes a cell, or where a row fails; the elements that keep
        // their content need no entry.
        struct Fill {
            std::size_t element = 0;
            std::string slot;
            bool barcode = false;
            // The cell's column; none where a row fails.
            std::optional<std::size_t> column;
            // Where a row fails: the bound column the table lacks, or none for an element that
            // has no mapping.
            std::optional<std::string> missingColumn;
        };

        DocumentPtr template_;
        Tamsel::TableData table_;
        std::string name_;
        // In the order of the elements; nothing follows a failure.
        std::vector<Fill> fills_;
    };
};

}
