// The one in-memory form of a data table: column names, rows of cell texts and where each row came from.
#pragma once

#include "data/TableImportOptions.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

// Immutable. Copies share every array and map; a table read again gets new ones, so equality
// (identity of the collections) tells a view whether its table is still the very same one.
// Construction checks nothing: the readers and the data-set library call Validate.
class TableData {
public:
    template <typename T> using Shared = std::shared_ptr<const T>;
    using Names = std::vector<std::string>;
    using Row = std::vector<std::string>;
    using Numbers = std::vector<std::int32_t>;
    // 0-based row index into Rows -> the finished message of its unresolved join.
    using RowMessages = std::map<std::int32_t, std::string>;
    // (row index, column index) -> the cell text a join took out of Rows.
    using CellTexts = std::map<std::pair<std::int32_t, std::int32_t>, std::string>;

    struct Fields {
        // Unique names (ordinal), 1 to 16,384.
        Shared<Names> Columns;
        // Each exactly as wide as Columns; an empty cell is "".
        Shared<std::vector<Row>> Rows;
        // One per row: its number in the source (CSV: the record's ordinal from 1, header and
        // blank records counted; XLSX: the sheet's row number).
        Shared<Numbers> SourceRows;
        // XLSX formula cells without a stored result, read as empty.
        std::int32_t MissingFormulaValues = 0;
        // The sheet's name for XLSX, "" for CSV.
        std::optional<std::string> Sheet = std::string();
        // After a projection: each column's index in SourceSchema, and the columns as first read.
        Shared<Numbers> SourceIndices = nullptr;
        Shared<Names> SourceSchema = nullptr;
        // How the table was read; none for tables not read from a table file.
        std::optional<TableImportOptions> Import = std::nullopt;
        // XLSX cells holding an error value, read as empty.
        std::int32_t ErrorCells = 0;
        // Filled by table joins; none gives a new empty map.
        Shared<RowMessages> JoinConflicts = nullptr;
        Shared<CellTexts> WithheldCells = nullptr;
    };

    explicit TableData(Fields fields);

    // Every member, for a copy with changes.
    const Fields& Values() const noexcept { return fields_; }

    // Columns, Rows and SourceRows are present in every table that passed Validate.
    const Names& Columns() const noexcept { return *fields_.Columns; }
    const std::vector<Row>& Rows() const noexcept { return *fields_.Rows; }
    const Numbers& SourceRows() const noexcept { return *fields_.SourceRows; }
    std::int32_t MissingFormulaValues() const noexcept { return fields_.MissingFormulaValues; }
    const std::optional<std::string>& Sheet() const noexcept { return fields_.Sheet; }
    const Shared<Numbers>& SourceIndices() const noexcept { return fields_.SourceIndices; }
    const Shared<Names>& SourceSchema() const noexcept { return fields_.SourceSchema; }
    const std::optional<TableImportOptions>& Import() const noexcept { return fields_.Import; }
    std::int32_t ErrorCells() const noexcept { return fields_.ErrorCells; }
    const RowMessages& JoinConflicts() const noexcept { return *fields_.JoinConflicts; }
    const CellTexts& WithheldCells() const noexcept { return *fields_.WithheldCells; }

    // Fails with InvalidDataError carrying the user text; the import options are checked first.
    void Validate() const;

    // The given columns in the given order, every row kept; SourceIndices point into the columns as
    // first read, so projections compose. The conflicts are shared, the withheld cells start empty.
    // Fails with InvalidDataError on an empty list, a repeat or an index outside the columns.
    TableData Project(const Numbers& columnIndices) const;
    // The record itself when nothing is withheld; otherwise a copy whose rows show the withheld texts.
    TableData WithWithheldCells() const;
    // Fails with InvalidDataError carrying the row's conflict message when its join was not resolved.
    void RequireJoinedRow(std::int32_t rowIndex) const;

    // The same arrays and maps (identity), the same counts, sheet and import options.
    friend bool operator==(const TableData& a, const TableData& b) noexcept;

private:
    Fields fields_;
};

}
