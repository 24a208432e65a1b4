// Records into a checked table: blank and early records dropped, unique column names, rows of one width.
#include "data/TableReader.h"

#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "core/text/WhiteSpaceText.h"
#include "data/TableLimits.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Tamsel {

namespace {

// Turns parsed records into a table in passes over a list of kept indices. The first pass drops
// early and blank records, the next finds the common width, and then the names are built and the
// remaining records moved into rows. Limits are tested and memory is charged to the budget before
// the rows are built. The finished table still goes through Validate, which checks what these
// passes do not, such as repeated source row numbers.
constexpr const char* TooManyColumns
    = "В таблице больше 16 384 столбцов. Удалите лишние столбцы или перенесите их в другой файл.";
constexpr const char* RangeTooLarge = "Диапазон таблицы слишком велик. Оставьте до 100 000 строк данных и до 1 000 000 "
                                      "ячеек. Остальные данные сохраните отдельно.";

bool Blank(std::string_view text) { return WhiteSpaceText::Trim(text).empty(); }

// A record with no fields, or with only blank ones, has no content; a single non-blank field is
// enough to keep it.
bool HasContent(const TableReader::Record& record)
{
    return std::any_of(record.begin(), record.end(), [](const std::string& field) { return !Blank(field); });
}

// Gives each raw name once: the name itself when not given yet, else the name with " (k)" for the
// smallest k from 2 that is neither a raw name nor given. The next k to try is kept per name, so a
// header that repeats one name thousands of times costs no more than one that does not.
class UniqueNames {
public:
    // Needs the full list up front, so that a suffixed name cannot take a text that a later column
    // has as its own.
    explicit UniqueNames(const TableData::Names& raw) : raw_(raw.begin(), raw.end()) {}

    std::string Give(const std::string& name)
    {
        std::string chosen = name;
        if (given_.contains(name)) {
            // With raw names "A", "A", "A (2)", the second "A" skips k = 2 because "A (2)" is a
            // raw name, and becomes "A (3)". The third column then keeps "A (2)" unchanged.
            int& k = nextSuffix_.try_emplace(name, 2).first->second;
            for (;; ++k) {
                chosen = name + " (" + std::to_string(k) + ")";
                if (!raw_.contains(chosen) && !given_.contains(chosen)) {
                    break;
                }
            }
            // Moves past the suffix just used, so the next repeat of this name starts its search
            // from there.
            ++k;
        }
        given_.insert(chosen);
        return chosen;
    }

private:
    const std::unordered_set<std::string> raw_;
    std::unordered_set<std::string> given_;
    std::unordered_map<std::string, int> nextSuffix_;
};

// The header's texts where it has them, else "Столбец n", made unique in column order.
TableData::Names ColumnNames(const TableReader::Record* header, std::size_t width)
{
    TableData::Names raw;
    raw.reserve(width);
    for (std::size_t i = 0; i < width; ++i) {
        // The header may be narrower than the widest record, so the index is checked before the
        // field is read. A generated name can equal a header text; the pass below separates them.
        if (header && i < header->size() && !Blank((*header)[i])) {
            raw.emplace_back(WhiteSpaceText::Trim((*header)[i]));
        } else {
            raw.push_back("Столбец " + std::to_string(i + 1));
        }
    }
    UniqueNames unique(raw);
    TableData::Names names;
    names.reserve(width);
    for (const std::string& name : raw) {
        names.push_back(unique.Give(name));
    }
    return names;
}

}

TableData TableReader::Normalize(std::vector<Record> records, const std::vector<std::int32_t>& sourceRows,
    std::int32_t missingFormulaValues, const std::string& sheet, bool header,
    Orvane::Core::OperationAccounting* accounting, std::int32_t firstRow)
{
    // Declared here so that it outlives the reference when the caller passes no accounting.
    Orvane::Core::OperationAccounting ownAccounting;
    Orvane::Core::OperationAccounting& budget = accounting ? *accounting : ownAccounting;
    std::int64_t allFields = 0;
    for (const Record& record : records) {
        allFields += static_cast<std::int64_t>(record.size());
    }
    // Two records of three fields each charge 80 * 2 + 16 * 6 = 256.
    budget.Reserve(80 * static_cast<std::int64_t>(records.size()) + 16 * allFields);

    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // The checked at() throws if there are fewer source numbers than records, which lets the
        // later loop index sourceRows directly.
        if (sourceRows.at(i) >= firstRow && HasContent(records[i])) {
            kept.push_back(i);
        }
    }
    if (kept.empty()) {
        throw InvalidDataError(firstRow <= 1 ? "Таблица пуста" : "Начиная с этой строки таблица пуста");
    }
    // Only kept records count, the header among them, so a dropped record cannot widen the table.
    // Empty trailing fields do count, because the width comes from the field count.
    std::size_t width = 0;
    for (std::size_t i : kept) {
        width = std::max(width, records[i].size());
    }
    if (width > static_cast<std::size_t>(TableLimits::MaxColumns)) {
        throw InvalidDataError(TooManyColumns);
    }
    // The names are copied from the header before any record is moved out, and the header itself
    // is the first kept record, not necessarily the first in the file.
    auto names = std::make_shared<const TableData::Names>(ColumnNames(header ? &records[kept.front()] : nullptr, width));

    // At least one record is kept, so skipping the header is valid; a file with only a header
    // gives a table with no rows.
    const std::span<const std::size_t> data = std::span(kept).subspan(header ? 1 : 0);
    const auto dataCount = static_cast<std::int64_t>(data.size());
    if (dataCount > TableLimits::MaxRows || dataCount * static_cast<std::int64_t>(width) > TableLimits::MaxCells) {
        throw InvalidDataError(RangeTooLarge);
    }
    // Three rows of width 4 charge 8 * 12 + 48 * 3 = 240, on top of the first charge.
    budget.Reserve(8 * dataCount * static_cast<std::int64_t>(width) + 48 * dataCount);

    auto rows = std::make_shared<std::vector<TableData::Row>>();
    auto numbers = std::make_shared<TableData::Numbers>();
    rows->reserve(data.size());
    numbers->reserve(data.size());
    for (std::size_t i : data) {
        TableData::Row row = std::move(records[i]);
        // Width is the maximum over the kept records, so this only adds empty cells and cuts
        // nothing off.
        row.resize(width);
        rows->push_back(std::move(row));
        numbers->push_back(sourceRows[i]);
    }
    TableData table({
        .Columns = std::move(names),
        .Rows = std::move(rows),
        .SourceRows = std::move(numbers),
        .MissingFormulaValues = missingFormulaValues,
        .Sheet = sheet,
    });
    table.Validate();
    return table;
}

}
