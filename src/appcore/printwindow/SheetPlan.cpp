// The identity sheet plan, its keeper, and the turns, scales and pages of labels in their cells.
#include "appcore/printwindow/SheetPlan.h"

#include "appcore/printwindow/SheetTemplates.h"
#include "sheet/Composition.h"

#include <algorithm>
#include <unordered_map>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// A missing or non-string id gives empty text, so the plan key then simply ends with "|".
std::string TemplateIdText(const Json& record)
{
    const auto id = record.find("id");
    return id != record.end() && id->is_string() ? id->get<std::string>() : std::string();
}

}

std::vector<std::int32_t> SheetPlan::Printed() const
{
    // The count is -1 until the first Reflow; without the max it would turn into a huge size when
    // cast.
    std::vector<std::int32_t> positions(static_cast<std::size_t>(std::max(count_, 0)));
    for (std::size_t at = 0; at < positions.size(); ++at) {
        positions[at] = static_cast<std::int32_t>(at);
    }
    return positions;
}

std::int32_t SheetPlan::SlotOf(std::int32_t position) const noexcept
{
    // A count of -1 or 0 lets no position through, so a plan not yet filled has no cells.
    return position >= 0 && position < count_ ? position : -1;
}

std::int32_t SheetPlan::Pages() const noexcept
{
    // Rounds up without overcounting a full last page: with 4 cells per page, 8 labels give 7 / 4
    // + 1 = 2 pages and 10 give 9 / 4 + 1 = 3. An empty plan still has 1 page. The capacity must
    // not be 0.
    return std::max(count_ - 1, 0) / cellsPerPage_ + 1;
}

void SheetPlan::Reflow(std::int32_t count) noexcept
{
    count_ = std::clamp(count, 0, MaxLabels);
}

std::shared_ptr<SheetPlan> SheetPlans::PlanFor(std::string_view documentId, const std::optional<Json>& sheetTemplate,
    std::int32_t labelCount)
{
    const std::int32_t capacity = sheetTemplate ? SheetCapacity(*sheetTemplate) : 1;
    const std::string key = std::string(documentId) + "|" + (sheetTemplate ? TemplateIdText(*sheetTemplate) : std::string());
    // The capacity is compared as well as the key because a template can change its cells and keep
    // its id. A replaced plan lives on for whoever still holds it.
    if (!plan_ || plan_->Key() != key || plan_->CellsPerPage() != capacity) {
        plan_ = std::make_shared<SheetPlan>(key, capacity);
    }
    // The wanted count is clamped before comparing, so 150,000 labels match a plan already held at
    // 100,000. A new plan's -1 never matches, so its count is set even for 0 labels. Earlier
    // holders of the same plan see the new count.
    if (std::clamp(labelCount, 0, SheetPlan::MaxLabels) != plan_->Count()) {
        plan_->Reflow(labelCount);
    }
    return plan_;
}

std::int32_t SheetTurns(double labelWidth, double labelHeight, double cellWidth, double cellHeight)
{
    return Orvane::SheetComposition::Composition::AutoTurns(labelWidth, labelHeight, cellWidth, cellHeight) ? 1 : 0;
}

SheetCellFit SheetFit(double labelWidth, double labelHeight, double cellWidth, double cellHeight)
{
    const std::int32_t turns = SheetTurns(labelWidth, labelHeight, cellWidth, cellHeight);
    const bool across = turns % 2 == 1;
    // A quarter turn swaps the label's sides before they are measured against the cell. A 58 × 40
    // label turned in a 50 × 70 cell measures 40 × 58 and keeps scale 1, while unturned it would
    // shrink to 50 / 58, about 0.86.
    const double width = across ? labelHeight : labelWidth;
    const double height = across ? labelWidth : labelHeight;
    return {turns, std::min({1.0, cellWidth / width, cellHeight / height})};
}

std::vector<SheetCell> SheetCells(std::int32_t entries, const std::vector<std::int32_t>& planPositions,
    const SheetPlan& plan)
{
    std::vector<SheetCell> cells;
    // The groups a position is in are always the first ones: its next group is how often it came before.
    std::unordered_map<std::int32_t, std::int32_t> groupsHolding;
    // A negative entry count is raised to 0 before the cast, which would otherwise make it huge
    // and let the positions alone set the limit.
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(entries, 0)), planPositions.size());
    const std::int32_t pagesPerSet = plan.Pages();
    for (std::size_t entry = 0; entry < count; ++entry) {
        const std::int32_t position = planPositions[entry];
        const std::int32_t cell = plan.SlotOf(position);
        if (cell < 0) {
            continue;
        }
        // Reads the number of earlier copies, then counts this one: the first copy gets group 0,
        // the second group 1.
        const std::int32_t group = groupsHolding[position]++;
        // Each group starts after a full set of pages. With 10 labels at 4 per page a set is 3
        // pages, so the second copy of position 5 lands on page 1 * 3 + 5 / 4 = 4 at place 5 % 4 =
        // 1.
        cells.push_back({static_cast<std::int32_t>(entry), group * pagesPerSet + cell / plan.CellsPerPage(),
            cell % plan.CellsPerPage()});
    }
    return cells;
}

}
