// Filling a window's menu bar from its command table.
#pragma once

#include <memory>
#include <string>

namespace Tamsel {

class InterfaceMenus;
class MenuCommandTable;
class UiContext;

namespace CommandMenus {

// One heading per top-level menu of the table; each opening builds that menu afresh from the table,
// empty while the table's window is hidden. Items of commands the table hides are left out; the
// others are rows numbered from 0 in their menu, separators counted, whose captions are the styled
// elements "menu.<windowKey>.<heading>.<row>", a submenu's rows under its own row's id, the recent
// documents as "<submenu row>.recent.<entry id>". A command's row is usable while the table can run
// it, shows its chord and, for a command with an on/off state, its check mark; choosing it starts the
// command. The bar's availability test asks the table as well. The bar keeps the table.
void Fill(UiContext& context, InterfaceMenus& menus, std::unique_ptr<MenuCommandTable> table, const std::string& windowKey);

}

}
