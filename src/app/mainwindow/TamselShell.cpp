// The main editor window's construction: its services, then its regions from top to bottom, then
// the wiring, the settings and the first refresh.
#include "mainwindow/TamselShell.h"

#include "appcore/host/faults/AppFaults.h"
#include "appearance/builtin/UiDefaults.h"
#include "canvas/CanvasScrollHost.h"
#include "canvas/PaperCanvas.h"
#include "commands/AppCommands.h"
#include "codes/HonestCodes.h"
#include "codes/ProgramCodeStore.h"
#include "datapanel/DataPanel.h"
#include "datapanel/settings/FieldDialogs.h"
#include "datapanel/settings/FieldTools.h"
#include "documents/paths/Paths.h"
#include "editor/DocumentSession.h"
#include "host/support/ErrorReportWindow.h"
#include "host/FileDropTarget.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/barcodes/BarcodeKindPicker.h"
#include "mainwindow/barcodes/BarcodeSection.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/commands/EditorMenuTable.h"
#include "mainwindow/commands/LabelClipboard.h"
#include "mainwindow/commands/ObjectMenu.h"
#include "mainwindow/commands/ShortcutWindowHost.h"
#include "mainwindow/commands/WindowCommands.h"
#include "mainwindow/documents/LabelDocuments.h"
#include "mainwindow/EditorTitleRow.h"
#include "mainwindow/inspector/AuthoringControls.h"
#include "mainwindow/inspector/LabelSection.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/layers/LayersPanel.h"
#include "mainwindow/navigation/CanvasNavigation.h"
#include "integrations/IntegrationCommands.h"
#include "mainwindow/output/CounterFieldSettings.h"
#include "mainwindow/output/LabelOutput.h"
#include "mainwindow/placing/LabelGuides.h"
#include "mainwindow/placing/PictureInsertion.h"
#include "mainwindow/placing/QrTemplates.h"
#include "mainwindow/placing/SymbolInsertion.h"
#include "mainwindow/settings/WindowSettings.h"
#include "mainwindow/settings/WindowTheme.h"
#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/inline/TextFrames.h"
#include "mainwindow/session/QuitSequence.h"
#include "mainwindow/session/SessionRecovery.h"
#include "mainwindow/session/VersionHistory.h"
#include "mainwindow/start/HomeStart.h"
#include "mainwindow/status/StatusLine.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/tools/DrawingTools.h"
#include "mainwindow/tools/ToolColumn.h"
#include "sources/LabelSources.h"
#include "sources/ProfileSourceLibrary.h"
#include "sources/SheetsDownload.h"
#include "updates/ShellUpdates.h"
#include "output/AutomationTimer.h"
#include "mainwindow/output/PrintJobOffers.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/route/CatalogPrinters.h"
#include "appcore/targets/PrintAdapters.h"
#include "rendering/session/TextShaper.h"
#include "toolkit/controls/SidebarLane.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/menus/CommandMenus.h"
#include "toolkit/menus/InterfaceMenus.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/windows/AdditionalWindows.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"
#include "toolkit/windows/WindowTooltips.h"

#include <QCloseEvent>
#include <QTimer>

#include <filesystem>
#include <new>

namespace Tamsel {
namespace {

// The id and the window are taken by value because a coroutine outlives the call that started it;
// a reference to the caller's string could dangle after the first wait. The commands are only
// borrowed and must live until the task ends.
QCoro::Task<> InvokeShellCommand(AppCommands& commands, std::string id, QPointer<QWidget> window)
{
    co_await commands.Invoke(id, window, "route");
}

// The label printer of the profile's settings that takes the size directly, or none.
std::optional<ZiverPrinterRoute> ProfileRoute(const std::string& profileFolder, double widthMm, double heightMm)
{
    // The lookup accepts a list of sizes; here it holds the one label size. The settings store is
    // built anew at each call rather than kept between them.
    const std::vector<ZiverSize> sizes {{widthMm, heightMm}};
    const CatalogPrinters catalog;
    return PrintAdapters::FindRoute(sizes, PrinterSettingsStore(profileFolder + "/printer-settings.json"), catalog);
}

// An empty argument selects runtime/profile. The folder is created here, before the styles and the
// density service receive paths inside it; a folder that exists is left alone, and one that cannot
// be created makes construction fail with an exception.
std::string ResolvedProfileFolder(const std::string& given)
{
    const std::string folder = given.empty() ? Paths::At("runtime/profile") : given;
    std::filesystem::create_directories(folder);
    return folder;
}

}

// Order matters throughout. A part handed over as a reference must already exist, while the
// lambdas in the Shell structures reach their part through the member when called, so they may
// name parts built further down. Such a lambda must not run before its part exists. When moving a
// line, check both what it dereferences at once and what its callbacks reach.
TamselShell::TamselShell(const std::string& theme, const std::string& profileFolder)
    : profileFolder_(ResolvedProfileFolder(profileFolder))
    , styles_(UiDispatcher::Application(), UiDefaults::Program(),
          (std::filesystem::path(profileFolder_) / "interface-style.json").string())
    , density_(context_, (std::filesystem::path(profileFolder_) / "density-layout.json").string())
    , author_(std::make_shared<TextShaper>())
{
    // This is the theme for the time of building; the stored settings are loaded near the end of
    // the constructor.
    styles_.SetTheme(theme);
    setWindowTitle(QStringLiteral("Ziver Quorin"));
    resize(1280, 800);
    // Narrow windows are served by the density service, which holds this minimum too.
    setMinimumSize(560, 420);
    // The attachments are filled in before the context is given its first window below, so that
    // the main window can get them as well as later ones.
    context_.Attachments.WorkArea = Dialogs::AttachWorkArea;
    context_.Attachments.Tooltips = WindowTooltips::Attach;
    density_.Install();
    context_.Attachments.Geometry = [this](QWidget& window, const std::string& id) { geometry_.Attach(window, id); };
    context_.Attachments.TitleBar = [this](QWidget& window, const std::string& id, bool titleBar) {
        // The title bar can ask whether a window has a saved position without knowing the geometry
        // store.
        WindowsTitleBar::Attach(context_, window, id, titleBar,
            [this](const std::string& asked) { return geometry_.Saved(asked).has_value(); });
    };
    context_.Window(*this, "editor");
    // First of the parts, since the placing parts take the scroll host's view and the typing part
    // takes the scroll host itself.
    BuildCanvas();
    // Before the placing parts: the PDF steps show their busy line in it.
    status_ = std::make_unique<StatusLine>(*this);
    BuildPlacing();
    BuildCommands();
    shortcuts_ = std::make_unique<ShortcutWindowHost>(*this);
    // Needed before BuildToolbar, which asks it for the update icon.
    updates_ = std::make_unique<ShellUpdates>(*this, updateService_);
    // Sources, data panel, settings and print jobs do not exist yet at this point. They are
    // therefore given as functions that return or use them later, not as references.
    output_ = std::make_unique<LabelOutput>(context_, author_,
        LabelOutput::Shell {.Window = this,
            .SaveDraft = [this] { return documents_->SaveDraft(); },
            .Status = [this](const QString& text) { ShowStatus(text); },
            .ErrorLine = [this](const QString& text) { ShowErrorLine(text); },
            .ProfileFolder = profileFolder_,
            .Settings = [this]() -> const ProgramSettings& { return Settings(); },
            .Sources = [this]() -> LabelSources& { return *sources_; },
            .Data = [this]() -> DataPanel& { return *data_; },
            .RefreshView = [this] { Refresh(); },
            // Posted: the codes window opens once the question has closed.
            .OpenCodes =
                [this](QWidget* owner) {
                    // The timer belongs to this window and is dropped with it, and the QPointer
                    // covers an owner that closes before the timer fires.
                    QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(owner)] {
                        ExceptionFence::Guard(context_, window, InvokeShellCommand(*commands_, "honest-codes", window));
                    });
                },
            .RunJob = [this](PrintJob job, ZiverPrinterRoute route) { return jobOffers_->Run(std::move(job), std::move(route)); },
            .FindRoute = [this](double widthMm, double heightMm) { return ProfileRoute(profileFolder_, widthMm, heightMm); }},
        PrintEntryWiring::Program(profileFolder_));
    // Built on the QR templates from BuildPlacing, and before the barcode section, which takes
    // both.
    kindPicker_ = std::make_unique<BarcodeKindPicker>(*this, *qrTemplates_);
    barcodes_ = std::make_unique<BarcodeSection>(*this, *kindPicker_, *qrTemplates_,
        BarcodeSection::Shell {.ApplyFields = [this] { inspector_->ApplyFields(); },
            .WorkspaceId = [this] { return tabs_->WorkspaceId(); },
            .KeepQualityDpi = [this](std::int32_t dpi) { settings_->KeepQualityDpi(dpi); }});
    // Typing and the field tools need each other. Typing comes first and reaches fields_ through
    // callbacks; the field tools reach typing_ the same way, so neither needs the other in its
    // constructor.
    typing_ = std::make_unique<InlineTyping>(*this, *scrollHost_,
        InlineTyping::Shell {.EditBarcodeValue = [this](std::string id) { return barcodes_->EditValue(std::move(id)); },
            .DraftChanged = [this] { recovery_->Schedule(); },
            .Saving = [this] { return documents_->Saving(); },
            .CaretKept = [this](const std::string& id, std::size_t caret) { fields_->RememberInlineCaret(id, caret); },
            .EditTextFields =
                [this](std::string id, std::function<QCoro::Task<>()> typeOnLabel) {
                    return fields_->EditObjectFields(std::move(id), nullptr, std::move(typeOnLabel));
                }});
    fields_ = std::make_unique<FieldTools>(*this,
        FieldTools::Shell {.InlineActive = [this] { return typing_->Editor() != nullptr; },
            .EndInline = [this] { return typing_->End(false); },
            .CounterSettings =
                [this](FieldDialogRequest request) {
                    // The counters live in field-counters.json in the profile folder. The dialog
                    // gets its own way to refresh the counter view and to give the keyboard back
                    // to the canvas.
                    return CounterFieldSettings::Open(context_,
                        {.Window = this,
                            .CounterFile = profileFolder_ + "/field-counters.json",
                            .RefreshCounterView = [this] { output_->RefreshCounterView(); },
                            .FocusCanvas = [this] { canvas_->setFocus(Qt::OtherFocusReason); }},
                        std::move(request));
                },
            .HonestSettings =
                [this](FieldDialogRequest request) {
                    // The product list is read from the code store each time the dialog opens; the
                    // store itself is created further down.
                    return FieldDialogs::HonestSettings(context_, this, std::move(request),
                        {.Products = codeStore_->ProductsOrNone(), .ReprintOffered = true});
                },
            .OpenVariable = [this](const std::string& fieldId) { data_->Variables().Open(fieldId); },
            .ReprintNumbers = [this](std::string fieldId) { return output_->Numbers().Reprint(std::move(fieldId)); },
            .ShowReprint = [this] { return output_->ShowReprint(this); }});
    // After the parts, which the saving after a fault asks.
    InstallFaultHooks();

    // The order of the Add calls is the order on screen: each row docked to the top lies below the
    // one before it.
    auto* column = new QWidget;
    auto* main = new DockLayout(column);
    SetupTitleRow(*main);
    // The bar takes its place in the column now, but its menus are filled in SetupCommands, when
    // the commands they show exist.
    menus_ = std::make_unique<InterfaceMenus>(context_, *this, "editor");
    main->Add(menus_->Bar(), DockSide::Top);
    main->Add(context_.Line("editor.menu.divider", false), DockSide::Top);
    main->Add(BuildToolbar(), DockSide::Top);
    main->Add(context_.Line("editor.toolbar.divider", false), DockSide::Top);
    // Created before the codes window, the data panel and the source connections, which all take
    // pointers or references into it.
    codeStore_ = std::make_unique<ProgramCodeStore>(profileFolder_ + "/honest-codes.json");
    honestCodes_ = std::make_unique<HonestCodes>(context_, codeStore_->Store(),
        HonestCodes::Shell {.Window = this,
            .StatusText = [this] { return status_->Text(); },
            .ShowStatus = [this](const QString& text) { ShowStatus(text); },
            .Reprint = [this](QWidget* owner) { return output_->ShowReprint(owner); },
            .RecoverExports =
                [this] {
                    // Recovery is started only when an export was in fact interrupted.
                    if (jobOffers_->ExportsInterrupted()) {
                        jobOffers_->RecoverExports();
                    }
                },
            .CurrentDocument = [this] { return author_.Document()->CurrentShared(); },
            .ZiverFiles = [this](const Orvane::Core::Json& document) { return sources_->ZiverFiles(document); },
            .PanelChanged =
                [this] {
                    // The panel's remembered state is dropped before the change is announced and
                    // the cards are drawn again; drawing first could show the old state.
                    data_->ForgetState();
                    data_->Changed();
                    data_->RefreshDataCards();
                }});
    sources_ = std::make_unique<LabelSources>(*this,
        LabelSources::Shell {.OpenLabels =
                                 [this] {
                                     std::vector<LabelSources::OpenLabel> labels;
                                     // One entry for each open tab. A label without a document id
                                     // is listed with an empty one, and a label with no file
                                     // target has no path.
                                     for (const TabRow::Workspace& tab : tabs_->All()) {
                                         const auto& target = tab->Session->Target();
                                         labels.push_back({tab->Session->DocumentID().value_or(""),
                                             target ? std::optional<std::string>(target->Path()) : std::nullopt});
                                     }
                                     return labels;
                                 },
            .CurrentDocument = [this] { return author_.Document()->CurrentShared(); }});
    // The library and the download service are created before the Connect call below, which takes
    // plain pointers to them; the members stay the owners.
    sourceLibrary_ = std::make_unique<ProfileSourceLibrary>(profileFolder_);
    sheets_ = std::make_unique<SheetsDownload>();
    // Takes the sources and the library by reference, so both come first. Its access to typing,
    // the inspector, the fields and the codes window goes through callbacks, most of which may
    // come from user actions inside the panel.
    data_ = std::make_unique<DataPanel>(*this, *sources_, *sourceLibrary_,
        DataPanel::Shell {.RecoveryOfferPending = [this] { return recovery_->OfferRunning(); },
            .Lane = [this] { return leftLane_.data(); },
            .KeepLeftOrder =
                [this](std::vector<std::string> order) {
                    // The order is borrowed by reference and lives only until this callback
                    // returns, so Keep has to run the inner function during the call and not store
                    // it.
                    arrangement_->Keep([&order](EditorLayoutModel& layout) { return layout.SetLeftBlocks(order); });
                },
            .KeepFieldsOpen = [this](bool open) { arrangement_->KeepSectionOpen("left.layers", open); },
            .InlineDropIndex = [this](QPoint global) { return typing_->DropIndex(global); },
            .SetInlineInsertion = [this](const std::optional<int>& index) { typing_->SetInsertion(index); },
            .InsertInline =
                [this](const std::string& payload, const std::string& value, int index) {
                    // A payload for which typing offers no token inserts nothing.
                    if (const std::optional<std::string> token = typing_->TokenFor(payload, value)) {
                        typing_->InsertToken(*token, index);
                    }
                },
            .EndInline = [this] { return !typing_->Editor() || typing_->End(false); },
            .ApplyFields = [this] { inspector_->ApplyFields(); },
            .EditField = [this](std::string fieldId) { return fields_->EditField(std::move(fieldId)); },
            .CounterBackAllowed =
                [this](Orvane::Core::Json counter, std::int64_t next, std::int64_t current) {
                    return barcodes_->CounterBackAllowed(std::move(counter), next, current);
                },
            .TypingOn = [this] { return typing_->Editor() ? typing_->ElementId() : std::nullopt; },
            .HoldTyping = [this](bool held) { typing_->Hold(held); },
            .InsertPicked =
                [this](const std::string& objectId, const std::string& payload, const std::string& value) {
                    return typing_->InsertPicked(objectId, payload, value);
                },
            .FocusTyping =
                [this] {
                    // The text may have been closed since the panel last looked, so a missing
                    // editor simply leaves the focus where it is.
                    if (QWidget* editor = typing_->Editor()) {
                        editor->setFocus(Qt::OtherFocusReason);
                    }
                },
            .RemoveTokenFromObject =
                [this](const std::string& objectId, const std::string& fieldId) {
                    // The object menu is created in WireEvents, after the data panel.
                    objectMenu_->RemoveTokenFromObject(objectId, fieldId);
                },
            .FieldSampleNow = [this] { return fields_->FieldSampleNow(); },
            .ShowHonestCodes = [this] { honestCodes_->ShowHonestCodes(this); },
            .ShowHonestCodesAndWait = [this] { return honestCodes_->ShowHonestCodesAndWait(); },
            .HonestRefreshable = [this](const Orvane::Core::Json& document) { return honestCodes_->HonestRefreshable(document); },
            .RefreshHonestFiles = [this] { return honestCodes_->RefreshHonestFiles(); },
            .Codes = {.Store = codeStore_.get(), .Window = honestCodes_.get()},
            .Reprint = [this](QWidget* owner) { return output_->ShowReprint(owner); }});
    // No marketplace connector yet: no shop titles.
    sources_->Connect({.Library = sourceLibrary_.get(), .Google = sheets_.get(), .Titles = nullptr, .Panel = data_.get(),
        .Codes = &codeStore_->Files()});
    // Takes the typing part by reference; documents, navigation, recovery and layers are created
    // later and reached through callbacks.
    tabs_ = std::make_unique<TabRow>(*this, *typing_,
        TabRow::Shell {.CanDiscard = [this] { return documents_->CanDiscard(); },
            .SaveDraft = [this] { return documents_->SaveDraft(); },
            .Remember = [this](const std::string& path) { documents_->Remember(path); },
            .ApplyFields = [this] { inspector_->ApplyFields(); },
            .CancelLayerDrag = [this] { layersPanel_->CancelDrag(); },
            .FitLabel = [this] { navigation_->FitEditorDocument(); },
            .DropFit = [this] { navigation_->DropFit(); },
            .ScheduleRecovery = [this] { recovery_->Schedule(); },
            .WriteRecovery = [this] { recovery_->WriteShown(); },
            .CopySources = [this](const std::string& fromId, const std::string& newId) {
                // Runs when a tab needs the sources of one document under the id of another; no
                // path is passed, unlike in the copy made for the documents part below.
                sources_->CopyZiverSources(fromId, newId, std::nullopt, false, true);
            }});
    main->Add(&tabs_->Root(), DockSide::Top);
    main->Add(context_.Line("editor.tab.divider", false), DockSide::Top);
    // The tool column is made before the arrangement, which takes it together with the toolbar
    // from BuildToolbar.
    tools_ = std::make_unique<ToolColumn>(*this, density_);
    arrangement_ = std::make_unique<EditorArrangement>(*this, density_, *toolbar_, *tools_,
        EditorArrangement::Shell {
            .SettleBeforeDrawerCloses =
                [this] {
                    // Named: g++ 12 mishandles string temporaries handed to a coroutine's parameters.
                    std::string dialogId = "drawer-input";
                    std::string question = "Применить изменения свойств?";
                    return inspector_->Settle(std::move(dialogId), std::move(question));
                },
            .Kept = [this] { inspector_->UpdateFoldAllCaption(); }});
    // The inspector takes the arrangement by reference, and the arrangement calls back into the
    // inspector. That is why inspector_ appears in the callbacks above before it is created here.
    inspector_ = std::make_unique<PropertyInspector>(*this, *arrangement_, *typing_,
        PropertyInspector::Shell {.Saving = [this] { return documents_->Saving(); }});
    authoring_ = std::make_unique<AuthoringControls>(*this, *inspector_);
    label_ = std::make_unique<LabelSection>(*this, *inspector_, *authoring_);
    // Last of this group, because it takes the label section, the authoring controls, the barcode
    // picker, the pictures and typing by reference.
    drawing_ = std::make_unique<DrawingTools>(*this, *pictures_, *label_, *kindPicker_, *authoring_, *typing_);
    // After the parts the settings are put in force on; read once the window is built.
    theme_ = std::make_unique<WindowTheme>(*this);
    automation_ = std::make_unique<AutomationTimer>();
    // Creating the settings part does not load the stored values; that happens in the Load call
    // near the end, when the parts that show them are in place.
    settings_ = std::make_unique<WindowSettings>(*this, *theme_, *typing_, *toolbar_, *tools_, *arrangement_,
        WindowSettings::Shell {.ShowInspectorUnits = [this] { inspector_->ApplyUnits(); },
            .UpdatesBlock = [this](QWidget& settingsWindow) { return updates_->UpdatesSettings(settingsWindow); },
            .AutoPrint = [this]() -> AutoPrintLoop& { return *automation_; }});
    // Created before the left panel is built in the next step.
    layersPanel_ = std::make_unique<LayersPanel>(*this, density_, *arrangement_,
        LayersPanel::Shell {.ApplyFields = [this] { inspector_->ApplyFields(); }, .WorkspaceId = [this] { return tabs_->WorkspaceId(); }});
    // Built here but docked further down, after the status bar has taken its strip at the bottom.
    QWidget* grid = BuildEditorGrid(BuildLeftPanel());
    // After the inspector, whose typed values a save writes.
    documents_ = std::make_unique<LabelDocuments>(*this, *tabs_, *typing_, inspector_->Draft(),
        LabelDocuments::Shell {.Home = [this] { return start_->Home(); },
            .WriteTypedValues = [this](Orvane::Core::Json& document) { inspector_->Mutation()(document); },
            .InspectorInput = [this]() -> PendingInspectorInput& { return inspector_->Input(); },
            .FillInspector = [this] { inspector_->FillProperties(); },
            .FileVersionKept = [this](const DocumentSession& session) { return history_->FileVersionKept(session); },
            .RememberFileVersion = [this](const std::shared_ptr<DocumentSession>& session,
                                       const std::string& path) { history_->RememberFileVersion(session, path); },
            .SaveHistory = [this] { history_->KeepVersion(); },
            .WriteRecovery = [this] { recovery_->WriteShown(); },
            .CopySources = [this](const std::string& oldId, const std::string& newId,
                               const std::string& path) { sources_->CopyZiverSources(oldId, newId, path, false, true); },
            .DiscardCopiedSources = [this](const std::string& id) { sources_->DiscardCopySources(id); },
            .RememberSourcePath = [this](const std::string& id, const std::string& path) { sources_->RememberSourcePath(id, path); },
            .ResolveSources =
                [this](std::shared_ptr<DocumentSession> session, std::string path) {
                    // The nested function lets the sources ask the user when they need a decision.
                    // The session is passed as a shared pointer, so it stays alive while the
                    // question is open.
                    return sources_->ResolveSharedSourceId(std::move(session), std::move(path),
                        [this](std::string bound, std::string opened) {
                            return sources_->ChooseCopySources(std::move(bound), std::move(opened));
                        });
                },
            .RefreshOpenedSources =
                [this] { ExceptionFence::Guard(context_, this, sources_->RefreshGoogleForZiver()); }});
    // The data status becomes part of the status line, so the data panel has to exist by now.
    main->Add(status_->Build(data_->BuildDataStatus()), DockSide::Bottom);
    status_->CanvasStatusRefreshed.Subscribe([this] { data_->RefreshDataPanel(); });
    // Last, so that it fills what the rows above and the status bar leave.
    main->Add(grid, DockSide::Top);
    // The whole column goes into one root panel, whose object the title row is then tied to.
    auto* root = context_.Panel("editor.root", "Главный редактор", column, "body");
    titleRow_->FollowRoot(*root);
    // One cell: the overflow panel of the toolbar lies over the whole window.
    windowGrid_ = new GridLayout(this);
    windowGrid_->Add(root);

    // From here on the subscriptions are live, and a change in the editor leads to Refresh.
    WireEvents();
    SetupSession();
    // Comes after SetupSession, which creates the recovery and quit parts dereferenced here.
    start_ = std::make_unique<HomeStart>(*this, *documents_, *recovery_, *quit_, *kindPicker_, *toolbar_, *inspector_,
        *arrangement_, *editorArea_);
    jobOffers_ = std::make_unique<PrintJobOffers>(context_,
        PrintJobOffers::Shell {.Window = this,
            .ProfileFolder = profileFolder_,
            .Home = [this]() -> QWidget* {
                // When the dialog owner is the editor itself the answer is null, so a widget
                // returned here is always some window other than the editor.
                QWidget* owner = start_->DialogOwner();
                return owner != this ? owner : nullptr;
            },
            .Waiting = [this] { return recovery_->OfferRunning() || Busy(); },
            .Execute = [this](std::function<QCoro::Task<>()> step) { return Execute(std::move(step)); },
            .RefreshCounters = [this] { Refresh(); },
            .FindRoute = [this](double widthMm, double heightMm) { return ProfileRoute(profileFolder_, widthMm, heightMm); }});
    // Print jobs begin when the start window reports that it has opened, not during construction.
    start_->HomeOpened = [this] { jobOffers_->Begin(); };
    // After every part, because the command table takes nearly all of them by reference.
    SetupCommands();
    inspector_->SetupDraftBoundary();
    // The arrangement is loaded first, since the left blocks are restored from its values on the
    // next line.
    arrangement_->Load();
    data_->RestoreLeftBlocks(Orvane::Core::Json(arrangement_->Values().leftBlocks));
    // The settings come before following the desktop and before the first Refresh, so that refresh
    // already draws with the stored values.
    settings_->Load();
    theme_->FollowDesktop();
    SetupAdaptive();
    Refresh();
    // A window with no saved geometry starts maximized. The flag is added to the present state, so
    // other state flags are kept.
    if (!geometry_.Saved("editor")) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// Tears the window down in a fixed order: outside callbacks are cut first, then windows are
// hidden, widgets deleted and documents closed. The members are destroyed after this body has run,
// so the widgets still find their services while they go.
TamselShell::~TamselShell()
{
    // Both hooks hold this window's pointer and are reached through static functions, so they
    // would outlive it; empty functions replace them before anything is taken apart.
    AppFaults::SetSaveWork({});
    AppFaults::SetAfterFault({});
    styles_.PickerEnded.Unsubscribe(pickerEndedToken_);
    // The density service is a member and outlives this body; clearing its callbacks keeps it from
    // asking a half-destroyed window.
    density_.BusyCheck = {};
    density_.InputCancel = {};
    // Hidden, its dialogs first, while the command service still hears their deactivation; then
    // the controls and watchers go, as they hold on to the stage, the context, the styles and the
    // commands.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Only direct children that are windows of their own are hidden here; ordinary child
        // widgets disappear with the main window.
        if (child->isWindow()) {
            child->hide();
        }
    }
    hide();
    layersPanel_.reset();
    // Deleting a child removes it from the list and may take others with it, so the list is read
    // anew each time instead of iterated. Left to the base class, the children would be deleted
    // after the members they still use.
    while (!children().isEmpty()) {
        delete children().first();
    }
    // The sessions are closed once no widget is left that could show or ask for their documents.
    for (const TabRow::Workspace& tab : tabs_->All()) {
        tab->Session->Close();
    }
    author_.Document()->Close();
}

// Valid only after the settings part has been created in the constructor. Code that runs earlier
// has to keep a function that calls this later, as the output part does.
const ProgramSettings& TamselShell::Settings() const noexcept
{
    return settings_->Settings();
}

void TamselShell::SetupTitleRow(DockLayout& column)
{
    // The row is owned as a child of this window, while its backdrop is docked as the first and so
    // the topmost strip of the column.
    titleRow_ = new EditorTitleRow(context_, *this);
    column.Add(&titleRow_->Backdrop(), DockSide::Top);
    column.Add(context_.Line("editor.title.divider", false), DockSide::Top);
}

// The canvas reports its failures through Error instead of letting them escape. The navigation
// asks whether the inspector has pending input through a function, because the inspector is
// created much later.
void TamselShell::BuildCanvas()
{
    canvas_ = new PaperCanvas(author_, [this](std::exception_ptr failure) { Error(failure); }, context_);
    scrollHost_ = new CanvasScrollHost(context_, "editor.workspace.scroll", *canvas_, this);
    navigation_ = std::make_unique<CanvasNavigation>(*this, *scrollHost_, [this] { return inspector_->Input().Pending(); });
}

// Runs early in the constructor, right after the canvas and the status line, whose objects the
// picture part takes directly. The toolbar, commands, colours and settings named in the callbacks
// do not exist yet.
void TamselShell::BuildPlacing()
{
    pictures_ = std::make_unique<PictureInsertion>(*this, *status_,
        PictureInsertion::Shell {.Workspace = &scrollHost_->View(),
            .OpenLabel = [this](const std::string& path) { documents_->OpenPath(path); }});
    guides_ = std::make_unique<LabelGuides>(*this,
        LabelGuides::Shell {.MenuButton = [this]() -> QWidget* { return toolbar_->Button("guides"); },
            .MenuCan = [this](const std::string& id) { return windowCommands_->MenuCan136(id, this); },
            .MyColors = [this]() -> MyColorStore& { return authoring_->MyColors(); },
            .SaveSettings = [this] { settings_->Save(); }});
    qrTemplates_ = std::make_unique<QrTemplates>(*this);
    symbols_ = std::make_unique<SymbolInsertion>(*this);
}

void TamselShell::BuildCommands()
{
    // The service is given commandOwner_, which has no target until SetupCommands sets it. That
    // lets the command service exist before the parts whose commands it runs; nothing should be
    // invoked through it until then.
    commands_ = std::make_unique<AppCommands>(
        commandOwner_, context_, (std::filesystem::path(profileFolder_) / "shortcuts.json").string());
    commands_->Attach(*this);
    clipboard_ = std::make_unique<LabelClipboard>(*this);
}

// Registers this window for the whole program, so the destructor has to clear both hooks. The
// first hook tries to save the work and reports whether it succeeded; the second shows the error
// report, itself guarded against failures.
void TamselShell::InstallFaultHooks()
{
    AppFaults::SetSaveWork([this] { return SaveWorkAfterFault(); });
    AppFaults::SetAfterFault([this] {
        ExceptionFence::Guard(context_, this, ErrorReportWindow::Show(context_, this, true));
    });
}

// Tries three steps in order: finish the text being typed, apply the inspector's values, write the
// recovery copy. True means that the copy is up to date and that neither typing nor inspector
// input is left over.
bool TamselShell::SaveWorkAfterFault()
{
    // A fault while the window is still being built finds nothing kept yet.
    if (!recovery_) {
        return false;
    }
    // Only running out of memory stops the saving; anything else left undone shows in the result.
    if (typing_->Editor() && !typing_->Editor()->Composing()) {
        try {
            typing_->End(false);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
        }
    }
    // Input that cannot be applied, such as an invalid value, is left in place and makes the
    // result false.
    if (inspector_->Input().Pending() && inspector_->CanApply()) {
        try {
            inspector_->ApplyFields();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
        }
    }
    // Written even if the steps above failed, so whatever the documents already hold is kept.
    recovery_->Write();
    return recovery_->UpToDate() && !typing_->Editor() && !inspector_->Input().Pending();
}

// Connects the editor's events and then fills the inspector's sections. It needs the inspector,
// tabs, data panel and barcode parts, and it creates the frame part and the object menu, which
// takes the frames by reference.
void TamselShell::WireEvents()
{
    author_.Changed.Subscribe([this] {
        // While one tab hands over to another the editor is between two documents, so its changes
        // are not drawn.
        if (tabs_->HandingOver()) {
            return;
        }
        // Previews come at pointer rate: the canvas paints each first, the panels follow once a turn.
        if (author_.GestureRunning()) {
            // The exchange returns the old flag and sets it, so only the first change of a turn
            // posts a refresh: five pointer moves handled before the timer fires lead to one
            // Refresh.
            if (!std::exchange(refreshPosted_, true)) {
                QTimer::singleShot(0, this, [this] {
                    // Cleared before Refresh, so that a change raised during it can post the next
                    // one; cleared afterwards, that change would be lost.
                    refreshPosted_ = false;
                    // Asked again, because a tab change may have begun between the posting and
                    // this turn.
                    if (!tabs_->HandingOver()) {
                        Refresh();
                    }
                });
            }
            return;
        }
        Refresh();
    });
    author_.Failed.Subscribe([this](std::exception_ptr failure) { Error(failure); });
    canvas_->DisplayOptionsChanged.Subscribe([this] { toolbar_->ShowDisplayOptions(); });
    navigation_->FollowWheel();
    frames_ = std::make_unique<TextFrames>(*this);
    objectMenu_ = std::make_unique<ObjectMenu>(*this, *barcodes_, *qrTemplates_, *typing_, *guides_, *inspector_, *frames_);
    objectMenu_->SetFieldRemoved([this](const std::string& message) { data_->FieldRemoved(message); });
    // Into the stacks of rows the inspector built for the label and the barcode sections.
    label_->Build();
    // Above the label section's own controls.
    data_->Honest().BuildHonestCard(*inspector_->Draft().Row("ziver.widthMM")->parentWidget());
    // The barcode section builds its controls before its refresh is registered, so the refresh has
    // controls to work on.
    barcodes_->Build(inspector_->Draft());
    inspector_->AddControlRefresh([this] { barcodes_->Refresh(); });
    // The font size and bar width rows serve as landmarks: their parent widgets are the stacks the
    // field controls, and later the data cards, are added to. Renaming or moving either row moves
    // these controls too.
    fields_->BuildFieldControls(*inspector_->Draft().Row("object.fontSizePt")->parentWidget(),
        *inspector_->Draft().Row("object.barcodeBarWidthMM")->parentWidget());
    inspector_->AddControlRefresh([this] { fields_->RefreshFieldControls(); });
    data_->BuildDataCards(*inspector_->Draft().Row("object.fontSizePt")->parentWidget(),
        *inspector_->Draft().Row("object.barcodeBarWidthMM")->parentWidget());
    inspector_->AddControlRefresh([this] { data_->CardPanels().RefreshDataCards(); });
    // Called once by hand, since the subscription above reports later changes but not the state at
    // the start.
    toolbar_->ShowDisplayOptions();
}

// Creates recovery, history and quit in this order, because quitting takes the recovery part by
// reference. Recovery in turn asks start_ and quit_ through callbacks, as both are created after
// it.
void TamselShell::SetupSession()
{
    recovery_ = std::make_unique<SessionRecovery>(*this, *typing_,
        SessionRecovery::Shell {.Tabs = [this]() -> const std::vector<TabRow::Workspace>& { return tabs_->All(); },
            .ActiveTab = [this] { return tabs_->Active(); },
            .AppendTabs = [this](const std::vector<TabRow::Workspace>& tabs) { tabs_->Append(tabs); },
            .Holding = [this](const Paths::Selection& file) { return tabs_->Holding(file); },
            .ReplaceTab = [this](TabRow::Workspace held, TabRow::Workspace by) { return tabs_->Replace(std::move(held), std::move(by)); },
            .SwitchWorkspace = [this](TabRow::Workspace tab) { return tabs_->Switch(std::move(tab)); },
            .RefreshTabs = [this] { tabs_->Refresh(); },
            .FitEditorDocument = [this] { navigation_->FitEditorDocument(); },
            .DialogOwner = [this] { return start_->DialogOwner(); },
            .QuitFinished = [this] { return quit_->Finished(); }});
    history_ = std::make_unique<VersionHistory>(*this,
        VersionHistory::Parts {.Tabs = *tabs_, .Documents = *documents_, .Typing = *typing_, .Inspector = *inspector_});
    quit_ = std::make_unique<QuitSequence>(*this, *recovery_,
        QuitSequence::Parts {.Output = *output_, .Pictures = *pictures_, .Layers = *layersPanel_, .Tabs = *tabs_,
            .Typing = *typing_, .Inspector = *inspector_});
}

void TamselShell::SetupCommands()
{
    // Every pointer here is dereferenced at once, so a part added to this list must be created
    // before SetupCommands is called.
    windowCommands_ = std::make_unique<WindowCommands>(*this,
        WindowCommands::Parts {.Layers = *layersPanel_, .Navigation = *navigation_, .Toolbar = *toolbar_,
            .Arrangement = *arrangement_, .Settings = *settings_, .Guides = *guides_, .QrByTemplate = *qrTemplates_,
            .Pictures = *pictures_, .KindPicker = *kindPicker_, .Typing = *typing_, .Inspector = *inspector_,
            .Label = *label_, .History = *history_, .Quit = *quit_, .Tabs = *tabs_, .Documents = *documents_,
            .Drawing = *drawing_, .Start = *start_, .Shortcuts = *shortcuts_, .Clipboard = *clipboard_});
    windowCommands_->Add(*output_);
    windowCommands_->Add(*data_);
    integrations_ = std::make_unique<IntegrationCommands>(context_, *this);
    windowCommands_->Add(*integrations_);
    windowCommands_->Add(*honestCodes_);
    // The target is set after all the groups have been added, so the command service never sees a
    // half-filled table.
    commandOwner_.Target(*windowCommands_);
    // The menus ask the commands' part at every opening.
    CommandMenus::Fill(context_, *menus_, std::make_unique<EditorMenuTable>(*windowCommands_, *commands_, context_, *documents_, "editor"), "editor");
}

// True once the quit sequence has finished, the same condition on which closeEvent lets the window
// close.
bool TamselShell::Closing() const
{
    return quit_->Finished();
}

QCoro::Task<> TamselShell::RequestQuit()
{
    return quit_->Request(false);
}

// Works from either state: a hidden editor is first shown, and in both cases the user is then
// brought back to it.
void TamselShell::ShowEditor()
{
    if (!isVisible()) {
        AdditionalWindows::ShowEditorRoot(*this);
    }
    AdditionalWindows::ReturnToEditor(*this);
}

// A close request does not close the window by itself. The event is refused and the quit sequence
// started, which can wait for answers as a task while this handler has to return at once. A close
// that arrives after the sequence has finished goes through to QWidget.
void TamselShell::closeEvent(QCloseEvent* event)
{
    if (quit_->Finished()) {
        // The indicator hears the update service no more.
        updates_.reset();
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    ExceptionFence::Guard(context_, this, RequestQuit());
}

}
