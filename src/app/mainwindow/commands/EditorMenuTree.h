// The menus of the editor's menu row: "Файл" … "Справка", each item naming a command of the table.
#pragma once

#include "toolkit/menus/MenuCommandTable.h"

#include <vector>

namespace Tamsel::EditorMenuTree {

// Built afresh at every call; it holds no state.
// The tree the menus use: the same as MenuTree136Plain.
std::vector<MenuNode> MenuTree136();
// The base tree with "Принтеры", "Интеграции" and "Коды маркировки" after "Тестовая печать", and
// "Отчёт для поддержки" and "Отзывы и предложения" after "Диагностика".
std::vector<MenuNode> MenuTree136Plain();
// The eight menus without those five items.
std::vector<MenuNode> MenuTree136Base();

}
