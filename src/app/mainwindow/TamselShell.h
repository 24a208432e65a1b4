// The program's main editor window: toolbar, tab row, layers list, canvas with the tool column,
// the right panel and the status line around one editor stage, brought into line with the stage
// after every change, with the user's settings kept in settings.json.
#pragma once

#include "appcore/shell/EditorLayoutModel.h"
#include "localization/ChangedHandlers.h"
#include "appcore/shell/SettingsFile.h"
#include "appearance/styles/InterfaceStyles.h"
#include "mainwindow/inspector/PendingInspectorInput.h"
#include "mainwindow/session/KnownVersion.h"
#include "mainwindow/session/QuitRecovery.h"
#include "mainwindow/ShellServices.h"
#include "commands/EditorCommands.h"
#include "commands/IApplicationCommandOwner.h"
#include "home/HomeOwner.h"
#include "settings/SettingsOwner.h"
#include "shortcuts/ShortcutSessionState.h"
#include "updates/UpdateService.h"
#include "updates/UpdatesOwner.h"
#include "documents/recovery/RecoveryRecords.h"
#include "editor/StageEditor.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiTimer.h"
#include "toolkit/windows/DensityManager.h"
#include "toolkit/windows/WindowGeometryStore.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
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
class BarcodeKindPicker;
class BarcodeSection;
class CanvasScrollHost;
class DesktopColorScheme;
class DockLayout;
class EditorArrangement;
struct EditorWorkspace;
class EditorTitleRow;
class EditorToolbar;
class GridLayout;
class DialogWindow;
class HomeWindow;
class InlineTyping;
class MyColorStore;
class InspectorDraft;
class InterfaceMenus;
class LabelDocuments;
class LabelGuides;
class LabelOutput;
class LayersList;
class PaperCanvas;
class PictureInsertion;
class QrTemplates;
class RecycledRowsPanel;
class Section;
struct InspectorRow;
class ShellUpdates;
class ShortcutWindow;
class SymbolInsertion;
class TabRow;
class ToolColumn;
class UButton;
class UPanel;
class UResize;
class UZiver;

class TamselShell final : public QWidget,
                          public IApplicationCommandOwner,
                          public HomeOwner,
                          public UpdatesOwner,
                          public SettingsOwner,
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
    QString ErrorText() const;
    const std::string& LayersKey() const noexcept;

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
    // The editor as the primary window, the windows that close on returning to it closed.
    void ShowEditor();
    // Starts the offer to restore the last session, once per run.
    QCoro::Task<> BeginRecoveryOffer();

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
    bool PrintingNow() const override;
    bool Closing() const override { return closeAllowed_; }
    void ShowStatus(const QString& text) override;
    QWidget* WarnMark() override;

    // --- The settings window ---

    // Shows "Настройки" over the editor, or brings the open one forward; completes when it closed.
    QCoro::Task<> ShowSettings();
    void ChangeTheme(const std::string& theme) override;
    void ChangeUnits(const std::string& units) override;
    void ChangeCaptions(bool on) override;
    void ChangeOutputWarnings(bool on) override;
    bool Hints() const override;
    void SetHints(bool on) override;
    QCoro::Task<bool> SettleInspectorInput() override;
    std::string PrintTargetsPath() const override;
    std::vector<Orvane::Print::PrinterDescription> SystemPrinters() override;
    void RememberedPrinterForgotten() override;
    void SetSettingsRefresh(std::function<void()> refresh) override;
    QWidget* UpdatesSettings(QWidget& settingsWindow) override;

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

    // RequestQuit(false), for the window's closing and the restart for an update.
    QCoro::Task<> RequestQuit() override;
    // What the fault handler saves: typing and typed values settled, then every tab written for
    // recovery; true only when all of it is in the recovery files (session/ShellRecovery.cpp).
    bool SaveWorkAfterFault();

    // --- Tools ---

    // The tool of the tool table with the id: a creation kind of the canvas, rotation or selection;
    // nothing without a document or for a tool not built yet.
    void RunTool(const std::string& id);
    // The tool shown as current: the canvas's creation kind, else "rotate" or "select".
    std::string CurrentTool() const;

    // --- Typing a text on the label (inline/InlineTyping) ---

    InlineTyping& Typing() const noexcept { return *typing_; }

    // --- Colours (inspector/ShellColours.cpp) ---

    // "my-colors.json" of the profile folder, read on first use.
    MyColorStore& MyColors();
    // Whether the row edits a working colour now: "fill" or "stroke" with a label open and nothing
    // selected or a shape tool chosen.
    bool UsesWorkingColor(const std::string& key) const;
    // The working fill for "fill", else the working stroke; the element's default until chosen.
    Orvane::Core::Json WorkingColor(const std::string& key) const;
    // A new element drawn with the working colours, once one was chosen.
    void ApplyWorkingColors(Orvane::Core::Json& element) const;
    // The colour popup of an inspector colour row beside its button: the selected objects it
    // paints previewed live and painted as one edit, or the working colour set. Dropped when the
    // label, the selection, the tool or a working colour changed while the popup stood.
    QCoro::Task<> EditInspectorColor(std::string key, std::string title, QPointer<QWidget> anchor);

    // --- Version history (session/ShellHistory.cpp) ---

    // The active label as a new version of its history in the profile folder: the document given,
    // else the session's; nothing without an active tab holding a label, nor when the newest version
    // differs only in "modifiedAt". A maintenance warning shows in the status line; failures pass on.
    void SaveHistory(const std::optional<Orvane::Core::Json>& document = std::nullopt);
    // The label file at the path kept as a version of the session's label (the active one) when it
    // reads as a label with the same "id"; a file that does not read adds nothing.
    void RememberFileVersion(const std::shared_ptr<DocumentSession>& session, const std::string& path);
    // "История версий": a version of the active label picked and confirmed, the present state kept
    // as a version, then put back as edits of the tab: the pending input applied (an undo step only
    // when it changed the label), then the version (one more step). Fails, nothing changed, when
    // the tab or its input changed while a dialog stood or the version is another label's.
    QCoro::Task<> HistoryRestore();
    // The target's keys replaced by deep copies of the source's, in its order; the object is kept.
    static void ReplaceDocumentValue(Orvane::Core::Json& target, const Orvane::Core::Json& source);
    // The session's file holds, as far as the window knows, the newest version of its label's
    // history: the window kept it from there, and the file is unchanged unless another program wrote it.
    bool FileVersionKept(const DocumentSession& session) const;

    // --- Text frames (ShellTextFrames.cpp) ---

    // The frame mode of the visible element: true when it follows its text, false when fixed,
    // none for an element that is not a text or not there.
    std::optional<bool> FrameAuto(const std::string& id) const;
    // The selected texts that may be changed made automatic or fixed, in one edit.
    void SetFrameMode(bool automatic);

    // --- The layers list (layers/ShellLayers.cpp) ---

    // Ends a layer-row drag in progress without restacking; nothing when none is. Every cancel of
    // the window's input modes runs it.
    void CancelLayerDrag();

    // --- Canvas navigation and the status line ---

    // Sets the canvas zoom (1 = 100 %) and keeps the point under the viewport's centre in place.
    void ZoomNow(double zoom);
    // The label fitted into the workspace and centred; the fit holds, and is made again when the
    // workspace changes its size, until the user zooms or scrolls.
    void FitEditorDocument();
    // Whether the wheel and the pinch may zoom: a document open, no typed inspector input, no
    // action running, no native dialog and no element picking.
    bool CanZoom() const;
    // "58 × 40 мм · 150% · 3 объекта", or "Нет открытого документа".
    void RefreshCanvasStatus();

    // --- Settings ---

    const ProgramSettings& Settings() const noexcept override { return settings_; }
    // Writes the settings held by the window and the canvas.
    void SettingsSave();
    void ToggleRulers();
    void ToggleGrid();
    // The units lengths are shown and typed in, chosen in a picker and saved.
    QCoro::Task<> SetUnits();

    // --- The arrangement of the editor, kept in editor-layout.json (arrangement/EditorArrangement) ---

    EditorArrangement& Arrangement() const noexcept { return *arrangement_; }

    // --- The property inspector of the right panel ---

    // Its fields with what was filled into them and what was typed since.
    InspectorDraft& Inspector() const noexcept { return *inspector_; }
    // The unit labels of the length rows show the units of the settings.
    void ApplyInspectorUnits();

    // --- The inspector filled from the label and the selection, and what was typed applied ---

    // Every typed row from the document and the selection; no input is pending afterwards.
    void FillProperties();
    // The typed values as one edit, then filled again; fails, the document unchanged and the input
    // still pending, when a value is refused or the selection changed since typing began.
    void ApplyFields();
    // What writes the typed values into a document; reading them fails as ApplyFields says.
    std::function<void(Orvane::Core::Json& document)> InspectorMutation();
    // A problem shown under a row, its field marked invalid, until typing or the next problem.
    void FieldProblem(const std::string& rowKey, const QString& message);
    void ClearFieldProblem(const std::string& rowKey);

    // --- The inspector's authoring controls, which change the selection at once ---

    // The authoring context: what the panels are pointed at (document, its generation, the selection).
    std::string AuthoringContext() const { return author_.Context(); }
    // The command's title with its first key chord in brackets: "Полужирный (Ctrl+B)".
    std::string CommandTitle(const std::string& id) const;
    // Brings every authoring control into line with the selection; runs at every refresh, also
    // while typed values wait.
    void RefreshAuthoringControls();

    // --- Fitting the editor to the window's size and density ---

    DensityManager& Density() noexcept { return density_; }
    // Where the window learns of inspector values not yet applied.
    // The inspector's own draft unless a test put another in its place.
    PendingInspectorInput& InspectorInput() const noexcept;
    void SetInspectorInput(std::unique_ptr<PendingInspectorInput> input) { inspectorInputOverride_ = std::move(input); }

    // --- Typed inspector values settled before leaving the inspector ---

    // True when nothing is left pending: nothing was, or the user applied or dropped it; false when
    // the user chose to stay, the question was already open, or showing it or applying failed (the
    // failure in the error line).
    QCoro::Task<bool> ResolveInspectorDraft() override;
    // The resolve question is on screen.
    bool Resolving() const noexcept { return resolving_; }

    // --- The toolbar (toolbar/EditorToolbar) and the buttons' captions ---

    EditorToolbar& Toolbar() const noexcept { return *toolbar_; }
    // Short captions under the toolbar and tool buttons while the "captions" setting is on, none
    // while it is off; the toolbar grows to make room.
    void ApplyButtonCaptions();

    // --- Theme and on-label hints ---

    // Shows the theme asked for in the settings, "System" as the desktop shows.
    void ApplyRequestedTheme();
    // Asks for light when dark shows and for dark otherwise, shows it and saves it.
    void CycleApplicationTheme();
    void ToggleTheme();
    // view-badges.json beside the settings.
    std::string BadgesPath() const;
    // Switches the canvas's on-label hints and keeps the switch in the hints file.
    void SetZiverHints(bool on);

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

    // --- The canvas object menu and the canvas context request (commands/ShellObjectMenu.cpp,
    // commands/ShellCanvasContext.cpp, commands/ShellFieldRemoval.cpp) ---

    // Whose menu a context request opens: the object under the point, selected alone unless it
    // is already selected, or the selection as it stands (the Menu key).
    enum class ObjectMenuTarget { Pointed, Selection };
    // The canvas asked for a context menu: the guide menu over a guide under the pointer, else
    // the object menu.
    void CanvasContextMenu(QPointF point, ObjectMenuTarget target);
    // The object menu "editor.objects.context" at the canvas point: the object's own actions,
    // then the clipboard, order and lock commands. Nothing without a document, while typed
    // inspector values hold the canvas or while typing on the label stays open. Its entries do
    // nothing once the label or the selection changed.
    void OpenCanvasObjectMenu(QPointF point, ObjectMenuTarget target = ObjectMenuTarget::Pointed);
    // Tests hear the object menu's barcode value edits here instead of the dialog.
    void SetBarcodeValueEditor(std::function<QCoro::Task<>(std::string)> editor) { barcodeValueEditor_ = std::move(editor); }
    // The variable's token taken out of the element's value as one edit (a barcode keeps the
    // variable's value in its place), the variable dropped when no object uses it any more, and
    // the status line says so. Nothing without a document, for a variable not there, or when
    // typing on the label cannot end; "STALE_TEXT" when the element is gone.
    void RemoveTokenFromObject(const std::string& elementId, const std::string& variableId);

private:
    std::function<QCoro::Task<>(std::string)> barcodeValueEditor_;

public:
    // --- Quitting (session/ShellQuit.cpp, session/ShutdownRequests.cpp) ---

    // The one way to end the program: "quit" (keep false) asks about each changed tab, "quit-keep"
    // keeps every open tab for the next start without asking. Refused with the busy line while an
    // action runs, silently while a field composes or another quit runs; any refusal or failure
    // leaves the program running as it was. Once through, the window closes.
    QCoro::Task<> RequestQuit(bool keep);
    // A shutdown request that may ask the user: "quit" run as the menu runs it, for the window the
    // user is looking at.
    QCoro::Task<> RequestPlatformQuit();
    // A shutdown nobody can answer: every tab kept for the next start without a question (typed
    // text and valid inspector values in it), then the windows close. False, the failure shown and
    // the program left running, when the tabs could not be kept.
    QCoro::Task<bool> QuitUnattended();
    bool QuitRunning() const noexcept { return quitsRunning_ > 0; }
    bool QuitFinished() const noexcept { return closeAllowed_; }
    // What quitting asks of recovery: the window's own unless a test put another in its place.
    void SetQuitRecovery(std::unique_ptr<QuitRecovery> recovery);

private:
    // The input modes cancelled and every pending input settled, as the flavour asks; false when
    // the user stopped it.
    QCoro::Task<bool> SettleForQuit(bool keep);
    // The marker written, the tabs' sessions closed, the other windows asked to close and this
    // window's closing posted.
    void FinishQuit(bool keep);
    // A visible window's focused text field shows an input method's composition.
    static bool FieldComposing();
    QuitRecovery& Recovery();
    std::unique_ptr<QuitRecovery> quitRecovery_;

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
    QWidget* BuildLeftPanel();
    QWidget* BuildEditorGrid(QWidget* left);
    QWidget* BuildRightPanel();
    // The right panel's header: the title that folds or unfolds every group, its caption and band.
    QWidget* BuildInspectorHeader();
    // The bar of typed but unapplied values.
    QWidget* BuildDraftBar();
    // The five groups of property rows, registered as sections, fields and rows.
    QWidget* BuildInspector();
    // One authoring control's row, its refresh added to the authoring refreshes.
    QWidget* BuildAuthoringControl(const InspectorRow& row);
    QWidget* AuthoringToggle(const InspectorRow& row);
    QWidget* AuthoringChoice(const InspectorRow& row);
    QWidget* AuthoringColour(const InspectorRow& row);
    QWidget* AuthoringSegments(const InspectorRow& row);
    QWidget* AuthoringFont(const InspectorRow& row);
    QWidget* AuthoringStyles();
    void PressAuthoringToggle(const std::string& key);
    QCoro::Task<> PickAuthoringChoice(std::string key, QPointer<UButton> button);
    QCoro::Task<> PickFontFamily();
    QCoro::Task<> PickFontFace();
    // A panel title band: a disclosure button over its backing.
    QWidget* TitleBand(const std::string& id, const QString& title, std::function<void()> action);
    void FoldAllRightSections();
    // "Свернуть всё" while a right group is open, else "Раскрыть всё".
    void UpdateFoldAllCaption();
    void UpdateInspectorDraft();
    QWidget* BuildStatusBar();
    void WireEvents();
    // Control + wheel and the pinch over the workspace zoom, and the status line follows the
    // interface language.
    void SetupAuthoring();
    // The frame fitting in every edit, and the frame mode the canvas asks for.
    void SetupTextFrames();
    void SettingsLoad();
    // Switches from the fixed arrangement to one that follows the window's size and density.
    void SetupAdaptive();
    // Asks what to do with typed inspector values, under the dialog id and with the question, as
    // ResolveInspectorDraft answers; applying is offered only while every typed number reads.
    QCoro::Task<bool> SettleInspectorInput(std::string dialogId, std::string question);
    // The button, focus and canvas guards that settle typed values before the user leaves the
    // inspector; once, while building.
    void SetupDraftBoundary();
    QCoro::Task<bool> DraftButtonGate(std::string elementId);
    // Queued after focus moved out of the inspector: asks, and on "stay" gives the inspector's first
    // enabled field the focus back.
    QCoro::Task<> DraftFocusLeft();
    QCoro::Task<> DraftCanvasPressed();
    void SetupSystemTheme();
    // The desktop's announcement, on the bus's thread or in another event: posts the work.
    void SystemColorsChanged();
    void LoadBadges();
    // Lengths shown in the units from here on, and the choice saved.
    void ApplyUnits(const std::string& units);
    // A failure shows in the status line.
    void SaveBadges();

    void AddCreated(const std::string& kind, const Orvane::Core::MmRect& rectangle);
    void ShowStatusError(const QString& text);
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
    // "copy", "cut" and "paste" of label objects through the system clipboard (ShellClipboard.cpp):
    // the same data pasted again lands 2 mm further each time.
    QCoro::Task<> ClipboardObjects(bool paste, bool cut);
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
    bool fitHolds_ = false;
    std::optional<std::string> lastPasted_;
    int pasteCount_ = 0;
    std::vector<EditorCommand> editorCommands_;
    std::unique_ptr<AppCommands> commands_;
    std::unique_ptr<InterfaceMenus> menus_;
    std::unique_ptr<LayersList> layers_;
    std::unique_ptr<SettingsFile> settingsFile_;
    ProgramSettings settings_;
    std::unique_ptr<DesktopColorScheme> desktopScheme_;
    std::unique_ptr<InspectorDraft> inspector_;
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
    std::unique_ptr<TabRow> tabs_;
    std::unique_ptr<LabelDocuments> documents_;

    // Controls later code reaches.
    EditorTitleRow* titleRow_ = nullptr;
    // Made by CreateHome and held until ShowHome opens it.
    std::unique_ptr<DialogWindow> pendingHome_;
    QPointer<HomeWindow> home_;
    QPointer<ShortcutWindow> shortcuts_;
    std::optional<ShortcutSessionState> shortcutSession_;
    // The open settings window's refresh, run first at every save of the settings and switch of
    // the hints; empty while none is open.
    std::function<void()> settingsRefresh_;
    QWidget* editorArea_ = nullptr;
    UZiver* status_ = nullptr;
    UZiver* error_ = nullptr;
    QWidget* warnIcon_ = nullptr;
    // Colours: the working colours once chosen, raised with each choice, and the saved colours.
    std::optional<Orvane::Core::Json> workingFill_;
    std::optional<Orvane::Core::Json> workingStroke_;
    std::uint64_t authoringRevision_ = 0;
    std::unique_ptr<MyColorStore> myColors_;

    RecycledRowsPanel* layerRows_ = nullptr;
    QWidget* inspectorBody_ = nullptr;
    UZiver* foldAllCaption_ = nullptr;
    QWidget* draftBar_ = nullptr;
    UButton* applyButton_ = nullptr;
    UZiver* draftStatus_ = nullptr;
    // The unit labels that follow the settings' units.
    std::vector<UZiver*> lengthUnits_;
    GridLayout* windowGrid_ = nullptr;

    // The arrangement's own state.
    std::unique_ptr<PendingInspectorInput> inspectorInputOverride_;
    UiEvent<>::Token pickerEndedToken_ = 0;

    bool busy_ = false;
    QVBoxLayout* statusStack_ = nullptr;
    // Quit sequences running: the user's, and a shutdown's that nobody answers beside it. The quit
    // went through and the window may close.
    int quitsRunning_ = 0;
    bool closeAllowed_ = false;
    bool filling_ = false;
    Orvane::Localization::ChangedHandlers::Token languageToken_{};

    // --- Version history ---
    // The newest version of each label's history as this window last kept or met it, by label id.
    std::map<std::string, KnownVersion> knownVersions_;

    bool resolving_ = false;
    // The inspector's field problems by row key, and the authoring context typing began in.
    std::map<std::string, QWidget*> fieldProblems_;
    std::optional<std::string> draftContext_;
    std::vector<std::function<void()>> authoringRefreshes_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);

    // --- Label orientation, shape and fill ---
public:
    // The orientation choice and the shape row put at the top of the label section's rows
    // (inspector/ShellZiverControls.cpp); the orientation follows the typed width and height.
    void BuildZiverControls(QWidget* container);
    // The orientation the label section shows: "portrait", "landscape", empty without a label.
    const std::string& ShownOrientation() const noexcept { return shownOrientation_; }
    // The label fill's colour popup "Фон макета", previewed live and painted as one edit; dropped
    // when the editor holds another label by then (inspector/ShellZiverFill.cpp).
    QCoro::Task<> EditZiverFill();

private:
    // Shows the orientation the label or the typed sides give, when it changed.
    void UpdateOrientation();
    // A new choice showing the orientation ("portrait" for none), enabled when there is one.
    void ShowOrientation(const std::string& orientation);
    void PickOrientation(const std::string& orientation);
    QCoro::Task<> ChooseZiverShape(QPointer<UButton> button);

    std::string shownOrientation_;
    QWidget* orientationHost_ = nullptr;

    // --- Crash recovery (session/ShellRecovery.cpp, session/ShellRecoveryOffer.cpp) ---
public:
    // Every open tab, in the strip's order.
    const std::vector<Workspace>& RecoverableWorkspaces() const noexcept;
    // Changes whenever anything a snapshot holds may have changed: each tab's id and change
    // counter, the active tab, and the typing on the label.
    std::string RecoverySignature() const;
    // A background write 0.4 s after the first change not yet written; later changes ride along.
    void ScheduleRecovery();
    // Every tab written now, on this thread, after the background write under way (whose result
    // it adopts); nothing when nothing changed. Failures pass to the caller.
    void WriteRecovery();
    // For "quit": an empty state written, so that the next start offers nothing. False only when
    // writing failed and the user chose to stay.
    QCoro::Task<bool> FinishRecoveryOnQuit();
    // For "quit-keep": every tab written as it stands, unsaved changes and files included; fails
    // with "Невозможно сохранить сеанс для следующего запуска." while recovery is off.
    QCoro::Task<> WriteRecoveryForKeep();
    void StopRecoveryTimer();
    // The offer is over and found no other copy running: this process may write the marker.
    bool ExitMarkerAllowed() const;
    // "quit", "keep" or "running <id>"; a failure to write it shows in the status line only.
    void MarkExit(const std::string& kind);
    // runtime/profile/sessions of the window's profile, and the marker in it.
    std::string RecoverySessions() const;
    std::string ExitMarker() const;
    // The marker's trimmed text; empty when missing or unreadable.
    std::string LastExit() const;
    bool RecoveryEnabled() const noexcept { return recoveryEnabled_; }
    bool RecoveryOfferRunning() const noexcept { return recoveryOfferRunning_; }
    // Writes started since the window was built, synchronous ones included.
    std::uint32_t RecoveryWrites() const noexcept { return recoveryWriteCounter_; }
    // The hash of current.json as this window last wrote or read it, and the signature of the
    // state it last wrote.
    const std::optional<std::string>& RecoveryIndexHash() const noexcept { return recoveryIndexHash_; }
    const std::optional<std::string>& RecoveryWrittenSignature() const noexcept { return recoveryWritten_; }
    // The copy of one tab a write takes: the session's document, with the typing on the label
    // written in when this is the active tab.
    RecoveryWorkspace CopyForRecovery(const Workspace& tab) const;

private:
    // The background write under way, shared with its worker.
    struct RecoveryWriteRun;
    // Each change of the editor schedules a write; once, while building.
    void SetupRecovery();
    // WriteRecovery for a save or a closed tab, which stand whatever it does: its failure shows.
    void WriteRecoveryShown();
    std::vector<RecoveryWorkspace> RecoverySnapshots() const;
    std::optional<std::string> RecoveryActiveId() const;
    void RecoveryTick();
    void WriteRecoveryInBackground();
    void BackgroundRecoveryEnded(const std::shared_ptr<RecoveryWriteRun>& run);
    // Waits for the background write under way and adopts its result; it then changes nothing.
    void TakeOverRecoveryWrite();
    QCoro::Task<> OfferAfterOpening(std::shared_ptr<QPromise<void>> done);
    QCoro::Task<> OfferRecovery(bool restoreWithoutAsking);
    // "restore", "discard", or none when cancelled.
    QCoro::Task<std::optional<std::string>> ChooseRecoverySession(QWidget* owner);
    void ApplyRecoveryChoice(const std::optional<RecoveryContext>& capture, const std::string& choice);
    // The tabs made go into `restored` until they are in the tab list, so that a failure closes them.
    QCoro::Task<> RestoreRecoveredTabs(const RecoveryRecord& record, std::vector<Workspace>& restored);
    // The error choice: true when the previous generation was made current and the offer runs again.
    QCoro::Task<bool> RecoveryFailed(std::exception_ptr failure);
    // The home window while it shows, else this window.
    QWidget* RecoveryOwner() const;

    UiTimer recoveryTimer_;
    std::optional<std::string> recoveryWritten_;
    std::optional<std::string> recoveryIndexHash_;
    std::shared_ptr<RecoveryWriteRun> recoveryInFlight_;
    std::uint32_t recoveryWriteCounter_ = 0;
    bool recoveryPending_ = false;
    // Off until the offer has read what the files hold: a write before it would fail against the
    // last run's files, or replace them before the user was asked.
    bool recoveryEnabled_ = false;
    bool recoveryOfferRunning_ = false;
    bool otherCopyRunning_ = false;
    // Finished when the offer ended; every later BeginRecoveryOffer awaits the same one.
    std::optional<QFuture<void>> recoveryOfferDone_;
    std::exception_ptr recoveryOfferFailure_;
};

}
