// What the command table's commands do in the editor window and the windows it owns: whether a
// command may run now in the window that asks, running it there one action at a time, what Escape
// cancels, and the commands only the menus offer with what the menus ask of them.
#pragma once

#include "commands/EditorCommands.h"
#include "commands/IApplicationCommandOwner.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class BarcodeKindPicker;
class CommandCarrier;
class DrawingTools;
class CanvasNavigation;
class EditorArrangement;
class EditorToolbar;
class HomeStart;
class InlineTyping;
class LabelClipboard;
class LabelDocuments;
class LabelGuides;
class LabelSection;
class LayersPanel;
class PictureInsertion;
class PropertyInspector;
class QrTemplates;
class QuitSequence;
class ShellServices;
class ShortcutWindowHost;
class TabRow;
class VersionHistory;
class WindowSettings;

// UI thread only; the services and the parts outlive it.
class WindowCommands final : public IApplicationCommandOwner {
public:
    // The parts whose work the commands start.
    struct Parts {
        LayersPanel& Layers;
        CanvasNavigation& Navigation;
        EditorToolbar& Toolbar;
        EditorArrangement& Arrangement;
        WindowSettings& Settings;
        LabelGuides& Guides;
        QrTemplates& QrByTemplate;
        PictureInsertion& Pictures;
        BarcodeKindPicker& KindPicker;
        InlineTyping& Typing;
        PropertyInspector& Inspector;
        LabelSection& Label;
        VersionHistory& History;
        QuitSequence& Quit;
        TabRow& Tabs;
        LabelDocuments& Documents;
        DrawingTools& Drawing;
        HomeStart& Start;
        ShortcutWindowHost& Shortcuts;
        LabelClipboard& Clipboard;
    };

    WindowCommands(ShellServices& services, Parts parts);

    // The part's commands offered from now on and handed to it when they run; it outlives this.
    void Add(CommandCarrier& carrier);

    bool CanCommand(const AppCommand& command, QWidget* window, bool fromKey) override;
    QCoro::Task<> ExecuteCommand(const AppCommand& command, QWidget* window) override;
    QCoro::Task<> ExecuteRecentMenu(const std::string& entryId) override;
    bool CancelCommand(QWidget* window) override;
    bool ConsumeUnavailableRecordShortcut(const AppCommand& command, QWidget* window) override;
    void EndPanning() override;
    void CancelGestures() override;

    // Why a dimmed menu item's command cannot run: it comes with a later part of the program, or no
    // label is open; empty otherwise.
    std::string CommandUnavailableReason(const std::string& id) const;

    // --- What the menus ask ---

    struct MenuCheck {
        bool Checkable = false;
        bool Checked = false;
    };
    // "printAll", "preview" and "test-print" stay out of the menus.
    static bool MenuHidden136(const std::string& id);
    MenuCheck MenuChecked136(const std::string& id) const;
    // Whether a command only the menus offer may run now in the window.
    bool MenuCan136(const std::string& id, QWidget* window) const;
    // Whether the menus' "object.<kind>" adds an element of a kind the program makes yet.
    static bool MenuObjectBuilt(const std::string& kind);
    // Runs a command only the menus offer: false for any other id.
    QCoro::Task<bool> ExecuteMenu136(const std::string& id, QWidget* window);

private:
    // The editor command of the command id, none for the window's own commands.
    const EditorCommand* EditorCommandOf(const std::string& id) const;
    // A window owned by it is open modally, or is itself blocked so.
    bool CommandModalBlocked(const QWidget& window) const;
    // The focus is on the canvas or in the layers list, where bare keys act on objects.
    bool ObjectContext(QWidget* focused) const;
    // The state test of an object command that reached the object rules.
    bool ObjectCommandState(const std::string& id) const;
    // From the home window: closes it and waits at most 50 × 40 ms for a running action first.
    QCoro::Task<> QuitFrom(QPointer<QWidget> window, bool keep);
    QCoro::Task<> CloseFrom(QWidget& window);
    // "find": the search field of the window that asked, when it has one of its own; else the
    // open shortcuts window's.
    void FocusSearch(QWidget& window);
    QCoro::Task<> ApplicationCommandFrom(std::string id, QPointer<QWidget> window);
    QCoro::Task<> MainAction(std::string id, bool object, QPointer<QWidget> window);
    void RunObjectCommand(const std::string& id);
    // The commands added to the table for the windows they open or the switches they turn: false
    // for any other id.
    QCoro::Task<bool> ExecuteComplete(std::string id, QPointer<QWidget> window);
    bool IsEditor(const QWidget* window) const;
    // The registered part that carries the command, none for the rest.
    CommandCarrier* CarrierOf(const std::string& id) const;

    ShellServices& services_;
    Parts parts_;
    std::vector<EditorCommand> editorCommands_;
    std::vector<CommandCarrier*> carriers_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
