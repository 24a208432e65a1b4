// Filling a window's menu bar from its command table.
#pragma once

namespace Tamsel {

class InterfaceMenus;
class MenuCommandTable;
class UiContext;

namespace CommandMenus {

// One heading per top-level menu of the table; each opening builds that menu's items afresh from
// the table, a command's item usable exactly while the bar finds it available, which from here on
// asks the table. The table must outlive the bar.
void Fill(UiContext& context, InterfaceMenus& menus, MenuCommandTable& table);

}

}
