// What the editor's menu row asks of the window it serves: the menu tree, and for each command
// what the command service and the window's commands answer.
#pragma once

#include "toolkit/menus/MenuCommandTable.h"

#include <string>

class QWidget;

namespace Tamsel {

class AppCommands;
class LabelDocuments;
class UiContext;
class WindowCommands;

// UI thread only; the window, its commands and its context outlive it.
class EditorMenuTable final : public MenuCommandTable {
public:
    // The menus serve the context's window whose id is the window key.
    EditorMenuTable(
        WindowCommands& window, AppCommands& commands, UiContext& context, LabelDocuments& documents, std::string windowKey);

    std::vector<MenuNode> Menus() const override;
    bool Shown() const override;
    bool Hidden(const std::string& command) const override;
    // Asked by command id, for the window with the key (shown or not), not from a key.
    bool CanRun(const std::string& command) const override;
    QString Why(const std::string& command) const override;
    MenuCheckState Check(const std::string& command) const override;
    // The first chord of this platform's list.
    QString Chord(const std::string& command) const override;
    // Invoked with the origin "menu".
    void Run(const std::string& command) override;
    std::vector<MenuRecentEntry> Recents() const override;
    // While "open" can run.
    bool CanOpenRecent() const override;
    void OpenRecent(const std::string& entryId) override;

private:
    // The window with the key that shows, else the first one with it; none while there is none.
    QWidget* Window() const;

    WindowCommands& window_;
    AppCommands& commands_;
    UiContext& context_;
    LabelDocuments& documents_;
    std::string windowKey_;
};

}
