// The one in-memory form of a data table: column names, rows of cell texts and where each row came from.
#include "data/TableData.h"

#include "core/services/TamselError.h"
#include "data/TableLimits.h"

#include <unordered_set>

namespace Tamsel {

namespace {

// Checks tables and derives new ones from them without altering the source. Validate tests the
// import options first and then the shape, where presence and size tests come before the code that
// dereferences the collections. Project and WithWithheldCells copy the field set, replace the
// collections that change and keep sharing the rest. The constructor turns absent join maps into
// empty ones, which lets the other methods use them without a null test.
constexpr const char* ShapeMessage = "Не удалось прочитать таблицу. Проверьте её структуру и размер: до 100 000 строк данных "
                                     "и до 1 000 000 ячеек. Если данных больше, разделите таблицу на файлы.";

// 1 to 16,384 names, no two equal (byte equality of UTF-8 is ordinal equality).
bool UsableNames(const TableData::Names& names)
{
    // Testing the size first means an oversized list is refused before its names are copied into
    // the set.
    if (names.empty() || names.size() > static_cast<std::size_t>(TableLimits::MaxColumns)) {
        return false;
    }
    // Repeats collapse in the set: "a", "b", "a" leaves 2 distinct names against 3 given, so the
    // list fails.
    const std::unordered_set<std::string> distinct(names.begin(), names.end());
    return distinct.size() == names.size();
}

// Numbers must be unique and in range but need not ascend: 5, 3 passes and 3, 3 fails, because
// insert reports a number already present.
bool UsableSourceRows(const TableData::Numbers& sourceRows)
{
    std::unordered_set<std::int32_t> seen;
    for (std::int32_t number : sourceRows) {
        if (number < 1 || number > TableLimits::MaxSourceRow || !seen.insert(number).second) {
            return false;
        }
    }
    return true;
}

// Reads Columns without a null test, so UsableShape must have checked it first. A schema without
// indices is accepted, but indices without a schema are not, since they would point into nothing.
bool UsableProjection(const TableData::Fields& fields)
{
    if (fields.SourceSchema && !UsableNames(*fields.SourceSchema)) {
        return false;
    }
    if (!fields.SourceIndices) {
        return true;
    }
    const TableData::Numbers& indices = *fields.SourceIndices;
    if (indices.size() != fields.Columns->size() || !fields.SourceSchema) {
        return false;
    }
    const auto schemaSize = static_cast<std::int64_t>(fields.SourceSchema->size());
    std::unordered_set<std::int32_t> seen;
    for (std::int32_t index : indices) {
        if (index < 0 || index >= TableLimits::MaxColumns || index >= schemaSize || !seen.insert(index).second) {
            return false;
        }
    }
    return true;
}

// The order matters: the three required collections are tested for null before anything reads
// through them, and the cheap size tests come before the walks over rows and numbers.
bool UsableShape(const TableData::Fields& fields)
{
    if (!fields.Columns || !fields.Rows || !fields.SourceRows || !UsableNames(*fields.Columns)) {
        return false;
    }
    const std::size_t width = fields.Columns->size();
    const std::size_t height = fields.Rows->size();
    // Both limits apply together: 100,000 rows of 10 columns make exactly 1,000,000 cells and
    // pass, while 11 columns at that height fail.
    if (height > static_cast<std::size_t>(TableLimits::MaxRows) || height != fields.SourceRows->size()
        || static_cast<std::int64_t>(height) * static_cast<std::int64_t>(width) > TableLimits::MaxCells) {
        return false;
    }
    for (const TableData::Row& row : *fields.Rows) {
        if (row.size() != width) {
            return false;
        }
    }
    return UsableSourceRows(*fields.SourceRows) && UsableProjection(fields);
}

}

TableData::TableData(Fields fields)
    : fields_(std::move(fields))
{
    // Each missing map becomes a new object, so two tables built separately without maps differ
    // under operator==, while copies of one table share the map and stay equal.
    if (!fields_.JoinConflicts) {
        fields_.JoinConflicts = std::make_shared<const RowMessages>();
    }
    if (!fields_.WithheldCells) {
        fields_.WithheldCells = std::make_shared<const CellTexts>();
    }
}

void TableData::Validate() const
{
    if (fields_.Import) {
        const TableImportOptions& import = *fields_.Import;
        import.Validate();
        // An xlsx table must carry the same sheet name as its options. For csv the sheet must be
        // present and empty; an absent optional does not equal "" and is refused.
        const bool sheetMatches = import.Kind == "xlsx" ? import.SheetName == fields_.Sheet : fields_.Sheet == "";
        if (!sheetMatches) {
            throw InvalidDataError("Сохранённые параметры не соответствуют листу таблицы");
        }
    }
    if (!UsableShape(fields_)) {
        throw InvalidDataError(ShapeMessage);
    }
}

TableData TableData::Project(const Numbers& columnIndices) const
{
    constexpr const char* Refusal = "Выберите столбцы из таблицы без повторов.";
    if (columnIndices.empty()) {
        throw InvalidDataError(Refusal);
    }
    const auto width = static_cast<std::int64_t>(fields_.Columns->size());
    std::unordered_set<std::int32_t> seen;
    // The whole list is checked before any column is copied, so the unchecked indexing below stays
    // within the columns.
    for (std::int32_t index : columnIndices) {
        if (index < 0 || index >= width || !seen.insert(index).second) {
            throw InvalidDataError(Refusal);
        }
    }
    auto columns = std::make_shared<Names>();
    auto sourceIndices = std::make_shared<Numbers>();
    columns->reserve(columnIndices.size());
    sourceIndices->reserve(columnIndices.size());
    for (std::int32_t index : columnIndices) {
        const auto at = static_cast<std::size_t>(index);
        columns->push_back((*fields_.Columns)[at]);
        // Translates through an earlier projection. After projecting columns 4, 2 of a fresh
        // table, projecting index 1 stores source index 2, not 1.
        sourceIndices->push_back(fields_.SourceIndices ? (*fields_.SourceIndices)[at] : index);
    }
    auto rows = std::make_shared<std::vector<Row>>();
    rows->reserve(fields_.Rows->size());
    for (const Row& row : *fields_.Rows) {
        Row& projected = rows->emplace_back();
        projected.reserve(columnIndices.size());
        for (std::int32_t index : columnIndices) {
            projected.push_back(row[static_cast<std::size_t>(index)]);
        }
    }
    // Row order and count are unchanged, so the shared SourceRows and the conflicts keyed by row
    // index still fit the new rows.
    Fields projected = fields_;
    projected.Columns = std::move(columns);
    projected.Rows = std::move(rows);
    projected.SourceIndices = std::move(sourceIndices);
    // The first projection records the current columns as the schema; later ones pass that schema
    // on, which is what the translated indices refer to.
    projected.SourceSchema = fields_.SourceSchema ? fields_.SourceSchema : fields_.Columns;
    // The withheld cells are keyed by column positions of this table, which a new column order
    // would make wrong. The constructor replaces the null with an empty map.
    projected.WithheldCells = nullptr;
    return TableData(std::move(projected));
}

TableData TableData::WithWithheldCells() const
{
    if (fields_.WithheldCells->empty()) {
        return *this;
    }
    // The rows are shared and const, so the texts go into a full copy of them; the early return
    // above avoids that cost when there is nothing to put back.
    auto rows = std::make_shared<std::vector<Row>>(*fields_.Rows);
    for (const auto& [cell, text] : *fields_.WithheldCells) {
        const auto [row, column] = cell;
        // A key outside the rows or beyond the width of its row is skipped without an error.
        if (row >= 0 && static_cast<std::size_t>(row) < rows->size() && column >= 0
            && static_cast<std::size_t>(column) < (*rows)[static_cast<std::size_t>(row)].size()) {
            (*rows)[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
        }
    }
    // The withheld map stays in the copy, so calling this again on the result writes the same
    // texts once more. The new rows object makes the copy unequal to its source.
    Fields shown = fields_;
    shown.Rows = std::move(rows);
    return TableData(std::move(shown));
}

void TableData::RequireJoinedRow(std::int32_t rowIndex) const
{
    // A row index with no entry passes, even one beyond the last row, because only the map is
    // consulted.
    const auto conflict = fields_.JoinConflicts->find(rowIndex);
    if (conflict != fields_.JoinConflicts->end()) {
        throw InvalidDataError(conflict->second);
    }
}

bool operator==(const TableData& a, const TableData& b) noexcept
{
    const TableData::Fields& x = a.fields_;
    const TableData::Fields& y = b.fields_;
    // Comparing shared pointers compares addresses, so the cost does not grow with the table, and
    // two tables with identical cells in separate arrays are unequal. The sheet and import options
    // are compared by value.
    return x.Columns == y.Columns && x.Rows == y.Rows && x.SourceRows == y.SourceRows
        && x.MissingFormulaValues == y.MissingFormulaValues && x.Sheet == y.Sheet
        && x.SourceIndices == y.SourceIndices && x.SourceSchema == y.SourceSchema && x.Import == y.Import
        && x.ErrorCells == y.ErrorCells && x.JoinConflicts == y.JoinConflicts && x.WithheldCells == y.WithheldCells;
}

}
