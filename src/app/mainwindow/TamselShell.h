// The program's main editor window: toolbar, tab row, layers list, canvas with the tool column,
// the right panel and the status line around one editor stage, brought into line with the stage
// after every change, with the user's settings kept in settings.json.
#pragma once

#include "appcore/shell/EditorLayoutModel.h"
#include "appcore/shell/ProgramSettings.h"
#include "appearance/styles/InterfaceStyles.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/commands/CommandOwnerRelay.h"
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

namespace Tamsel {

class AppCommands;
class AuthoringControls;
class BarcodeKindPicker;
class BarcodeSection;
class CanvasNavigation;
class CanvasScrollHost;
class DockLayout;
class DrawingTools;
class EditorArrangement;
struct EditorWorkspace;
class EditorTitleRow;
class EditorToolbar;
class GridLayout;
class HomeStart;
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
class ShortcutWindowHost;
class StatusLine;
class SymbolInsertion;
class TabRow;
class TextFrames;
class ToolColumn;
class UButton;
class UPanel;
class UResize;
class VersionHistory;
class WindowCommands;
class WindowSettings;
class WindowTheme;

class TamselShell final : public QWidget,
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
    QCoro::Task<> ExecuteCommandAction(std::function<QCoro::Task<>()> action) override;
    // Shows the failure in the status line.
    void Error(const std::exception_ptr& failure) override;
    // Gives unused memory back to the system soon, at most once in ten seconds.
    static void ReleaseMemorySoon();
    bool Busy() const noexcept override { return busy_; }
    // The text of the status line's error label; empty while none shows.
    QString ErrorText() const override;

    // --- The start, the home window and the editor ---

    // The start on the home window once the window has opened, and the switches between the home
    // window and the editor (start/HomeStart).
    HomeStart& Start() const noexcept { return *start_; }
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

    // --- The shortcuts window opened from the editor (commands/ShortcutWindowHost) ---

    ShortcutWindowHost& Shortcuts() const noexcept { return *shortcuts_; }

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

    // The tools at work: the one chosen, the one shown as current and the drawn elements
    // (tools/DrawingTools).
    DrawingTools& Drawing() const noexcept { return *drawing_; }

    // --- Typing a text on the label (inline/InlineTyping) ---

    InlineTyping& Typing() const noexcept { return *typing_; }
    // The fitting of text frames in every edit and their frame mode (inline/TextFrames).
    TextFrames& Frames() const noexcept { return *frames_; }

    // --- The left panel with the layers list (layers/LayersPanel) ---

    LayersPanel& Layers() const noexcept { return *layersPanel_; }

    // --- Canvas navigation (navigation/CanvasNavigation) and the status line (status/StatusLine) ---

    // Zoom and fit of the canvas in the workspace (navigation/CanvasNavigation).
    CanvasNavigation& Navigation() const noexcept { return *navigation_; }
    // The canvas status, the error line and the busy lines at the window's foot (status/StatusLine).
    StatusLine& Status() const noexcept { return *status_; }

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

    // --- The command table and what its commands do in the window ---

    AppCommands& Commands() const noexcept override { return *commands_; }
    // Whether a command may run now, running it, Escape, and what the menus ask (commands/WindowCommands).
    WindowCommands& CommandRouting() const noexcept { return *windowCommands_; }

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
    void BuildCanvas();
    // The parts that place on the label from outside the canvas (placing/), the window taking
    // dropped files among them.
    void BuildPlacing();
    void BuildCommands();
    void InstallFaultHooks();
    QWidget* BuildToolbar();
    QWidget* BuildEditorGrid(QWidget* left);
    QWidget* BuildRightPanel();
    void WireEvents();
    // The session's parts: recovery, the version history and the quit sequence, wired to what
    // they reach of the window; after the events, so that a change refreshes the window before it
    // schedules a recovery write.
    void SetupSession();
    // What the command table's commands do in the window, and the menu row that offers them; after
    // every part they start.
    void SetupCommands();
    // Switches from the fixed arrangement to one that follows the window's size and density.
    void SetupAdaptive();

    void RefreshEnabled(bool documentOpen);

    // Owned services, in the order they are made.
    std::string profileFolder_;
    InterfaceStyles styles_;
    UiContext context_{styles_};
    WindowGeometryStore geometry_{context_, WindowGeometryStore::PathBeside(styles_)};
    DensityManager density_{context_, DensityManager::DefaultPath()};
    StageEditor author_;
    PaperCanvas* canvas_ = nullptr;
    CanvasScrollHost* scrollHost_ = nullptr;
    CommandOwnerRelay commandOwner_;
    std::unique_ptr<AppCommands> commands_;
    std::unique_ptr<LabelClipboard> clipboard_;
    std::unique_ptr<InterfaceMenus> menus_;
    std::unique_ptr<LayersPanel> layersPanel_;
    std::unique_ptr<CanvasNavigation> navigation_;
    std::unique_ptr<StatusLine> status_;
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
    std::unique_ptr<DrawingTools> drawing_;
    std::unique_ptr<ObjectMenu> objectMenu_;
    std::unique_ptr<SessionRecovery> recovery_;
    std::unique_ptr<VersionHistory> history_;
    std::unique_ptr<QuitSequence> quit_;
    std::unique_ptr<TabRow> tabs_;
    std::unique_ptr<LabelDocuments> documents_;
    std::unique_ptr<HomeStart> start_;
    std::unique_ptr<ShortcutWindowHost> shortcuts_;
    std::unique_ptr<WindowCommands> windowCommands_;

    // Controls later code reaches.
    EditorTitleRow* titleRow_ = nullptr;
    QWidget* editorArea_ = nullptr;

    GridLayout* windowGrid_ = nullptr;

    UiEvent<>::Token pickerEndedToken_ = 0;

    bool busy_ = false;

    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
