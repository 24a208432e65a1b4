// The strict reading of a cell group from another program's clipboard, its layout from the anchor
// cell, and the paste's one edit.
#include "appcore/sheets/SheetCellPaste.h"

#include "appcore/sheets/SheetCellsFormat.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "sheet/CompositionReads.h"
#include "sheet/CompositionSchema.h"
#include "sheet/SheetLayout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>
#include <string>

namespace Tamsel::SheetCellPaste {

namespace {

using Orvane::Core::Json;
using Orvane::SheetComposition::Composition;
using Orvane::SheetComposition::SheetLayout;
namespace Reads = Orvane::SheetComposition::CompositionReads;

constexpr char Unsupported[] = "Неподдерживаемый буфер ячеек";
constexpr char BadCell[] = "Неверная ячейка буфера";

// Exactly these keys, in any order.
bool HasExactly(const Json& object, std::initializer_list<const char*> keys)
{
    // Equal counts plus every key present leave no room for an unknown member. This holds because
    // the callers list each key once.
    if (!object.is_object() || object.size() != keys.size()) {
        return false;
    }
    for (const char* key : keys) {
        if (!object.contains(key)) {
            return false;
        }
    }
    return true;
}

Json Parse(std::string_view bytes)
{
    // Checked before parsing, so an oversized clipboard costs no parse and builds no tree.
    if (bytes.size() > SheetCellsFormat::ByteLimit) {
        throw InvalidDataError("В буфере нет ячеек Ziver Quorin");
    }
    try {
        return Orvane::Core::StrictJson::ParseComposition(bytes);
    } catch (const JsonParseError&) {
        // Text that is no JSON, or nested past the depth limit: another program's content.
        throw InvalidDataError(Unsupported);
    }
}

// The result refers into the root, which must outlive it; Read keeps the root for its whole run.
const Json& CellsOf(const Json& root)
{
    if (!HasExactly(root, {"format", "version", "cells"})) {
        throw InvalidDataError("Неизвестное поле буфера ячеек");
    }
    // The exact key check above guarantees that these lookups find their members. Below, each type
    // is tested before its value is read.
    const Json& format = root.at("format");
    const Json& version = root.at("version");
    const Json& cells = root.at("cells");
    // The version is a number: 1.0 is 1.
    if (!format.is_string() || format.get_ref<const std::string&>() != SheetCellsFormat::DocumentFormat
        || !version.is_number() || version.get<double>() != 1 || !cells.is_array() || cells.empty()
        || cells.size() > SheetCellsFormat::MaxCells) {
        throw InvalidDataError(Unsupported);
    }
    return cells;
}

// A row or column offset: a whole number from 0 to 9,999.
std::int32_t Offset(const Json& value)
{
    if (!value.is_number()) {
        throw InvalidDataError(BadCell);
    }
    const double number = value.get<double>();
    // The range is tested before the cast, which would be undefined for a number too large for the
    // integer. Written as a negation, it also refuses NaN. So 2.0 passes as 2, while 2.5 and -1
    // are refused.
    if (!(number >= 0 && number <= SheetCellsFormat::MaxOffset) || std::trunc(number) != number) {
        throw InvalidDataError("Неверные промежутки группы ячеек");
    }
    return static_cast<std::int32_t>(number);
}

}

// Builds the whole plan or throws at the first bad entry, so a group is never laid out in part.
// Targets are indices on the sheet active during this call, so Put needs that sheet's page.
Plan Read(const Composition& composition, std::string_view bytes)
{
    const Json root = Parse(bytes);
    const Json& cells = CellsOf(root);
    const Json& page = composition.CurrentSheet();
    const std::int32_t columns = SheetLayout::Columns(page);
    const std::int32_t rows = SheetLayout::Rows(page);
    const std::int32_t anchor = composition.Anchor();
    // The grid holds at most 10,000 cells and offsets stay under 10,000, so no sum below overflows.
    const bool anchorOnSheet = anchor >= 0 && anchor < columns * rows;
    const std::set<std::int32_t> blocked = Composition::Blocked(page);
    Plan plan;
    for (const Json& entry : cells) {
        if (!HasExactly(entry, {"row", "column", "placement"})) {
            throw InvalidDataError(BadCell);
        }
        const std::int32_t row = Offset(entry.at("row"));
        const std::int32_t column = Offset(entry.at("column"));
        // Row and column are tested separately because a column past the edge would wrap into the
        // next row. On 4 columns and 3 rows, anchor 6 is row 1, column 2. Offset 1,1 lands on cell
        // 11, but offset 0,2 would give index 8, a real cell in the wrong row. The anchor test
        // comes first, which also keeps a grid of zero columns from reaching the division.
        if (!anchorOnSheet || anchor / columns + row >= rows || anchor % columns + column >= columns) {
            throw InvalidDataError("Группа не помещается от выбранной ячейки");
        }
        const std::int32_t targetRow = anchor / columns + row;
        const std::int32_t targetColumn = anchor % columns + column;
        const std::int32_t target = targetRow * columns + targetColumn;
        // Two entries with the same offsets meet at one target and are refused too, instead of one
        // silently replacing the other.
        if (blocked.contains(target) || plan.Placements.contains(target)) {
            throw InvalidDataError("Группа пересекает заблокированную ячейку");
        }
        const Json& copied = entry.at("placement");
        if (!copied.is_object()) {
            throw InvalidDataError(BadCell);
        }
        Json placement = copied;
        // Set before the schema check, so the check sees the final id. Whatever id the clipboard
        // carried is replaced, and pasting the same bytes twice gives separate ids.
        placement["id"] = Orvane::Core::GuidText::New();
        Orvane::SheetComposition::CompositionSchema::Placement(placement, composition.Validator());
        // Printing on sheets shrinks a label to its cell without asking, and so does a paste.
        Composition::FitToCell(placement, SheetLayout::Cell(page, target), true);
        plan.Placements.emplace(target, std::move(placement));
    }
    const Json& placed = Reads::At(page, "placements");
    // An occupied target is no failure, unlike a blocked one; it only raises the flag for the
    // caller to act on before Put.
    plan.ReplacesPlaced = std::ranges::any_of(
        plan.Placements, [&](const auto& item) { return placed.contains(std::to_string(item.first)); });
    return plan;
}

// Targets are not checked against the grid or the blocked cells again, so the plan must come from
// Read on this page with its layout unchanged since. The plan is only copied from and stays
// intact.
void Put(Composition& composition, std::int32_t page, const Plan& plan)
{
    composition.Edit([&](Json& value, std::vector<std::string>&) {
        Json& placements = Reads::At(value.at("sheets").at(static_cast<std::size_t>(page)), "placements");
        for (const auto& [target, placement] : plan.Placements) {
            placements[std::to_string(target)] = placement;
        }
    });
}

}
