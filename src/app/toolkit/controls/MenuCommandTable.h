// The command table as the menu bar sees it: the menus with their commands, whether each can run
// now, and running one.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace Tamsel {

// A command of a menu (Id and Caption), a submenu (Caption and Children) or, with neither an id
// nor children, a separator.
struct MenuNode {
    std::string Id;
    QString Caption;
    std::vector<MenuNode> Children;
};

// A window's command table provides it. UI thread only.
class MenuCommandTable {
public:
    virtual ~MenuCommandTable() = default;
    // The top-level menus in order, each a heading caption and its items; asked again at every opening.
    virtual std::vector<MenuNode> Menus() const = 0;
    virtual bool CanRun(const std::string& id) const = 0;
    virtual void Run(const std::string& id) = 0;
};

}
