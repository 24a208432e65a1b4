// A label's table as every reader sees it, one per main window: the stored table that feeds the
// label, joined with the label's extra tables and without its hidden columns, the row on show,
// and the label filled with a row.
#pragma once

#include "appcore/datapanel/LabelTableInputs.h"
#include "appcore/datapanel/RowCells.h"
#include "appcore/host/faults/ExpectedFailure.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "data/TableData.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Tamsel {

class DataLibrary;

// UI thread only; the library and the records outlive it. Nothing here shows a message.
class LabelTables {
public:
    using Json = Orvane::Core::Json;
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;

    struct Window {
        // The active label's document; none without an open one.
        std::function<DocumentPtr()> ActiveLabel;
        // An extra table's title in join messages: its source card's title.
        std::function<std::string(const Json& entry)> DisplayTitle;
    };

    LabelTables(DataLibrary& library, LabelSourceRecords& sources, HiddenColumnRecords& hidden, Window window);

    // The library's entries in index order; empty when its index cannot be read.
    std::vector<Json> Library();
    // The entry of the label's main table; none without a document, a record or a main table, or
    // when the library no longer has it.
    std::optional<Json> ChosenSource(const Json* document, const std::vector<Json>& entries);
    // The entry's table with the label's extras joined and hidden columns dropped; none when a
    // stored file cannot be read. Extras apply only when the entry is the label's main table; with
    // no document given, the active label's. A repeated call with nothing changed gives the very
    // same table. Failures reading the label's records pass to the caller.
    std::optional<TableData> ReadTable(const Json& entry, const Json* document = nullptr);
    // The entry's digest and each extra's "+id" and digest, for the active label: equal strings,
    // equal stored data.
    std::string JoinedVersion(const Json& entry);
    // The joined column name -> id of the extra table it came from, for the last table read anew.
    const std::map<std::string, std::string>& JoinedColumnSources() const noexcept { return columnSources_; }

    // The remembered row of the label clamped to the table; 0 without rows.
    std::int32_t CurrentRow(const Json* document, const TableData& table) const;
    // The row steppers and the data notes move the label's row; the value is kept unclamped.
    void SetCurrentRow(const std::string& documentId, std::int32_t row);

    // Each distinct column name (its first column) with the row's cell, sorted by name; empty texts
    // past the table or a short row.
    static RowCells RowValues(const TableData& table, std::int32_t row);
    // The label with its column fields fixed to the row and its bound elements set to their cells,
    // where the table has the column and the row exists; the very same document when nothing was.
    static DocumentPtr WithRow(const DocumentPtr& document, const TableData& table, std::int32_t row);
    // The columns of the label's column fields in field order, each once.
    static std::vector<std::string> ColumnsUsed(const Json* document);

    // The label's sources were stored: it shows its first row, and no table is cached.
    void SourcesChanged(const std::string& documentId);
    void ClearCache();

    // The function's result, or the type's default when it fails as files and data are expected to.
    template <typename Function>
    static std::invoke_result_t<Function> Safe(Function&& function)
    {
        try {
            return function();
        } catch (...) {
            if (ExpectedFailure::Is(std::current_exception())) {
                return std::invoke_result_t<Function>();
            }
            throw;
        }
    }

private:
    struct Cached {
        std::string Key;
        TableData Table;
    };

    // The label's id: the document's, else the active label's; "" without either.
    std::string LabelId(const Json* document) const;
    // The library entries of the label's extras, in library order, when the entry is its main table.
    std::vector<Json> Extras(const Json& entry, const std::string& labelId);
    std::string CacheKey(const Json& entry, const std::vector<Json>& extras);
    TableData ReadJoined(const Json& entry, const std::vector<Json>& extras);

    DataLibrary& library_;
    LabelSourceRecords& sources_;
    HiddenColumnRecords& hidden_;
    Window window_;
    std::map<std::string, std::int32_t> currentRows_;
    std::optional<Cached> cache_;
    std::map<std::string, std::string> columnSources_;
};

}
