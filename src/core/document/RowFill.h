// A label document filled from one row of a data table, as its printed label shows that row: every
// column field the document uses, and every element bound to a column through "dataColumnBindings".
#pragma once

#include "core/document/DocumentFields.h"
#include "core/json/JsonFwd.h"

#include <optional>
#include <span>
#include <string>

namespace Orvane::Core {

class RowFill {
public:
    using DocumentPtr = DocumentFields::DocumentPtr;

    // The user's text naming the first field or binding whose column the headers lack (compared
    // exactly): "Нет столбца «SKU»." for a field, "Нет столбца «EAN» для объекта «EAN-13»." for a
    // bound element; none when the table can fill them all.
    static std::optional<std::string> Unfilled(const Json& document, std::span<const std::string> headers);

    // The document with its used column fields replaced by the row's cells and each bound element's
    // text or barcode value set to its cell (empty past a short row). Cells are sealed, so a brace in
    // the data never forms a token. Fails with InvalidDataError carrying Unfilled's text.
    static DocumentPtr Fill(const DocumentPtr& document, std::span<const std::string> headers,
        std::span<const std::string> row);
    // Each bound element whose column the headers have set to its cell (empty past a short row);
    // bindings to other columns are left alone. The very same document when none was set.
    static DocumentPtr FillBound(
        const DocumentPtr& document, std::span<const std::string> headers, std::span<const std::string> row);
};

}
