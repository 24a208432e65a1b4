// A label's main table with its extra tables joined on, and the barcodes its rows dispute.
#include "data/joins/JoinTables.h"

#include "data/joins/BarcodeClaim.h"
#include "data/joins/CatalogBarcodes.h"
#include "data/joins/ClaimedCells.h"
#include "data/joins/ColumnIdentity.h"
#include "data/joins/ConflictingClaims.h"
#include "data/joins/JoinValue.h"
#include "data/joins/MatchRow.h"
#include "data/joins/PackedCards.h"
#include "data/joins/PlanJoins.h"
#include "data/joins/RowClaims.h"
#include "data/joins/VariantColumns.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace Tamsel::Joins {
namespace {

// Messages and withheld cells of the run; a row keeps the first message raised for it.
struct Findings {
    TableData::RowMessages Conflicts;
    // Keyed by row index and result column, with the text that was removed from the cell.
    TableData::CellTexts Withheld;

    // Does nothing when the row already has a message, so the order of the checks decides which
    // one is shown.
    void Raise(std::int32_t row, std::string message) { Conflicts.try_emplace(row, std::move(message)); }
};

std::string RowNumber(const TableData& main, std::int32_t row)
{
    // Messages show the row number kept from the source, not the index used inside the join.
    return std::to_string(main.SourceRows()[static_cast<std::size_t>(row)]);
}

// The main table's visible columns in its own order; all of them when the list names none.
std::vector<std::string> ShownOfMain(const TableData& main, const std::vector<std::string>& mainVisible)
{
    const std::unordered_set<std::string> visible(mainVisible.begin(), mainVisible.end());
    const bool any = std::any_of(main.Columns().begin(), main.Columns().end(),
        [&](const std::string& name) { return visible.contains(name); });
    // One known name is enough for the list to be used as given.
    return any ? mainVisible : main.Columns();
}

// Usable only while each shown field comes from the main table, because field.Column is taken as a
// main-table index without looking at the source. Both callers make sure of that.
TableData VisibleOrder(const TableData& main, const ColumnPlan& shown)
{
    // An equal count is taken to mean that nothing is hidden, so no projection is made.
    if (shown.Entries().size() == main.Columns().size()) {
        return main;
    }
    TableData::Numbers indices;
    for (const auto& [name, field] : shown.Entries()) {
        indices.push_back(field.Column);
    }
    return main.Project(indices);
}

// The main table's supplier is left out of matching when it is hidden and a join shows a supplier of its own.
bool SupplierReleased(const VariantColumns& mainColumns, const std::vector<std::string>& mainVisible,
    const JoinPlan& plan)
{
    if (mainColumns.SupplierColumn < 0) {
        return false;
    }
    const std::string& supplier = mainColumns.Table().Columns()[static_cast<std::size_t>(mainColumns.SupplierColumn)];
    if (std::find(mainVisible.begin(), mainVisible.end(), supplier) != mainVisible.end()) {
        return false;
    }
    return std::any_of(plan.Joins.begin(), plan.Joins.end(), [&](const PriceJoin& join) {
        const std::int32_t own = join.Columns().SupplierColumn;
        // A supplier column that serves as the join's own key does not count as a supplier the
        // join brings in.
        if (own < 0 || own == join.KeyIndex) {
            return false;
        }
        const JoinField shows{.Source = join.Number, .Column = own};
        // Compared by table number and column, not by name, so the supplier is found under
        // whatever name the plan shows it.
        return std::any_of(plan.Shown.Entries().begin(), plan.Shown.Entries().end(),
            [&](const ColumnPlan::Entry& entry) { return entry.second == shows; });
    });
}

// Where each join's key is shown from, by join number; null where it is not shown.
std::vector<const JoinField*> ShownKeys(const JoinPlan& plan)
{
    // Join numbers start at 1, so slot 0, the main table, stays null. The pointers lead into
    // plan.Shown, which must not gain columns while they are in use.
    std::vector<const JoinField*> shown(plan.Joins.size() + 1, nullptr);
    for (const PriceJoin& join : plan.Joins) {
        shown[static_cast<std::size_t>(join.Number)] = plan.Shown.Find(join.Key);
    }
    return shown;
}

// Registers the row's barcodes and raises the join messages of one main-table row.
void CheckJoins(std::vector<PriceJoin>& joins, const std::vector<const JoinField*>& shownKeys, const RowMatch& match,
    const TableData& main, std::int32_t row, RowClaims& claims, ClaimedCells& claimedCells, Findings& findings)
{
    for (PriceJoin& join : joins) {
        if (join.Columns().BarcodeColumn >= 0) {
            for (const TableData::Row* claimed : ClaimedRows(join, match)) {
                // The distance from the first row is the row index; this holds only because the
                // claimed rows lie in the join table's own row vector.
                const auto index = static_cast<std::int32_t>(claimed - join.Table.Rows().data());
                for (std::int32_t column : join.Columns().BarcodeColumns) {
                    // The first barcode column's cell is in the row's variant, read already while matching.
                    const std::optional<std::size_t> at = column == join.Columns().BarcodeColumn
                        ? claims.Register(join.RowVariant(index).Barcode, join.Title, row)
                        : claims.Register(JoinValue(claimed, column, true), join.Title, row);
                    // Noting the cell lets the later pass over the extra tables find this
                    // barcode's place without looking up its text.
                    if (at) {
                        claimedCells.Note(join.Table, index, column, *at);
                    }
                }
            }
        }
        const TableData::Row* matched = match.Rows[static_cast<std::size_t>(join.Number)];
        if (matched == nullptr) {
            const JoinKey key = join.LookupKey(match.Rows, match.Merged);
            // The key has candidate rows but none was chosen, so the user is asked to make the
            // match clear. A key without candidates raises nothing.
            if (!join.Lookup(key, std::string()).empty()) {
                findings.Raise(row, "Строка " + RowNumber(main, row) + ": уточните соответствие для «" + key.Key
                        + "» в таблице «" + join.Title + "».");
            }
            continue;
        }
        // A matched row is checked only where the key is shown from another table than it was looked up by.
        const JoinField* shownKey = shownKeys[static_cast<std::size_t>(join.Number)];
        if (shownKey == nullptr || *shownKey == join.KeyField) {
            continue;
        }
        const JoinKey key = join.LookupKey(match.Rows, match.Merged);
        // The lookup went by another column than the join's key, so its value cannot be compared
        // with the shown key.
        if (key.Column != join.KeyIndex) {
            continue;
        }
        const auto source = static_cast<std::size_t>(shownKey->Source);
        // The shown cell is read as a barcode when the key is one, just as the barcode columns
        // above are read.
        const std::string shownValue = JoinValue(source < match.Rows.size() ? match.Rows[source] : nullptr,
            shownKey->Column, join.KeyRole == ColumnRole::Barcode);
        if (shownValue != key.Key) {
            findings.Raise(row, "Строка " + RowNumber(main, row) + ": значение «" + join.Key
                    + "» расходится с ключом таблицы «" + join.Title + "».");
        }
    }
}

// The joined cells of one row, blank recognised cells filled from the merged variant.
TableData::Row ResultRow(const ColumnPlan& shown, const std::vector<ColumnRole>& roles, const MatchedRows& matched,
    const Variant& merged)
{
    TableData::Row cells;
    cells.reserve(shown.Entries().size());
    // Roles run parallel to the shown entries: roles[c] belongs to the column at position c.
    for (std::size_t c = 0; c < shown.Entries().size(); ++c) {
        const auto& [name, field] = shown.Entries()[c];
        std::string cell = field.Value(matched);
        // Text of the cell's own wins over the merged variant, and a blank cell in an unrecognised
        // column stays blank.
        if (roles[c] != ColumnRole::None && IsBlank(cell)) {
            // A variant can hold several cards at once, so the column's name is needed to pick the
            // right one.
            cell = roles[c] == ColumnRole::Card ? CardValue(merged.Card, name) : merged.Value(roles[c]);
        }
        cells.push_back(std::move(cell));
    }
    return cells;
}

// The result rows, built once every row is matched: a matched row of an extra table lies anywhere in
// memory, so the rows and cells a few rows ahead are fetched while the current one is built.
void BuildResultRows(const ColumnPlan& shown, const std::vector<ColumnRole>& roles,
    const std::vector<MatchedRows>& matched, const RowClaims& claims, std::vector<TableData::Row>& rows)
{
    // Finding a cell's address means reading its row object first, so row objects are requested 8
    // rows ahead and cells 4. At i = 0 the objects of row 8 are requested, and at i = 4 its cells,
    // by when the objects should have arrived.
    constexpr std::size_t RowsAhead = 8;
    constexpr std::size_t CellsAhead = RowsAhead / 2;
    rows.resize(matched.size());
    for (std::size_t i = 0; i < matched.size(); ++i) {
        if (i + RowsAhead < matched.size()) {
            for (const TableData::Row* row : matched[i + RowsAhead]) {
                // An unmatched table leaves a null here, which is harmless: a prefetch is only a
                // hint and does not fault on a bad address.
                __builtin_prefetch(row);
            }
        }
        if (i + CellsAhead < matched.size()) {
            const MatchedRows& ahead = matched[i + CellsAhead];
            for (const auto& [name, field] : shown.Entries()) {
                const auto source = static_cast<std::size_t>(field.Source);
                const TableData::Row* row = source < ahead.size() ? ahead[source] : nullptr;
                // Unlike the prefetch itself, computing the cell's address reads the row, so null
                // rows and short rows must be left out first.
                if (row != nullptr && field.Column >= 0 && static_cast<std::size_t>(field.Column) < row->size()) {
                    __builtin_prefetch(&(*row)[static_cast<std::size_t>(field.Column)]);
                }
            }
        }
        // Needs the product stored for row i, so SetProduct must have run for it.
        rows[i] = ResultRow(shown, roles, matched[i], claims.Product(static_cast<std::int32_t>(i)));
    }
}

// Rows whose barcode stands for different variants get the message, their barcode cells withheld.
void WithholdDisputedBarcodes(const RowClaims& claims, const std::vector<ClaimSet>& catalogue, const TableData& main,
    const std::vector<std::int32_t>& barcodeColumns, std::vector<TableData::Row>& rows, Findings& findings)
{
    std::vector<BarcodeClaim> rowClaims;
    std::vector<const BarcodeClaim*> examined;
    // One index addresses the same barcode in the claims and in the catalogue, so the catalogue
    // must have a slot for each claimed barcode.
    for (std::size_t index = 0; index < claims.BarcodeCount(); ++index) {
        const std::string& barcode = claims.Barcode(index);
        claims.ClaimsOf(index, rowClaims);
        // The pointers lead into rowClaims, which is refilled for each barcode, so they must be
        // gathered anew each time.
        examined.clear();
        for (const BarcodeClaim& claim : rowClaims) {
            examined.push_back(&claim);
        }
        // The extra tables' claims come after the rows' claims; this order decides which
        // contradicting pair is found first and so what the message cites.
        for (const BarcodeClaim& claim : catalogue[index].Claims()) {
            examined.push_back(&claim);
        }
        const std::optional<ClaimConflict> conflict = ConflictingClaims(examined);
        if (!conflict) {
            continue;
        }
        const BarcodeClaim& a = *conflict->First;
        const BarcodeClaim& b = *conflict->Second;
        // Claims from the catalogue have OrderRow -1. Rows 4 and 7 in conflict are cited by their
        // source numbers; with 4 and -1 the evidence is the title of the second claim's table.
        const bool betweenRows = a.OrderRow >= 0 && b.OrderRow >= 0;
        const std::string evidence = betweenRows
            ? "строки " + RowNumber(main, a.OrderRow) + ", " + RowNumber(main, b.OrderRow)
            : "таблица «" + std::string(a.OrderRow < 0 ? a.Source : b.Source) + "»";
        // Each row that claims the barcode is marked, not just the two in evidence, since none of
        // them can be told to be the right one.
        for (const BarcodeClaim& claim : rowClaims) {
            const std::int32_t r = claim.OrderRow;
            // The table is named here only when the evidence lists rows; an empty source means the
            // barcode stands in the row itself.
            const std::string where = betweenRows && !claim.Source.empty() ? " в таблице «" + std::string(claim.Source) + "»" : "";
            findings.Raise(r, "Строка " + RowNumber(main, r) + ": штрихкод «" + barcode + "»" + where
                    + " подходит разным вариантам (" + evidence + ").");
            TableData::Row& cells = rows[static_cast<std::size_t>(r)];
            for (std::int32_t column : barcodeColumns) {
                std::string& cell = cells[static_cast<std::size_t>(column)];
                // Only cells with exactly this text are emptied, even if the row kept an earlier
                // message; its other barcodes stay.
                if (cell == barcode) {
                    findings.Withheld[{r, column}] = barcode;
                    cell.clear();
                }
            }
        }
    }
}

}

// Works in passes that depend on each other: plan the joins, match each row and register its
// barcodes, build the result rows, add the extra tables' claims, then withhold disputed barcodes.
// The result has one row per main-table row, in the same order.
JoinedTable JoinTables(const TableData& main, const std::vector<std::string>& mainVisible,
    const std::vector<ExtraTable>& extras)
{
    const std::vector<std::string> visible = ShownOfMain(main, mainVisible);
    // Shared by the planning and the later collection of the extra tables' claims.
    TableLookups lookups;
    JoinPlan plan = PlanJoins(main, visible, extras, &lookups);
    const VariantColumns mainColumns(main);
    JoinedTable joined{.Table = main, .ColumnSources = {}};
    // With no table to join and no barcode to dispute, only the choice of visible columns is left
    // to apply.
    if (extras.empty() && mainColumns.BarcodeColumn < 0) {
        joined.Table = VisibleOrder(main, plan.Shown);
        return joined;
    }
    for (const PriceJoin& join : plan.Joins) {
        for (const std::string& name : join.Added) {
            joined.ColumnSources[name] = join.Id;
        }
    }
    // Starting from the messages the main table already carries lets them take precedence over
    // those raised here.
    Findings findings{.Conflicts = main.JoinConflicts(), .Withheld = {}};
    std::vector<ColumnRole> roles;
    std::vector<std::int32_t> barcodeColumns;
    for (const auto& [name, field] : plan.Shown.Entries()) {
        roles.push_back(ColumnIdentity(name));
        if (roles.back() == ColumnRole::Barcode) {
            // The position in the result row, not in the main table: the disputed cells are
            // emptied in the result.
            barcodeColumns.push_back(static_cast<std::int32_t>(roles.size() - 1));
        }
    }
    const bool supplierReleased = SupplierReleased(mainColumns, visible, plan);
    // The source of a barcode that stands in the row itself; it outlives the claims.
    const std::string inTheRow;
    const std::vector<const JoinField*> shownKeys = ShownKeys(plan);
    RowClaims claims(main.Rows().size());
    ClaimedCells claimedCells;
    std::vector<MatchedRows> matched;
    matched.reserve(main.Rows().size());
    for (std::size_t i = 0; i < main.Rows().size(); ++i) {
        const TableData::Row& row = main.Rows()[i];
        const auto r = static_cast<std::int32_t>(i);
        Variant variant = mainColumns.Read(row);
        if (supplierReleased) {
            // Must happen before the match, or the hidden supplier would still take part in it.
            variant.Supplier.clear();
        }
        RowMatch match = MatchRow(plan.Joins, row, std::move(variant));
        claims.Register(match.Merged.Barcode, inTheRow, r);
        // A row claims the barcode of each of its barcode columns, not just the one in its
        // variant.
        for (std::int32_t column : mainColumns.BarcodeColumns) {
            claims.Register(JoinValue(&row, column, true), inTheRow, r);
        }
        // Reads both parts of the match, so it has to come before they are moved away below.
        CheckJoins(plan.Joins, shownKeys, match, main, r, claims, claimedCells, findings);
        matched.push_back(std::move(match.Rows));
        claims.SetProduct(r, std::move(match.Merged));
    }
    auto rows = std::make_shared<std::vector<TableData::Row>>();
    BuildResultRows(plan.Shown, roles, matched, claims, *rows);
    // The extra tables' own claims count only on barcodes the rows claim.
    // Kept by the rows' own barcode order rather than in a map of their own.
    std::vector<ClaimSet> catalogue(claims.BarcodeCount());
    // Must follow the registration of all rows: the catalogue has one slot per barcode known by
    // then, and the callback hands out pointers to those slots.
    CollectCatalogBarcodes(extras, lookups,
        [&](const std::string& barcode, const TableData& table, std::int32_t row, std::int32_t column) -> ClaimSet* {
            // The noted cell is tried first because it spares a text lookup; the text still finds
            // a barcode that was claimed through another cell.
            std::optional<std::size_t> index = claimedCells.Find(table, row, column);
            if (!index) {
                index = claims.IndexOf(barcode);
            }
            // Null drops the claim, as no row uses that barcode.
            return index ? &catalogue[*index] : nullptr;
        });
    // Has to come after the rows are built: a barcode cell emptied earlier would be blank again
    // and be refilled from the merged variant.
    WithholdDisputedBarcodes(claims, catalogue, main, barcodeColumns, *rows, findings);

    // When each column comes from the main table, the result can keep that table's other
    // properties; otherwise a new set of fields is put together.
    const bool mainOnly = std::all_of(plan.Shown.Entries().begin(), plan.Shown.Entries().end(),
        [](const ColumnPlan::Entry& entry) { return entry.second.Source == 0; });
    TableData::Fields fields;
    if (mainOnly) {
        // The projection's header alone: its rows are the result rows.
        TableData::Fields header = main.Values();
        // An empty row list keeps the projection from copying cells that are replaced below
        // anyway.
        header.Rows = std::make_shared<const std::vector<TableData::Row>>();
        fields = VisibleOrder(TableData(std::move(header)), plan.Shown).Values();
    } else {
        fields.Columns = std::make_shared<const TableData::Names>(plan.Shown.Names());
        // The main table's row numbers still fit, because joining neither adds, drops nor reorders
        // rows.
        fields.SourceRows = main.Values().SourceRows;
        fields.Sheet = std::string();
    }
    fields.Rows = std::move(rows);
    // Replaces the messages taken over from the main table; they are not lost, since the findings
    // began with them.
    fields.JoinConflicts = std::make_shared<const TableData::RowMessages>(std::move(findings.Conflicts));
    fields.WithheldCells = std::make_shared<const TableData::CellTexts>(std::move(findings.Withheld));
    joined.Table = TableData(std::move(fields));
    return joined;
}

}
