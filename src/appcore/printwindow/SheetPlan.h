// Which cell of the A4 sheet template each label position of a run goes into, and how it is turned
// and scaled there.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

// The plan of one document on one template. Nothing edits a plan, so every position keeps the
// cell of its own number: the plan holds no map, only the key, the capacity and the count.
class SheetPlan {
public:
    static constexpr std::int32_t MaxLabels = 100'000;

    SheetPlan(std::string key, std::int32_t cellsPerPage) : key_(std::move(key)), cellsPerPage_(cellsPerPage) {}

    // The document's id and the template's id joined by "|".
    const std::string& Key() const noexcept { return key_; }
    std::int32_t CellsPerPage() const noexcept { return cellsPerPage_; }
    // -1 until a count is set.
    std::int32_t Count() const noexcept { return count_; }

    // The run entry printed at a position: the position itself.
    std::int32_t Source(std::int32_t position) const noexcept { return position; }
    // 0 .. Count − 1 in order.
    std::vector<std::int32_t> Printed() const;
    // The cell of a position, -1 outside the plan.
    std::int32_t SlotOf(std::int32_t position) const noexcept;
    // The highest cell in use (0 when none) divided by the cells per page, plus 1.
    std::int32_t Pages() const noexcept;

    // Sets the count, held to 0..MaxLabels, and places position p in cell p.
    void Reflow(std::int32_t count) noexcept;

private:
    std::string key_;
    std::int32_t cellsPerPage_;
    std::int32_t count_ = -1;
};

// The main window's sheet plan, kept across prints.
class SheetPlans {
public:
    // The plan for the document on the template in use (none: one cell per page), replaced when
    // the key or the capacity changes, its count set when the count differs; the same object
    // otherwise.
    std::shared_ptr<SheetPlan> PlanFor(std::string_view documentId, const std::optional<Orvane::Core::Json>& sheetTemplate,
        std::int32_t labelCount);

private:
    std::shared_ptr<SheetPlan> plan_;
};

// Quarter turns of a label in a cell: 1 when the turned label fits at a larger scale, else 0.
std::int32_t SheetTurns(double labelWidth, double labelHeight, double cellWidth, double cellHeight);

// How a label sits in its cell: its turns and its scale, never above 1.
struct SheetCellFit {
    std::int32_t turns = 0;
    double contentScale = 1;
};
SheetCellFit SheetFit(double labelWidth, double labelHeight, double cellWidth, double cellHeight);

// One run entry's place on the printed sheets.
struct SheetCell {
    std::int32_t entry = 0;
    std::int32_t page = 0;
    // The cell on its page.
    std::int32_t place = 0;

    bool operator==(const SheetCell&) const = default;
};

// The cells of the run's entries: entry b takes the cell of plan position b; an entry whose
// position repeats one met before (a further copy) goes to the next full set of pages. Entries
// beyond the positions, or whose position has no cell, are left out.
std::vector<SheetCell> SheetCells(std::int32_t entries, const std::vector<std::int32_t>& planPositions,
    const SheetPlan& plan);

}
