// The toolbar row restored from its stored list, and moved one child at a time.
#include "appcore/shell/ToolbarOrder.h"

#include "core/services/TamselError.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <stdexcept>

namespace Tamsel::ToolbarOrder {
namespace {

bool ToolbarRowButton(const std::string& id)
{
    return !id.empty() && id != MoreId;
}

// A button whose place a restore may change.
bool ToolbarMovable(const std::string& id)
{
    return ToolbarRowButton(id) && !Fixed(id);
}

}

bool Fixed(std::string_view id)
{
    static constexpr std::array<std::string_view, 10> fixed {"editor.toolbar.fit", "editor.toolbar.left",
        "editor.toolbar.more", "editor.toolbar.print", "editor.toolbar.right", "editor.toolbar.theme",
        "editor.toolbar.units", "editor.toolbar.zoomIn", "editor.toolbar.zoomOut", "editor.toolbar.settings"};
    return std::ranges::find(fixed, id) != fixed.end();
}

Restored Restore(const std::vector<std::string>& row, const std::vector<ToolbarButtonState>& stored)
{
    std::vector<std::string> movable;
    std::ranges::copy_if(row, std::back_inserter(movable), ToolbarMovable);
    const std::set<std::string> buttons = [&row] {
        std::set<std::string> ids;
        std::ranges::copy_if(row, std::inserter(ids, ids.end()), ToolbarRowButton);
        return ids;
    }();

    Restored restored;
    std::vector<std::string> order;
    std::set<std::string> placed;
    std::set<std::string> seen;
    for (const ToolbarButtonState& entry : stored) {
        if (!seen.insert(entry.id).second) {
            throw InvalidDataError(std::string(RepeatedButtonText));
        }
        if (!buttons.contains(entry.id)) {
            continue;
        }
        // A fixed button keeps its place but not its shown state: hiding one through the
        // customisation survives a restart as hiding any other does.
        restored.shown[entry.id] = entry.visible;
        if (!Fixed(entry.id)) {
            order.push_back(entry.id);
            placed.insert(entry.id);
        }
    }
    for (std::size_t index = 0; index < movable.size(); ++index) {
        if (placed.contains(movable[index])) {
            continue;
        }
        auto at = order.begin();
        for (std::size_t before = index; before-- > 0;) {
            if (placed.contains(movable[before])) {
                at = std::next(std::ranges::find(order, movable[before]));
                break;
            }
        }
        order.insert(at, movable[index]);
        placed.insert(movable[index]);
    }

    // Separators, the overflow button and the fixed buttons keep their slots, so that moving one
    // button never carries a fixed group along with it.
    auto next = order.begin();
    restored.row = row;
    for (std::string& child : restored.row) {
        if (ToolbarMovable(child)) {
            child = *next++;
        }
    }
    return restored;
}

std::vector<std::string> Moved(std::vector<std::string> row, std::size_t position, int step)
{
    if (position >= row.size()) {
        throw std::out_of_range("position");
    }
    const auto last = static_cast<std::ptrdiff_t>(row.size()) - 1;
    const std::ptrdiff_t target = std::clamp(static_cast<std::ptrdiff_t>(position) + step, std::ptrdiff_t {0}, last);
    std::string child = std::move(row[position]);
    row.erase(row.begin() + static_cast<std::ptrdiff_t>(position));
    row.insert(row.begin() + target, std::move(child));
    return row;
}

}
