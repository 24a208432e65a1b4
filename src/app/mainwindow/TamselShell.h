// The program's main editor window: one editor stage and the parts around it (toolbar, tab row,
// layers panel, canvas with the tool column, inspector, status line, and the parts without a
// place on screen). It builds the parts, places them, gives each the services it implements and
// wires them in one place; each part owns its own state.
#pragma once

#include "appearance/styles/InterfaceStyles.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "mainwindow/commands/CommandOwnerRelay.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/density/DensityManager.h"
#include "toolkit/windows/placement/WindowGeometryStore.h"
#include "updates/UpdateService.h"
#include "updates/UpdatesOwner.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <string>

namespace Tamsel {

class AppCommands;
class AutomationTimer;
class PrintJobOffers;
class AuthoringControls;
class BarcodeKindPicker;
class BarcodeSection;
class CanvasNavigation;
class HonestCodes;
class ProgramCodeStore;
class CanvasScrollHost;
class DataPanel;
class FieldTools;
class IntegrationCommands;
class DockLayout;
class DrawingTools;
class EditorArrangement;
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
class LabelSources;
class ProfileSourceLibrary;
class SheetsDownload;
class LayersPanel;
class ObjectMenu;
class PaperCanvas;
class PictureInsertion;
class PropertyInspector;
class QrTemplates;
class QuitSequence;
class SessionRecovery;
class ShellUpdates;
class ShortcutWindowHost;
class SidebarLane;
class StatusLine;
class SymbolInsertion;
class TabRow;
class TextFrames;
class ToolColumn;
class VersionHistory;
class WindowCommands;
class WindowSettings;
class WindowTheme;

class TamselShell final : public QWidget, public UpdatesOwner, public ShellServices {
public:
    // In the theme of the run ("Dark", "Light" or "Gray"), which the host read from the same
    // settings. `profileFolder` empty: runtime/profile of the private root. Builds the whole
    // window, which it does not show; failures while building pass to the caller.
    explicit TamselShell(const std::string& theme, const std::string& profileFolder = {});
    ~TamselShell() override;

    // --- What every part is given (ShellServices) ---
    UiContext& Context() noexcept override { return context_; }
    StageEditor& Author() noexcept override { return author_; }
    PaperCanvas& Canvas() const noexcept override { return *canvas_; }
    QWidget& Window() noexcept override { return *this; }
    AppCommands& Commands() const noexcept override { return *commands_; }
    const ProgramSettings& Settings() const noexcept override;
    const std::string& ProfileFolder() const noexcept override { return profileFolder_; }
    void ShowStatus(const QString& text) override;
    void ShowErrorLine(const QString& text) override;
    QString ErrorText() const override;
    void Error(const std::exception_ptr& failure) override;
    void Run(const std::function<void()>& action) override;
    QCoro::Task<> Execute(std::function<QCoro::Task<>()> action) override;
    QCoro::Task<> ExecuteCommandAction(std::function<QCoro::Task<>()> action) override;
    bool Busy() const noexcept override { return busy_; }
    // Layers, title, status, tab caption, current tool, the buttons' enabled state and the inspector.
    void Refresh() override;
    void ShowEditor() override;
    QCoro::Task<bool> ResolveInspectorDraft() override;

    // --- What the update indicator asks (UpdatesOwner) ---
    bool PrintingNow() const override;
    bool Closing() const override;
    QWidget* WarnMark() override;
    // "quit" through the quit sequence, for the window's closing and the restart for an update.
    QCoro::Task<> RequestQuit() override;

    // What the fault handler saves: typing and typed values settled, then every tab written for
    // recovery; true only when all of it is in the recovery files.
    bool SaveWorkAfterFault();

    // --- The parts, for the host, the tests and the benchmarks; each header says what it owns ---
    EditorToolbar& Toolbar() const noexcept { return *toolbar_; }
    TabRow& Tabs() const noexcept { return *tabs_; }
    LabelDocuments& Documents() const noexcept { return *documents_; }
    LabelSources& Sources() const noexcept { return *sources_; }
    DataPanel& Data() const noexcept { return *data_; }
    FieldTools& Fields() const noexcept { return *fields_; }
    LayersPanel& Layers() const noexcept { return *layersPanel_; }
    CanvasNavigation& Navigation() const noexcept { return *navigation_; }
    ToolColumn& Tools() const noexcept { return *tools_; }
    DrawingTools& Drawing() const noexcept { return *drawing_; }
    PropertyInspector& Inspector() const noexcept { return *inspector_; }
    AuthoringControls& Authoring() const noexcept { return *authoring_; }
    LabelSection& Label() const noexcept { return *label_; }
    BarcodeSection& Barcodes() const noexcept { return *barcodes_; }
    BarcodeKindPicker& KindPicker() const noexcept { return *kindPicker_; }
    InlineTyping& Typing() const noexcept { return *typing_; }
    TextFrames& Frames() const noexcept { return *frames_; }
    LabelGuides& Guides() const noexcept { return *guides_; }
    QrTemplates& QrByTemplate() const noexcept { return *qrTemplates_; }
    PictureInsertion& Pictures() const noexcept { return *pictures_; }
    SymbolInsertion& Symbols() const noexcept { return *symbols_; }
    ObjectMenu& CanvasMenu() const noexcept { return *objectMenu_; }
    LabelClipboard& Clipboard() const noexcept { return *clipboard_; }
    WindowCommands& CommandRouting() const noexcept { return *windowCommands_; }
    ShortcutWindowHost& Shortcuts() const noexcept { return *shortcuts_; }
    LabelOutput& Output() const noexcept { return *output_; }
    StatusLine& Status() const noexcept { return *status_; }
    HomeStart& Start() const noexcept { return *start_; }
    SessionRecovery& Recovery() const noexcept { return *recovery_; }
    VersionHistory& History() const noexcept { return *history_; }
    QuitSequence& Quit() const noexcept { return *quit_; }
    WindowSettings& UserSettings() const noexcept { return *settings_; }
    EditorArrangement& Arrangement() const noexcept { return *arrangement_; }
    ShellUpdates& Updates() const noexcept { return *updates_; }
    AutomationTimer& Automation() const noexcept { return *automation_; }
    PrintJobOffers& JobOffers() const noexcept { return *jobOffers_; }
    DensityManager& Density() noexcept { return density_; }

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
    // The left side bar: the band "Данные" over the data panel's blocks and the layers.
    QWidget* BuildLeftPanel();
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
    // Gives unused memory back to the system soon, at most once in ten seconds.
    static void ReleaseMemorySoon();

    // Owned services and parts, in the order they are made; they go in the reverse order.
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
    QPointer<SidebarLane> leftLane_;
    std::unique_ptr<CanvasNavigation> navigation_;
    std::unique_ptr<StatusLine> status_;
    std::unique_ptr<WindowTheme> theme_;
    // Prints the print verb's requests and the watched folder's files while the program runs.
    std::unique_ptr<AutomationTimer> automation_;
    std::unique_ptr<WindowSettings> settings_;
    ProgramUpdateService updateService_;
    // Ends with the window's closing, and with it the subscription to the service.
    std::unique_ptr<ShellUpdates> updates_;
    std::unique_ptr<LabelOutput> output_;
    std::unique_ptr<IntegrationCommands> integrations_;
    // Unfinished print jobs, offered once the home window has opened.
    std::unique_ptr<PrintJobOffers> jobOffers_;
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
    // The profile's stored tables and the Google download, as the sources part reaches them.
    std::unique_ptr<ProfileSourceLibrary> sourceLibrary_;
    std::unique_ptr<SheetsDownload> sheets_;
    std::unique_ptr<ProgramCodeStore> codeStore_;
    std::unique_ptr<HonestCodes> honestCodes_;
    std::unique_ptr<LabelSources> sources_;
    std::unique_ptr<DataPanel> data_;
    std::unique_ptr<FieldTools> fields_;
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
    bool refreshPosted_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
