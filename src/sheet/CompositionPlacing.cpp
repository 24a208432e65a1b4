// Placing selected sources into selected cells, moving a placement, turning placements and
// changing the active page's format, each as one edit; a placement fitted to a cell of its own.
#include "sheet/Composition.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "sheet/CompositionReads.h"
#include "sheet/FormatNumbers.h"
#include "sheet/SheetLayout.h"

#include <algorithm>

namespace Orvane::SheetComposition {

namespace {

using CompositionReads::NonNull;
using Core::Json;
using Core::ValueRules;

// Scale losses smaller than this are rounding, not a reduction to ask about.
constexpr double ScaleTolerance = 1e-6;

int TurnsAt(const Json& placement, const char* key)
{
    return static_cast<int>(ValueRules::N(placement, key));
}

int AutomaticTurns(const Json& placement, const Core::MmRect& cell)
{
    const SourceSize size = Composition::PhysicalSize(placement);
    // AutoTurns wants a strictly better fit, so a tie, such as a square cell, stays unturned. The
    // automatic result is 0 or 1, never 2 or 3.
    return Composition::AutoTurns(size.width, size.height, cell.width, cell.height) ? 1 : 0;
}

// Gives the placement `turns` at the scale they allow: a picture fills its cell, an automatically
// turned label may grow back to its real size, a manually turned one never grows. A label that
// has to shrink fails with REDUCTION_REQUIRED unless reduction is allowed. A placement without a
// scale keeps its turns as they were.
void Refit(Json& placement, const Core::MmRect& cell, int turns, bool manual, bool allowReduction)
{
    if (NonNull(placement, "contentScale") == nullptr) {
        return;
    }
    const double old = ValueRules::N(placement, "contentScale");
    const double fit = Composition::Fit(placement, cell, turns);
    const bool picture = CompositionReads::Category(placement) == "raster";
    // For an old scale of 0.8 and a fit of 1.3, a picture takes 1.3, an automatically turned label
    // 1.0 and a manually turned one stays at 0.8.
    const double scale = picture ? fit : std::min(manual ? old : 1.0, fit);
    // The new scale is measured against the present one, not against full size: a label already at
    // 0.8 that stays at 0.8 raises no question, but one that would drop to 0.6 does.
    if (!picture && scale < old - ScaleTolerance && !allowReduction) {
        throw Tamsel::TamselError("REDUCTION_REQUIRED", Composition::Reduction(placement, cell, turns, scale));
    }
    placement["resolvedRotationQuarterTurns"] = turns;
    placement["contentScale"] = LengthNumber(scale);
}

}

void Composition::PlaceSelected(bool allowReduction)
{
    // Holds copies, because the pointers from CurrentSources are valid only until the next change,
    // and both the hook and Edit come later. The order is that of the source list, not of the
    // selection.
    std::vector<Json> sources;
    for (const Json* source : CurrentSources()) {
        if (selectedSources_.contains(ValueRules::S(*source, "id"))) {
            sources.push_back(*source);
        }
    }
    // The current source is a fallback, used only when no selected id names an existing source.
    if (sources.empty() && currentSource_) {
        for (const Json* source : CurrentSources()) {
            if (ValueRules::S(*source, "id") == *currentSource_) {
                sources.push_back(*source);
                break;
            }
        }
    }
    if (sources.empty()) {
        throw Tamsel::InvalidDataError("Выберите источник");
    }
    // Called outside Edit, whose change function must not edit the composition, and before the
    // blocked cells are read, so the steps below see the state the hook leaves behind.
    if (beforePlace_) {
        for (const Json& source : sources) {
            beforePlace_(source);
        }
    }
    const std::set<std::int32_t> blocked = Blocked(CurrentSheet());
    std::vector<std::int32_t> cells;
    std::copy_if(selectedCells_.begin(), selectedCells_.end(), std::back_inserter(cells),
        [&](std::int32_t cell) { return !blocked.contains(cell); });
    if (cells.empty()) {
        throw Tamsel::InvalidDataError("Выберите незаблокированные ячейки");
    }
    Edit([&](Json& value, std::vector<std::string>&) {
        Json& page = value.at("sheets").at(static_cast<std::size_t>(activeIndex_));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // Sources repeat in turn over the free selected cells in ascending order: sources A
            // and B over cells 1, 4 and 6 give A, B, A. With more sources than cells the later
            // ones are not placed. A placement already in a cell is replaced.
            Json placement = Placement(sources[i % sources.size()], page, cells[i], allowReduction);
            CompositionReads::At(page, "placements")[std::to_string(cells[i])] = std::move(placement);
        }
    });
    // Reached only when the edit succeeded; if it throws, for instance because a label would have
    // to shrink, the selection stays for another try.
    selectedCells_.clear();
    RaiseChanged();
}

void Composition::MoveCell(std::int32_t from, std::int32_t to, std::int64_t seenRevision)
{
    // A move based on an older revision is dropped without an error, since its cell numbers may no
    // longer mean the same content.
    if (seenRevision != revision_ || from == to) {
        return;
    }
    // This reference and the placements below point into the composition's own value, so every
    // check has to be finished before Edit changes it.
    const Json& page = CurrentSheet();
    const std::set<std::int32_t> blocked = Blocked(page);
    const Json& placements = CompositionReads::At(page, "placements");
    const std::string fromKey = std::to_string(from);
    const std::string toKey = std::to_string(to);
    // Only the target needs a range check; the starting cell has to hold a placement, which the
    // last test covers.
    if (to < 0 || to >= ActiveCellCount() || blocked.contains(from) || blocked.contains(to)
        || placements.contains(toKey) || !placements.contains(fromKey)) {
        throw Tamsel::InvalidDataError("Перенос возможен только в свободную незаблокированную ячейку");
    }
    Edit([&](Json& value, std::vector<std::string>&) {
        Json& moved = CompositionReads::At(value.at("sheets").at(static_cast<std::size_t>(activeIndex_)), "placements");
        // The placement is moved out before its key is erased, otherwise it would be destroyed
        // with it. Only the key changes: identity, turns and scale go along without a new fit.
        Json placement = std::move(moved.at(fromKey));
        moved.erase(fromKey);
        moved[toKey] = std::move(placement);
    });
    // Follows the commit, so the selection and the anchor move to the new cell only if the edit
    // went through.
    Selection({to});
    anchor_ = to;
}

void Composition::Rotate(int delta, bool automatic, bool allowReduction)
{
    const std::set<std::int32_t> cells = selectedCells_;
    Edit([&](Json& value, std::vector<std::string>&) {
        Json& page = value.at("sheets").at(static_cast<std::size_t>(activeIndex_));
        const std::set<std::int32_t> blocked = Blocked(page);
        Json& placements = CompositionReads::At(page, "placements");
        for (auto item = placements.begin(); item != placements.end(); ++item) {
            const auto cell = CompositionReads::CellKey(item.key());
            if (!cell || !cells.contains(*cell) || blocked.contains(*cell)) {
                continue;
            }
            Json& placement = *item;
            const Core::MmRect rect = SheetLayout::Cell(page, *cell);
            const int automaticTurns = AutomaticTurns(placement, rect);
            int turns = automaticTurns;
            if (automatic) {
                // Null hands the placement back to automatic turning; FitToCell reads it that way
                // on later format changes.
                placement["manualRotationQuarterTurns"] = nullptr;
            } else {
                // A relative turn starts from the manual turns if set, then from the resolved
                // ones, and only then from the automatic choice.
                int current = automaticTurns;
                if (NonNull(placement, "manualRotationQuarterTurns") != nullptr) {
                    current = TurnsAt(placement, "manualRotationQuarterTurns");
                } else if (NonNull(placement, "resolvedRotationQuarterTurns") != nullptr) {
                    current = TurnsAt(placement, "resolvedRotationQuarterTurns");
                }
                // Negative deltas turn the other way: −1 from 0 gives 3.
                turns = static_cast<int>(((static_cast<long long>(current) + delta) % 4 + 4) % 4);
                placement["manualRotationQuarterTurns"] = turns;
            }
            // Any label that may not shrink throws out of the whole edit, so either every selected
            // placement turns or none does. For a placement without a scale only the manual
            // setting above changes.
            Refit(placement, rect, turns, !automatic, allowReduction);
        }
    });
}

void Composition::ChangeGeometry(const std::optional<Json>& format, std::optional<bool> landscape, bool allowReduction)
{
    if (format) {
        // Checked before the edit starts, so an invalid format never reaches the page.
        SheetLayout::Validate(*format);
    }
    Edit([&](Json& value, std::vector<std::string>&) {
        Json& page = value.at("sheets").at(static_cast<std::size_t>(activeIndex_));
        if (format) {
            page["template"] = *format;
        }
        if (landscape) {
            page["landscape"] = *landscape;
        }
        // Counted after the new format and orientation are in the page, so the limits are those of
        // the new layout. Three columns by four rows give 12 cells, numbered 0 to 11: a blocked
        // cell 11 still fits, 12 is refused.
        const std::int32_t cells = SheetLayout::Columns(page) * SheetLayout::Rows(page);
        const std::set<std::int32_t> blocked = Blocked(page);
        // The set is sorted, so checking its last element covers all blocked cells.
        if (!blocked.empty() && *blocked.rbegin() >= cells) {
            throw Tamsel::InvalidDataError("Новый формат не вмещает заблокированные ячейки");
        }
        Json& placements = CompositionReads::At(page, "placements");
        for (auto item = placements.begin(); item != placements.end(); ++item) {
            const auto cell = CompositionReads::CellKey(item.key());
            // Placements are never dropped or moved to make a format fit. One outside the new
            // grid, or under a key that is no cell number, cancels the whole change, including the
            // format already written to the working copy.
            if (!cell || *cell >= cells) {
                throw Tamsel::InvalidDataError("Новый формат не вмещает размещённые ячейки; сначала перенесите их");
            }
            FitToCell(*item, SheetLayout::Cell(page, *cell), allowReduction);
        }
    });
}

void Composition::FitToCell(Json& placement, const Core::MmRect& cell, bool allowReduction)
{
    if (NonNull(placement, "contentScale") == nullptr) {
        return;
    }
    const bool manual = NonNull(placement, "manualRotationQuarterTurns") != nullptr;
    // Manual turns survive a change of cell size, while automatic ones are chosen anew for the
    // given cell, so a label may turn when the cell goes from wide to tall.
    const int turns = manual ? TurnsAt(placement, "manualRotationQuarterTurns") : AutomaticTurns(placement, cell);
    Refit(placement, cell, turns, manual, allowReduction);
}

}
