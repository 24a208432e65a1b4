// The menu bar's headings and items from the command table.
#include "toolkit/controls/CommandMenus.h"

#include "toolkit/context/ExceptionFence.h"
#include "toolkit/controls/InterfaceMenus.h"
#include "toolkit/controls/MenuCommandTable.h"

#include <QMenu>

#include <cstddef>

namespace Tamsel::CommandMenus {

namespace {

void AddItems(UiContext& context, QMenu& menu, const std::vector<MenuNode>& items, const InterfaceMenus& menus,
    MenuCommandTable& table)
{
    for (const MenuNode& item : items) {
        // Children are tested before the id, so a node with both becomes a submenu and its id is
        // ignored.
        if (!item.Children.empty()) {
            AddItems(context, *menu.addMenu(item.Caption), item.Children, menus, table);
        } else if (item.Id.empty()) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(item.Caption);
            // Asked once, as the item is made; an open menu does not follow later changes.
            action->setEnabled(menus.Available(item.Id));
            // The id is copied because the nodes belong to a list that is gone once the menu is
            // built. With the menu as context object, the connection ends with it.
            QObject::connect(action, &QAction::triggered, &menu, [&context, &table, id = item.Id] {
                ExceptionFence::Run(context, nullptr, [&table, &id] { table.Run(id); });
            });
        }
    }
}

// The top-level menu at the index as the table has it now; none when it has fewer.
const MenuNode* MenuAt(const std::vector<MenuNode>& top, std::size_t index)
{
    return index < top.size() ? &top[index] : nullptr;
}

}

void Fill(UiContext& context, InterfaceMenus& menus, MenuCommandTable& table)
{
    const std::vector<MenuNode> top = table.Menus();
    for (std::size_t i = 0; i < top.size(); ++i) {
        // The heading keeps only its index, and the table is read again at each opening. If five
        // menus have shrunk to three, the heading at index 4 opens an empty menu; headings are
        // neither added nor renamed after this loop.
        menus.AddPopup(top[i].Caption, [&context, &menus, &table, i] {
            auto* menu = new QMenu;
            const std::vector<MenuNode> now = table.Menus();
            if (const MenuNode* node = MenuAt(now, i)) {
                AddItems(context, *menu, node->Children, menus, table);
            }
            return menu;
        });
    }
    menus.SetAvailability([&table](const std::string& id) { return table.CanRun(id); });
}

}
