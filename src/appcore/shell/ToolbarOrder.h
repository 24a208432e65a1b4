// The order of the toolbar row's children: restored from the stored toolbar list, and one child
// moved a place left or right by the user. A row is its children in order, each a button's element
// id; an empty id stands for a separator.
#pragma once

#include "appcore/shell/EditorLayout.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel::ToolbarOrder {

// The overflow button keeps its slot and never enters the stored list.
inline constexpr std::string_view MoreId = "editor.toolbar.more";
inline constexpr std::string_view RepeatedButtonText = "Повторная кнопка панели";

// Buttons a restore never moves, whatever the stored list says.
bool Fixed(std::string_view id);

struct Restored {
    std::vector<std::string> row;
    // The stored shown state of every row button the list names.
    std::map<std::string, bool> shown;
};

// The row in the stored order: separators, the overflow button and the fixed buttons keep their
// slots; the other slots take the buttons the list names in its order, with each button the list
// lacks (a newer one) right after the nearest button before it in the row that already has a
// place, or first. Ids that name no button are passed over. A repeated id: InvalidDataError
// RepeatedButtonText.
Restored Restore(const std::vector<std::string>& row, const std::vector<ToolbarButtonState>& stored);

// The row with the child at `position` moved one place left (step -1) or right (+1) among all
// children, separators included; the first child going left or the last going right stays. A
// position outside the row: std::out_of_range.
std::vector<std::string> Moved(std::vector<std::string> row, std::size_t position, int step);

}
