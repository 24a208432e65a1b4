// The command table as the menu bar sees it: the menus with their commands, and for each command
// whether it shows, can run now, has an on/off state and which chord it shows; running one; and the
// recent documents of the submenu that lists them.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel {

// The command of the submenu filled with the recent documents when its menu opens.
inline constexpr std::string_view RecentMenuCommand = "recent-menu";

// A command item (Command and Title), a submenu (Title and Children, its Command empty or
// RecentMenuCommand, whose children are the recent documents) or a separator.
struct MenuNode {
    std::string Command;
    QString Title;
    std::optional<std::vector<MenuNode>> Children;
    bool Separator = false;

    static MenuNode Item(std::string command, QString title) { return {std::move(command), std::move(title), std::nullopt}; }
    static MenuNode Submenu(QString title, std::vector<MenuNode> children, std::string command = {})
    {
        return {std::move(command), std::move(title), std::move(children)};
    }
    static MenuNode Line() { return {{}, {}, std::nullopt, true}; }
};

struct MenuCheckState {
    bool Checkable = false;
    bool Checked = false;
};

// One document of the recent documents' submenu, named by its entry id.
struct MenuRecentEntry {
    std::string Id;
    QString Title;
};

// A window's command table provides it. UI thread only.
class MenuCommandTable {
public:
    virtual ~MenuCommandTable() = default;
    // The top-level menus in order, each a submenu node; asked again at every opening.
    virtual std::vector<MenuNode> Menus() const = 0;
    // Whether the window the menus serve shows: a heading of a hidden window opens an empty menu.
    virtual bool Shown() const = 0;
    // Commands the menus leave out.
    virtual bool Hidden(const std::string& command) const = 0;
    virtual bool CanRun(const std::string& command) const = 0;
    // Why the command cannot run now, told with its dimmed item; empty when no reason is known.
    virtual QString Why(const std::string& command) const = 0;
    virtual MenuCheckState Check(const std::string& command) const = 0;
    // The command's first chord as the menus show it; empty without one.
    virtual QString Chord(const std::string& command) const = 0;
    // Starts the command without waiting for it.
    virtual void Run(const std::string& command) = 0;

    // Newest first.
    virtual std::vector<MenuRecentEntry> Recents() const = 0;
    virtual bool CanOpenRecent() const = 0;
    // Starts opening the entry's document without waiting for it.
    virtual void OpenRecent(const std::string& entryId) = 0;
};

}
