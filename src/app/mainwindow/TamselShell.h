// The program's main editor window: toolbar, tab row, layers list, canvas with the tool column,
// the right panel and the status line around one editor stage, brought into line with the stage
// after every change, with the user's settings kept in settings.json.
#pragma once

#include "appcore/shell/EditorLayoutModel.h"
#include "localization/ChangedHandlers.h"
#include "appcore/shell/ProgramSettings.h"
#include "appearance/styles/InterfaceStyles.h"
#include "mainwindow/ShellServices.h"
#include "commands/EditorCommands.h"
#include "commands/IApplicationCommandOwner.h"
#include "home/HomeOwner.h"
#include "shortcuts/ShortcutSessionState.h"
#include "updates/UpdateService.h"
#include "updates/UpdatesOwner.h"
#include "editor/StageEditor.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/DensityManager.h"
#include "toolkit/windows/WindowGeometryStore.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QBoxLayout;
class QVBoxLayout;

namespace Tamsel {

class AppCommands;
class AuthoringControls;
class BarcodeKindPicker;
class BarcodeSection;
class CanvasNavigation;
class CanvasScrollHost;
class DockLayout;
class EditorArrangement;
struct EditorWorkspace;
class EditorTitleRow;
class EditorToolbar;
class GridLayout;
class DialogWindow;
class HomeWindow;
class InlineTyping;
class InterfaceMenus;
class LabelClipboard;
class LabelDocuments;
class LabelGuides;
class LabelOutput;
class LabelSection;
class LayersPanel;
class ObjectMenu;
class PaperCanvas;
class QuitSequence;
class PictureInsertion;
class PropertyInspector;
class QrTemplates;
class SessionRecovery;
class ShellUpdates;
class ShortcutWindow;
class SymbolInsertion;
class TabRow;
class TextFrames;
class ToolColumn;
class UButton;
class UPanel;
class UResize;
class UZiver;
class VersionHistory;
class WindowSettings;
class WindowTheme;

class TamselShell final : public QWidget,
                          public IApplicationCommandOwner,
                          public HomeOwner,
                          public UpdatesOwner,
                          public ShellServices {
public:
    // In the theme of the run ("Dark", "Light" or "Gray"), which the host read from the same
    // settings. `profileFolder` empty: runtime/profile of the private root. Builds the whole
    // window, which it does not show; failures while building pass to the caller.
    explicit TamselShell(const std::string& theme, const std::string& profileFolder = {});
    ~TamselShell() override;

    StageEditor& Author() noexcept override { return author_; }
    UiContext& Context() noexcept override { return context_; }
    PaperCanvas& Canvas() const noexcept override { return *canvas_; }
    QWidget& Window() noexcept override { return *this; }
    const std::string& ProfileFolder() const noexcept override { return profileFolder_; }

    // --- Bringing the window into line, and running user actions ---

    // Every window-level control follows the stage: layers, selection marks, title, tab caption,
    // current tool and the buttons' enabled state.
    void Refresh() override;
    // Clears the error line, runs the action and shows its failure.
    void Run(const std::function<void()>& action) override;
    // The same for an action that runs on; nothing starts while another one runs.
    QCoro::Task<> Execute(std::function<QCoro::Task<>()> action) override;
    // Shows the failure in the status line.
    void Error(const std::exception_ptr& failure) override;
    // Gives unused memory back to the system soon, at most once in ten seconds.
    static void ReleaseMemorySoon();
    bool Busy() const noexcept override { return busy_; }
    // The text of the status line's error label; empty while none shows.
    QString ErrorText() const override;

    // --- The start, the home window and the editor ---

    // Once the window has opened: the recovery offer, then the home window unless a document is
    // open; a failure shows in the status line.
    QCoro::Task<> ShowStart();
    // The home window, made on first use; none once it closed.
    HomeWindow* Home() const noexcept;
    HomeWindow& CreateHome();
    // The editor dimmed while the home window stands in for it with no document open: the toolbar
    // and the editor area disabled, sections shown folded (their flags kept), no active tab.
    void ApplyStartState();
    // Shows the home window over the editor, or brings it forward; ends with the recovery offer.
    QCoro::Task<> ShowHome();
    void ShowEditor() override;

    // --- The program's updates: the indicator, its popover and the restart ---

    ShellUpdates& Updates() const noexcept { return *updates_; }
    // Printing, export and the printers window (output/LabelOutput).
    LabelOutput& Output() const noexcept { return *output_; }
    // What the window places on the label from outside the canvas (placing/): guides, QR codes by
    // template, pictures and PDF pages, and the symbols the symbols window hands back.
    LabelGuides& Guides() const noexcept { return *guides_; }
    QrTemplates& QrByTemplate() const noexcept { return *qrTemplates_; }
    PictureInsertion& Pictures() const noexcept { return *pictures_; }
    SymbolInsertion& Symbols() const noexcept { return *symbols_; }
    // The barcode section's kind chooser, quality strip and value dialog (barcodes/BarcodeSection).
    BarcodeSection& Barcodes() const noexcept { return *barcodes_; }
    // The barcode kind picker, its samples and the barcode tool (barcodes/BarcodeKindPicker).
    BarcodeKindPicker& KindPicker() const noexcept { return *kindPicker_; }
    // Every open tab kept for recovery, and the offer at the start to bring them back
    // (session/SessionRecovery).
    SessionRecovery& Recovery() const noexcept { return *recovery_; }
    // The label's earlier saved versions (session/VersionHistory).
    VersionHistory& History() const noexcept { return *history_; }
    // The one way to end the program: the quit commands, the window's closing and the desktop's
    // requests (session/QuitSequence).
    QuitSequence& Quit() const noexcept { return *quit_; }
    bool PrintingNow() const override;
    bool Closing() const override;
    void ShowStatus(const QString& text) override;
    void ShowErrorLine(const QString& text) override;
    QWidget* WarnMark() override;

    // --- The shortcuts window ---

    // Opens it over the window when that is shown, else over the editor; brings an open one
    // forward. Completes when it closed, its session kept for the next one of the run.
    QCoro::Task<> ShowShortcuts(QWidget* window);
    // The open shortcuts window's search field takes the focus: false when none is open.
    bool FocusShortcutSearch();

    // --- HomeOwner ---
    QCoro::Task<> NewZiverManual() override;
    void OpenPath(const std::string& path) override;
    QCoro::Task<> OpenDocument() override;
    std::optional<std::string> ChooseFormatUnavailable() const override;
    QCoro::Task<> ChooseFormat() override;
    RecentUnits Units() const override;

    // --- The labels of the tabs (tabs/TabRow) and their files (documents/LabelDocuments) ---

    using Workspace = std::shared_ptr<EditorWorkspace>;
    // The open labels, one per tab, and the strip of their tabs.
    TabRow& Tabs() const noexcept { return *tabs_; }
    // The labels' files: opened, made new, saved and closed, and the recent documents.
    LabelDocuments& Documents() const noexcept { return *documents_; }

    // --- Quitting and recovery ---

    // "quit" through the quit sequence, for the window's closing and the restart for an update.
    QCoro::Task<> RequestQuit() override;
    // What the fault handler saves: typing and typed values settled, then every tab written for
    // recovery; true only when all of it is in the recovery files.
    bool SaveWorkAfterFault();

    // --- Tools ---

    // The tool of the tool table with the id: a creation kind of the canvas, rotation or selection;
    // nothing without a document or for a tool not built yet.
    void RunTool(const std::string& id);
    // The tool shown as current: the canvas's creation kind, else "rotate" or "select".
    std::string CurrentTool() const;

    // --- Typing a text on the label (inline/InlineTyping) ---

    InlineTyping& Typing() const noexcept { return *typing_; }
    // The fitting of text frames in every edit and their frame mode (inline/TextFrames).
    TextFrames& Frames() const noexcept { return *frames_; }

    // --- The left panel with the layers list (layers/LayersPanel) ---

    LayersPanel& Layers() const noexcept { return *layersPanel_; }

    // --- Canvas navigation (navigation/CanvasNavigation) and the status line ---

    // Zoom and fit of the canvas in the workspace (navigation/CanvasNavigation).
    CanvasNavigation& Navigation() const noexcept { return *navigation_; }
    // "58 × 40 мм · 150% · 3 объекта", or "Нет открытого документа".
    void RefreshCanvasStatus();

    // --- Settings (settings/WindowSettings, settings/WindowTheme) ---

    // The settings in force.
    const ProgramSettings& Settings() const noexcept override;
    // settings.json and the hints file, the switches and the units, and what the settings window
    // asks; it shows the settings window.
    WindowSettings& UserSettings() const noexcept { return *settings_; }

    // --- The arrangement of the editor, kept in editor-layout.json (arrangement/EditorArrangement) ---

    EditorArrangement& Arrangement() const noexcept { return *arrangement_; }

    // --- The property inspector of the right panel (inspector/) ---

    // The groups of rows, the typed values and the question that settles them (PropertyInspector).
    PropertyInspector& Inspector() const noexcept { return *inspector_; }
    // The controls that change the selection at once, and the working colours (AuthoringControls).
    AuthoringControls& Authoring() const noexcept { return *authoring_; }
    // The label section's orientation, shape and fill (LabelSection).
    LabelSection& Label() const noexcept { return *label_; }
    // The inspector's question (PropertyInspector::ResolveDraft).
    QCoro::Task<bool> ResolveInspectorDraft() override;

    // --- Fitting the editor to the window's size and density ---

    DensityManager& Density() noexcept { return density_; }

    // --- The toolbar (toolbar/EditorToolbar) ---

    EditorToolbar& Toolbar() const noexcept { return *toolbar_; }

    // --- What the menus ask of the window ---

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
    // Why a dimmed menu item's command cannot run: it comes with a later part of the
    // program, or no label is open; empty otherwise.
    std::string CommandUnavailableReason(const std::string& id) const;
    // Runs a command only the menus offer: false for any other id.
    QCoro::Task<bool> ExecuteMenu136(const std::string& id, QWidget* window);

    // --- The menu row (EditorMenuTable) ---

    // The command service the menu row runs its items through.
    AppCommands& Commands() const noexcept override { return *commands_; }

    // --- IApplicationCommandOwner ---
    bool CanCommand(const AppCommand& command, QWidget* window, bool fromKey) override;
    QCoro::Task<> ExecuteCommand(const AppCommand& command, QWidget* window) override;
    QCoro::Task<> ExecuteRecentMenu(const std::string& entryId) override;
    bool CancelCommand(QWidget* window) override;
    bool ConsumeUnavailableRecordShortcut(const AppCommand& command, QWidget* window) override;
    void EndPanning() override;
    void CancelGestures() override;

    // The tool column with the alignment buttons (tools/ToolColumn).
    ToolColumn& Tools() const noexcept { return *tools_; }

    // --- The canvas's context menus and the clipboard's objects (commands/) ---

    // The object menu, the guide menu over a guide, and a variable taken out of an object
    // (commands/ObjectMenu).
    ObjectMenu& CanvasMenu() const noexcept { return *objectMenu_; }
    // Label objects through the system clipboard (commands/LabelClipboard).
    LabelClipboard& Clipboard() const noexcept { return *clipboard_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Construction, in the order the window is built.
    // The window's own title row and the divider under it, first in the main column.
    void SetupTitleRow(DockLayout& column);
    // Opens the home window made by CreateHome through the registry, which keeps it until it closes.
    QCoro::Task<> OpenHome(std::unique_ptr<DialogWindow> window);
    void BuildCanvas();
    // The parts that place on the label from outside the canvas (placing/), the window taking
    // dropped files among them.
    void BuildPlacing();
    void BuildCommands();
    void BuildStatusLabels();
    void InstallFaultHooks();
    QWidget* BuildToolbar();
    QWidget* BuildEditorGrid(QWidget* left);
    QWidget* BuildRightPanel();
    QWidget* BuildStatusBar();
    void WireEvents();
    // The session's parts: recovery, the version history and the quit sequence, wired to what
    // they reach of the window; after the events, so that a change refreshes the window before it
    // schedules a recovery write.
    void SetupSession();
    // The status line follows the interface language.
    void FollowLanguageInStatus();
    // Switches from the fixed arrangement to one that follows the window's size and density.
    void SetupAdaptive();

    void AddCreated(const std::string& kind, const Orvane::Core::MmRect& rectangle);
    void RefreshEnabled(bool documentOpen);
    // The editor command of the command id, none for the window's own commands.
    const EditorCommand* EditorCommandOf(const std::string& id) const;

    // --- Commands: where they may run and what they do (ShellCommands.cpp, ShellCommandRuns.cpp) ---

    // A window owned by it is open modally, or is itself blocked so.
    bool CommandModalBlocked(const QWidget& window) const;
    // The focus is on the canvas or in the layers list, where bare keys act on objects.
    bool ObjectContext(QWidget* focused) const;
    // The state test of an object command that reached the object rules.
    bool ObjectCommandState(const std::string& id) const;
    // One command action at a time: a second one fails with CommandRefusedException; the busy flag
    // is cleared after a failure too.
    QCoro::Task<> ExecuteCommandAction(std::function<QCoro::Task<>()> action);
    // From the home window: closes it and waits at most 50 × 40 ms for a running action first.
    QCoro::Task<> QuitFrom(QPointer<QWidget> window, bool keep);
    QCoro::Task<> CloseFrom(QWidget& window);
    QCoro::Task<> ApplicationCommandFrom(std::string id, QPointer<QWidget> window);
    QCoro::Task<> MainAction(std::string id, bool object, QPointer<QWidget> window);
    void RunObjectCommand(const std::string& id);
    // The commands added to the table for the windows they open or the switches they turn: false
    // for any other id.
    QCoro::Task<bool> ExecuteComplete(std::string id, QPointer<QWidget> window);

    // Owned services, in the order they are made.
    std::string profileFolder_;
    InterfaceStyles styles_;
    UiContext context_{styles_};
    WindowGeometryStore geometry_{context_, WindowGeometryStore::PathBeside(styles_)};
    DensityManager density_{context_, DensityManager::DefaultPath()};
    StageEditor author_;
    PaperCanvas* canvas_ = nullptr;
    CanvasScrollHost* scrollHost_ = nullptr;
    std::vector<EditorCommand> editorCommands_;
    std::unique_ptr<AppCommands> commands_;
    std::unique_ptr<LabelClipboard> clipboard_;
    std::unique_ptr<InterfaceMenus> menus_;
    std::unique_ptr<LayersPanel> layersPanel_;
    std::unique_ptr<CanvasNavigation> navigation_;
    std::unique_ptr<WindowTheme> theme_;
    std::unique_ptr<WindowSettings> settings_;
    ProgramUpdateService updateService_;
    // Ends with the window's closing, and with it the subscription to the service.
    std::unique_ptr<ShellUpdates> updates_;
    std::unique_ptr<LabelOutput> output_;
    std::unique_ptr<EditorToolbar> toolbar_;
    std::unique_ptr<ToolColumn> tools_;
    std::unique_ptr<EditorArrangement> arrangement_;
    std::unique_ptr<PictureInsertion> pictures_;
    std::unique_ptr<LabelGuides> guides_;
    std::unique_ptr<QrTemplates> qrTemplates_;
    std::unique_ptr<SymbolInsertion> symbols_;
    std::unique_ptr<BarcodeKindPicker> kindPicker_;
    std::unique_ptr<BarcodeSection> barcodes_;
    std::unique_ptr<InlineTyping> typing_;
    std::unique_ptr<TextFrames> frames_;
    std::unique_ptr<PropertyInspector> inspector_;
    std::unique_ptr<AuthoringControls> authoring_;
    std::unique_ptr<LabelSection> label_;
    std::unique_ptr<ObjectMenu> objectMenu_;
    std::unique_ptr<SessionRecovery> recovery_;
    std::unique_ptr<VersionHistory> history_;
    std::unique_ptr<QuitSequence> quit_;
    std::unique_ptr<TabRow> tabs_;
    std::unique_ptr<LabelDocuments> documents_;

    // Controls later code reaches.
    EditorTitleRow* titleRow_ = nullptr;
    // Made by CreateHome and held until ShowHome opens it.
    std::unique_ptr<DialogWindow> pendingHome_;
    QPointer<HomeWindow> home_;
    QPointer<ShortcutWindow> shortcuts_;
    std::optional<ShortcutSessionState> shortcutSession_;
    QWidget* editorArea_ = nullptr;
    UZiver* status_ = nullptr;
    UZiver* error_ = nullptr;
    QWidget* warnIcon_ = nullptr;

    GridLayout* windowGrid_ = nullptr;

    UiEvent<>::Token pickerEndedToken_ = 0;

    bool busy_ = false;
    QVBoxLayout* statusStack_ = nullptr;
    Orvane::Localization::ChangedHandlers::Token languageToken_{};

    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
