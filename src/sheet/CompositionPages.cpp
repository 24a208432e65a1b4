// Page operations of the composition: adding, duplicating and deleting pages, blocking and
// clearing cells of the active page.
#include "sheet/Composition.h"

#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "sheet/BlankPage.h"
#include "sheet/CompositionReads.h"

#include <algorithm>
#include <functional>

namespace Orvane::SheetComposition {

namespace {

using Core::Json;

Json& PageAt(Json& value, std::int32_t index)
{
    return value.at("sheets").at(static_cast<std::size_t>(index));
}

Json BlockedArray(const std::set<std::int32_t>& cells)
{
    // The set gives ascending order without repeats, so the stored array does not depend on the
    // order in which cells were blocked.
    Json array = Json::array();
    for (const std::int32_t cell : cells) {
        array.push_back(cell);
    }
    return array;
}

}

void Composition::AddPage()
{
    // The new page takes its format from the active page but is appended at the end.
    const Json page = BlankPage(CurrentSheet());
    Edit([&](Json& value, std::vector<std::string>& ids) {
        // Thrown before either list is touched. Sheets and ids must change together, since the id
        // at position i names the page at position i.
        if (ids.size() >= CompositionSchema::MaxPages) {
            throw Tamsel::InvalidDataError("Более 512 листов");
        }
        value.at("sheets").push_back(page);
        ids.push_back(Core::GuidText::New());
    });
    // Must follow Edit, as pageIds_ gains the new page only when the edit is committed.
    Activate(static_cast<std::int32_t>(pageIds_.size()) - 1);
}

void Composition::DuplicatePages()
{
    const std::vector<std::int32_t> scope = Scope(true);
    if (scope.empty()) {
        return; // the owner's page selection names no existing page
    }
    // With pages 1 and 3 in scope, last is 3, the copies land at 4 and 5, and Activate(3 + 2)
    // shows the last copy.
    const std::int32_t last = *std::max_element(scope.begin(), scope.end());
    Edit([&](Json& value, std::vector<std::string>& ids) {
        Json& sheets = value.at("sheets");
        auto at = static_cast<std::size_t>(last) + 1;
        for (const std::int32_t index : scope) {
            // Every copy lands after the largest scope index, so the indices still to copy stay put.
            Json copy = sheets.at(static_cast<std::size_t>(index));
            // Each copied placement gets an identity of its own, so it does not share one with the
            // original.
            for (auto& placement : CompositionReads::At(copy, "placements")) {
                placement["id"] = Core::GuidText::New();
            }
            sheets.insert(sheets.begin() + static_cast<std::ptrdiff_t>(at), std::move(copy));
            ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), Core::GuidText::New());
            ++at;
        }
    });
    selectedPages_.clear();
    Activate(last + static_cast<std::int32_t>(scope.size()));
}

void Composition::DeletePages()
{
    std::vector<std::int32_t> scope = Scope(true);
    // Built before the edit, because the active page may be among those deleted.
    const Json blank = BlankPage(CurrentSheet());
    Edit([&](Json& value, std::vector<std::string>& ids) {
        Json& sheets = value.at("sheets");
        // Erasing from the highest index down keeps the remaining indices right: with 1 and 3,
        // removing 1 first would turn the old page 3 into page 2.
        std::sort(scope.begin(), scope.end(), std::greater<>());
        for (const std::int32_t index : scope) {
            sheets.erase(static_cast<std::size_t>(index));
            ids.erase(ids.begin() + index);
        }
        // A composition keeps at least one page. Deleting them all leaves a blank one with a new
        // identity.
        if (sheets.empty()) {
            sheets.push_back(blank);
            ids.push_back(Core::GuidText::New());
        }
    });
    selectedPages_.clear();
    selectedCells_.clear();
    // The selections were cleared after Edit had finished, so the owner has to be told about them
    // separately.
    RaiseChanged();
}

std::set<std::int32_t> Composition::Blocked(const Json& page)
{
    std::set<std::int32_t> blocked;
    // A missing or null list counts as no blocked cells. The set drops repeats and sorts, and
    // ChangeGeometry relies on that order to find the largest blocked cell.
    if (const Json* indices = CompositionReads::NonNull(page, "blockedIndices")) {
        for (const Json& index : CompositionReads::Array(*indices)) {
            blocked.insert(CompositionReads::Int32(index));
        }
    }
    return blocked;
}

void Composition::Block(bool block)
{
    Edit([&](Json& value, std::vector<std::string>&) {
        Json& page = PageAt(value, activeIndex_);
        std::set<std::int32_t> blocked = Blocked(page);
        // With cells 2 and 5 blocked and 5 and 7 selected, blocking stores [2, 5, 7] and
        // unblocking stores [2]. Placements in these cells are not touched.
        for (const std::int32_t cell : selectedCells_) {
            if (block) {
                blocked.insert(cell);
            } else {
                blocked.erase(cell);
            }
        }
        page["blockedIndices"] = BlockedArray(blocked);
    });
}

void Composition::Clear(bool allCells)
{
    Edit([&](Json& value, std::vector<std::string>&) {
        Json& page = PageAt(value, activeIndex_);
        Json& placements = CompositionReads::At(page, "placements");
        Json kept = Json::object();
        for (auto item = placements.begin(); item != placements.end(); ++item) {
            const auto cell = CompositionReads::CellKey(item.key());
            // A key that is not a cell number cannot match the selection, so it survives a partial
            // clear; clearing all cells drops it too.
            if (!allCells && !(cell && selectedCells_.contains(*cell))) {
                kept[item.key()] = std::move(*item);
            }
        }
        // Until this line the old object holds moved-from values, so nothing may read it between
        // the loop and the assignment.
        placements = std::move(kept);
        // Clearing also unblocks: all cells lose their block when allCells is set, otherwise just
        // the selected ones.
        Json blocked = Json::array();
        if (!allCells) {
            for (const Json& index : CompositionReads::Array(CompositionReads::At(page, "blockedIndices"))) {
                if (!selectedCells_.contains(CompositionReads::Int32(index))) {
                    blocked.push_back(index);
                }
            }
        }
        page["blockedIndices"] = std::move(blocked);
    });
}

}
