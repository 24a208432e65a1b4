// Changes of the editor arrangement, each saved as it is made.
#include "appcore/shell/EditorLayoutModel.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Tamsel {

namespace {

void RequirePermutation(const std::vector<std::string>& order, const std::vector<std::string>& inForce)
{
    // The four-iterator form also compares lengths, so a missing, extra or repeated key is
    // refused. Callers run this before they assign, which leaves the old order in force after a
    // throw.
    if (!std::is_permutation(order.begin(), order.end(), inForce.begin(), inForce.end())) {
        throw std::invalid_argument("order");
    }
}

}

EditorLayoutModel::EditorLayoutModel(std::string path) : file_(std::move(path)) {}

std::optional<LayoutLoadFailure> EditorLayoutModel::Load()
{
    LoadedLayout loaded = file_.Load();
    // Replaces the whole arrangement, whether or not the load failed: with a failure the loaded
    // values are the defaults.
    values_ = std::move(loaded.values);
    return std::move(loaded.failure);
}

std::optional<std::string> EditorLayoutModel::SetPanelVisible(PanelSide side, bool visible)
{
    (side == PanelSide::Left ? values_.leftVisible : values_.rightVisible) = visible;
    return Save();
}

std::optional<std::string> EditorLayoutModel::SetPanelWidth(PanelSide side, PanelDensity density, double width)
{
    // Side and density together pick one of four stored widths, each with its own range. A left
    // width of 350 stays 350 in the ordinary density but becomes 300 in the compact one; the other
    // three widths are untouched.
    const bool left = side == PanelSide::Left;
    if (density == PanelDensity::Compact) {
        (left ? values_.compactLeft : values_.compactRight)
            = (left ? CompactLeftWidthRange : CompactRightWidthRange).Clamp(width);
    } else {
        (left ? values_.left : values_.right) = (left ? LeftWidthRange : RightWidthRange).Clamp(width);
    }
    return Save();
}

std::optional<std::string> EditorLayoutModel::SetSectionOpen(std::string_view key, bool open)
{
    const auto section = std::find_if(values_.sections.begin(), values_.sections.end(),
        [key](const SectionFold& candidate) { return candidate.key == key; });
    // An unknown key throws before anything is changed or saved.
    if (section == values_.sections.end()) {
        throw std::invalid_argument("section key");
    }
    section->open = open;
    return Save();
}

std::optional<std::string> EditorLayoutModel::SetPanelSectionsOpen(PanelSide side, bool open)
{
    for (SectionFold& section : values_.sections) {
        // Keys starting with "nested." match neither side, so those sections keep their folds here
        // and change through SetSectionOpen.
        const bool onLeft = section.key.starts_with("left");
        if (side == PanelSide::Left ? onLeft : RightPanelSection(section.key)) {
            section.open = open;
        }
    }
    return Save();
}

std::optional<std::string> EditorLayoutModel::SetRightOrder(std::vector<std::string> order)
{
    RequirePermutation(order, values_.rightOrder);
    values_.rightOrder = std::move(order);
    return Save();
}

std::optional<std::string> EditorLayoutModel::SetLeftBlocks(std::vector<std::string> order)
{
    RequirePermutation(order, values_.leftBlocks);
    values_.leftBlocks = std::move(order);
    return Save();
}

std::optional<std::string> EditorLayoutModel::SetToolbar(std::vector<ToolbarButtonState> toolbar)
{
    values_.toolbar = std::move(toolbar);
    return Save();
}

std::optional<std::string> EditorLayoutModel::Reset()
{
    // A fresh EditorLayout takes its values from the member initialisers. The two lists that
    // survive a reset must be moved out before values_ is overwritten below.
    EditorLayout reset;
    reset.leftBlocks = std::move(values_.leftBlocks);
    reset.toolbar = std::move(values_.toolbar);
    values_ = std::move(reset);
    return Save();
}

}
