// The labels open in the main window, one per tab, and the row of their tabs: the editor and the
// canvas handed from tab to tab, each tab keeping its selection and zoom while another is active;
// tabs added, moved, duplicated, closed and settled one after another before quitting; the strip
// with the tabs' names, dragging, the tab menu and renaming. A part of the main window: it reaches
// the label and the window through the window's services.
#pragma once

#include "core/json/JsonFwd.h"
#include "documents/paths/Paths.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QWidget;

namespace Tamsel {

struct EditorWorkspace;
class InlineTyping;
class ShellServices;
class TabPointer;
class UButton;
class UScroll;
class UZiver;

// UI thread only; the services and the typing outlive the part. Its controls are the window's,
// which deletes them before the part.
class TabRow {
public:
    using Workspace = std::shared_ptr<EditorWorkspace>;

    // What the part needs of the main window.
    struct Shell {
        // The save question of the active label: true when it may be dropped.
        std::function<QCoro::Task<bool>()> CanDiscard;
        // The active label as a save would write it.
        std::function<Orvane::Core::Json()> SaveDraft;
        // The file put first among the recent documents.
        std::function<void(const std::string& path)> Remember;
        // The typed inspector values applied as one edit; fails as the inspector's apply does.
        std::function<void()> ApplyFields;
        // A layer-row drag in progress ended without restacking.
        std::function<void()> CancelLayerDrag;
        // The label fitted into the workspace, the fit holding until the user zooms or scrolls.
        std::function<void()> FitLabel;
        // The zoom the tab brought stands: the fit no longer follows the workspace's size.
        std::function<void()> DropFit;
        // The recovery files follow the tabs: soon, or now for a closed tab (its failure shown).
        std::function<void()> ScheduleRecovery;
        std::function<void()> WriteRecovery;
        // The label's sources copied to a duplicate's new id; a failure stops the duplicate.
        std::function<void(const std::string& fromId, const std::string& newId)> CopySources;
    };

    // Builds the strip, which it does not place.
    TabRow(ShellServices& services, InlineTyping& typing, Shell shell);
    ~TabRow();
    TabRow(const TabRow&) = delete;
    TabRow& operator=(const TabRow&) = delete;

    // The strip "editor.tabs.root" for the window's column.
    QWidget& Root() const noexcept { return *root_; }

    // In the strip's order.
    const std::vector<Workspace>& All() const noexcept { return tabs_; }
    // The tab whose label the editor edits; none while no tab is open.
    const Workspace& Active() const noexcept { return active_; }
    // The tab and load generation of the label the editor shows: a tab's label read again is
    // another workspace too.
    std::string WorkspaceId() const;
    // Set while a switch hands the editor over: its steps' notices refresh nothing.
    bool HandingOver() const noexcept { return handingOver_; }

    // A tab, added last and made active, for the label file at `path` or else for a copy of the
    // document (`pristine`: it is its own saved state, so closing it asks nothing). Reading fails
    // as the session's Load fails, leaving no tab; false when the switch to it was refused (the tab
    // then goes). With a path the file is put first among the recent documents.
    QCoro::Task<bool> AddDocument(std::optional<Orvane::Core::Json> document, std::optional<std::string> path, bool pristine);
    // A session for the tab to come, with the file read or the document in it.
    Workspace Prepare(const std::optional<Orvane::Core::Json>& document, const std::optional<Paths::Selection>& file,
        bool pristine);
    // The prepared tab added as AddDocument adds it.
    QCoro::Task<bool> Add(Workspace tab, std::optional<std::string> path);
    // Tabs made elsewhere (restored after a crash) put at the end; the active tab stays.
    void Append(const std::vector<Workspace>& tabs);
    // `by` takes the place of the open tab `held`, and the editor with it when `held` is active;
    // `held` then goes, its session closed. False when the switch was refused: both tabs stay.
    QCoro::Task<bool> Replace(Workspace held, Workspace by);
    // The editor and the canvas handed to the tab, the leaving tab keeping its selection and zoom;
    // typed inspector values are settled first. False when that was refused or the tab is gone.
    QCoro::Task<bool> Switch(Workspace tab);
    // The tab moved by `offset` places, kept within the strip.
    void Move(const Workspace& tab, int offset);
    // The active label copied into a new unsaved tab: new ids, its title followed by " копия".
    QCoro::Task<> Duplicate();
    // Made active, its changes settled (the save prompt), closed; the tab now at its place, else the
    // last, becomes active, and without tabs the window holds no label.
    QCoro::Task<> Close(Workspace tab);
    // Every tab settled with the save prompt, the active one first; false at the first refusal.
    QCoro::Task<bool> ResolveAll();
    // At the end of quitting: no tab left, each one's session closed but the active one's, which
    // the editor holds.
    void Release();
    // A copy of the tab's label: the active one as a save would write it, another as it stands.
    // "Исходная вкладка закрыта; выберите шаблон заново" for a closed or empty tab.
    Orvane::Core::Json Snapshot(const Workspace& tab);

    // The open tab bound to the file (by its identity on disk), or none.
    Workspace Holding(const Paths::Selection& file) const;
    Workspace Of(const std::string& id) const;
    // The label's title, told apart from other tabs of the same title.
    std::string Name(const EditorWorkspace& tab) const;
    // The strip rebuilt when what it shows changed.
    void Refresh();

private:
    // A tab's button and the name on it.
    struct Button {
        QPointer<UButton> Select;
        QPointer<UZiver> Title;
    };

    void BuildStrip();
    // The editor on an empty session: no label shows.
    void LeaveNoDocument();
    Button BuildButton(const Workspace& tab);
    // The button shows the tab's name, unsaved mark and whether it is active.
    void Show(const EditorWorkspace& tab, const Button& shown);
    // A dragged tab released at `x` of the row takes the place of the nearest tab.
    void Drop(const std::string& tabId, double x);
    QCoro::Task<> ShowMenu(Workspace tab);
    QCoro::Task<> Rename(Workspace tab);

    ShellServices& services_;
    InlineTyping& typing_;
    Shell shell_;
    std::vector<Workspace> tabs_;
    Workspace active_;
    bool handingOver_ = false;

    QWidget* root_ = nullptr;
    UScroll* scroll_ = nullptr;
    QWidget* row_ = nullptr;
    QHBoxLayout* layout_ = nullptr;
    // What the strip shows as last built.
    std::string signature_;
    // By tab id.
    std::map<std::string, Button> buttons_;
    std::unique_ptr<TabPointer> pointer_;
    // Expires with the part: work that awaits a dialog or a switch stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
