// The output part's commands and the printers window.
#include "mainwindow/output/LabelOutput.h"

#include "appcore/datapanel/DataNotes.h"
#include "appcore/datapanel/LabelTables.h"
#include "appcore/shell/ProgramSettings.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/route/CatalogPrinters.h"
#include "appcore/sources/LabelCodeFiles.h"
#include "datapanel/DataPanel.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "editor/DocumentSession.h"
#include "sources/LabelSources.h"
#include "editor/StageEditor.h"
#include "mainwindow/output/SheetNumbering.h"
#include "printers/PrintersWindow.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <array>
#include <algorithm>
#include <utility>

namespace Tamsel {

// Puts together the helpers that carry out the label's output commands and sends each command id
// to the right one. The constructor wires them with callbacks that capture the part, so settings,
// owner windows and drafts are looked up when a helper asks and not at start-up. Run picks the
// branch for an id. NewNumbering supplies generated prints, number reprints, barcode sequences and
// exports alike, and RefreshCounterView brings the views up to date once numbers were taken.
// Creation order matters in the body: the delivery keeps company with the generated print and the
// warnings by dereferencing both, so these two must exist first.
LabelOutput::LabelOutput(UiContext& context, StageEditor& stage, Shell shell, PrintEntryWiring wiring)
    : context_(context)
    , stage_(stage)
    , shell_(std::move(shell))
    , entry_(context, std::move(wiring))
    , density_(PrinterSettingsStore(shell_.ProfileFolder + "/printer-settings.json"))
    , preflight_(context,
          OutputPreflight::Services {.DefaultOwner = [this]() -> QWidget* {
                                         // Chosen on each call: the main window while it is
                                         // visible, then a visible "home" window, and the hidden
                                         // main window only as a last resort, so the result is
                                         // null only if the shell's window is.
                                         if (shell_.Window->isVisible()) {
                                             return shell_.Window;
                                         }
                                         QWidget* home = context_.VisibleWindow("home");
                                         return home != nullptr ? home : shell_.Window;
                                     },
              .AskWarnings = [this] { return shell_.Settings().outputWarnings; },
              .Dpi =
                  [this] {
                      // Zero stands for no fixed choice: a stored 300 is returned as 300, while 0
                      // hands the decision to the automatic density. Reading the settings inside
                      // the callback lets a changed quality count from the next check on.
                      const std::int32_t chosen = shell_.Settings().qualityDpi;
                      return chosen != 0 ? chosen : density_.Dpi();
                  },
              .Shaper = stage_.Shaper()})
    , reprintStores_(shell_.ProfileFolder)
{
    // Evaluated at each question and shared by the warnings and the delivery, so both open over
    // whichever window is topmost then.
    const auto owner = [this]() -> QWidget* { return AdditionalWindows::Topmost(context_, shell_.Window); };
    warnings_ = std::make_unique<PrintWarnings>(context_,
        PrintWarnings::Services {.Owner = owner,
            .Enabled = [this] { return shell_.Settings().outputWarnings; },
            .QueueRun = [] { return nullptr; },
            .DuplicateNotes =
                [this](const Orvane::Core::Json& document) {
                    return TableNotes(document, [](const Orvane::Core::Json& label, const TableData& table) {
                        return PanelTexts::DuplicateBarcodeNotes(label, table, false);
                    });
                },
            .EmptyNotes =
                [this](const Orvane::Core::Json& document) {
                    return TableNotes(document, [](const Orvane::Core::Json& label, const TableData& table) {
                        return PanelTexts::EmptyValueNotes(label, table);
                    });
                },
            .Shaper = stage_.Shaper()});
    // Has to precede the delivery below, which dereferences this pointer. The members are declared
    // in the same order, so the delivery is also destroyed before it.
    generated_ = std::make_unique<GeneratedPrint>(context_, entry_, preflight_,
        GeneratedPrint::Services {.NewNumbering = [this] { return NewNumbering(); },
            .OpenCodes = shell_.OpenCodes,
            .Shaper = stage_.Shaper(),
            .PrintJobsFolder = shell_.ProfileFolder + "/print-jobs",
            .Settled = [this] { RefreshCounterView(); },
            .RunJob = shell_.RunJob});
    delivery_ = std::make_unique<LabelDelivery>(context_, *generated_, *warnings_,
        LabelDelivery::Services {.Owner = owner,
            .State = [this]() -> PrintScreenState& { return printState_; },
            // The template library has no sheet templates yet: A4 sheets are refused with the reason.
            .SheetTemplate = [] { return false; },
            .Status = shell_.Status});
    numbers_ = std::make_unique<NumberReprints>(context_, entry_,
        NumberReprints::Services {.Window = shell_.Window,
            .SaveDraft = [this]() -> std::optional<Orvane::Core::Json> {
                // With no label loaded the shell's SaveDraft is not called at all; the reprints
                // get an empty optional instead.
                if (!stage_.Document()->CurrentShared()) {
                    return std::nullopt;
                }
                return shell_.SaveDraft();
            },
            .NewNumbering = [this] { return NewNumbering(); },
            .Shown = [this](const Orvane::Core::Json& counter) {
                // A store is constructed over the profile's counter file for each question, so
                // this part keeps no counter store of its own between calls.
                return FieldCounterStore(shell_.ProfileFolder + "/field-counters.json").Shown(counter);
            },
            .FindRoute = shell_.FindRoute,
            .ShowReprint = [this](QWidget* over) { return ShowReprint(over); },
            .Shaper = stage_.Shaper()});
    // The view's stores come from reprintStores_, which is declared before reprints_ and therefore
    // outlives the history window that is given them.
    const PrintJobStores stores = reprintStores_.View();
    reprints_ = std::make_unique<ReprintHistoryWindow>(context_,
        ReprintOutput::Services {.Codes = stores.Codes,
            .Documents = stores.Reprints,
            .Entry = entry_,
            .Settings = PrinterSettingsStore(shell_.ProfileFolder + "/printer-settings.json"),
            .Catalog = std::make_shared<const CatalogPrinters>(),
            .Shaper = stage_.Shaper()});
    sequence_ = std::make_unique<BarcodeSequence>(context_, stage_,
        BarcodeSequence::Services {.Window = shell_.Window,
            .SaveDraft = shell_.SaveDraft,
            .Status = shell_.Status,
            .ErrorLine = shell_.ErrorLine,
            .NewNumbering = [this] { return NewNumbering(); },
            .Chosen = [this](const Orvane::Core::Json& document) { return ChosenFiles(document); },
            .ProfileFolder = shell_.ProfileFolder,
            .OpenCodes = shell_.OpenCodes,
            .Settled = [this] { RefreshCounterView(); }});
}

// Also the callback handed to the number reprints, so both ways in reach the same history window
// object.
QCoro::Task<> LabelOutput::ShowReprint(QWidget* owner) { return reprints_->Show(owner); }

// Finds the source chosen for the document, reads its table and passes both to the given function.
// A document without a source and one whose table cannot be read both give an empty list, so a
// caller cannot tell either from a table that has nothing to report.
std::vector<std::string> LabelOutput::TableNotes(const Orvane::Core::Json& document,
    const std::function<std::vector<std::string>(const Orvane::Core::Json&, const TableData&)>& notes)
{
    LabelTables& tables = shell_.Data().Tables();
    const std::optional<Orvane::Core::Json> entry = tables.ChosenSource(&document, tables.Library());
    if (!entry) {
        return {};
    }
    const std::optional<TableData> table = tables.ReadTable(*entry, &document);
    return table ? notes(document, *table) : std::vector<std::string>();
}

// The lookup goes by the "id" of the document passed in, not by the label open in the editor, so a
// document placed on a sheet is held to its own code files.
std::optional<std::vector<std::string>> LabelOutput::ChosenFiles(const Orvane::Core::Json& document) const
{
    return LabelCodeFiles::TakenFrom(shell_.Sources().ZiverSources(Orvane::Core::ValueRules::S(document, "id")));
}

// The callback captures this part, so the numbering must not ask for code files after the part is
// gone.
std::unique_ptr<OutputNumbering> LabelOutput::NewNumbering()
{
    // The codes a label may take come from the code files chosen for it; a label without a record,
    // or whose record lists codes but no file, takes any.
    return std::make_unique<OutputNumbering>(shell_.ProfileFolder, [this](const Orvane::Core::Json& document) { return ChosenFiles(document); });
}

// The pages are changed in place, and the run that numbered them lives inside the returned object.
// The caller has to hold on to it for as long as that run is still needed, for instance to account
// the numbers.
std::unique_ptr<OutputNumbering> LabelOutput::NumberSheets(std::vector<Orvane::Core::Json>& pages)
{
    std::unique_ptr<OutputNumbering> numbering = NewNumbering();
    SheetNumbering::Number(numbering->Run(), pages);
    return numbering;
}

void LabelOutput::RefreshCounterView()
{
    // The scene is rebuilt before the views are redrawn, otherwise they would show the old
    // numbers. Without a loaded label only the rebuild is skipped. The refresh also rewrites the
    // status line, so a message that must stay visible has to be shown again afterwards, as
    // ExportZiver does.
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    if (session->CurrentShared()) {
        session->RefreshScene();
    }
    shell_.RefreshView();
    // The variables block shows the counters' next numbers, which no edit of the label changed.
    shell_.Data().Changed();
}

// An exact, case-sensitive match. The list and the branches of Run must be changed together: an id
// listed only here would be accepted and then do nothing.
bool LabelOutput::Carries(const std::string& id) const
{
    constexpr std::array<std::string_view, 8> carried {
        "express", "print", "preview", "test-print", "export", "barcode-export", "barcode-sequence", "printers"};
    return std::ranges::find(carried, id) != carried.end();
}

// The id is taken by value because the coroutine may still be suspended after the caller's string
// is gone. An id that matches no branch completes without doing anything.
QCoro::Task<> LabelOutput::Run(std::string id, QPointer<QWidget> window)
{
    if (id == "printers") {
        // Not awaited: the window stands on its own and holds no command action while it does.
        QWidget* owner = window ? window.data() : shell_.Window;
        // The guard receives the task, so a failure while the window opens is not thrown to
        // whoever awaits Run. A window that was destroyed meanwhile reads as null through its
        // QPointer, and the main window becomes the owner.
        ExceptionFence::Guard(context_, owner, ShowPrinters(owner));
    } else if (id == "express" || id == "preview") {
        // Until the print screen exists the preview opens the print window as "express" does.
        co_await ExpressPrint();
    } else if (id == "test-print") {
        co_await TestPrint();
    } else if (id == "print") {
        co_await PrintList();
    } else if (id == "export" || id == "barcode-export") {
        // The comparison is the flag itself: "barcode-export" passes true and limits the export to
        // the selected barcode, "export" passes false for the whole label.
        co_await ExportZiver(id == "barcode-export");
    } else if (id == "barcode-sequence") {
        co_await sequence_->Run();
    }
}

// Nothing is compared until the returned function is called. It holds the session by shared
// pointer, so a later session cannot reuse its address and pass for it, but the stage only by
// reference, so the stage must outlive it. A generation captured as 4 no longer holds once the
// session reports 5, even though the session is the same.
PrintEntry::CurrentData LabelOutput::StillHolds(
    const StageEditor& stage, std::shared_ptr<DocumentSession> session, std::uint64_t generation)
{
    return [&stage, session = std::move(session), generation] {
        return stage.Document() == session && session->CurrentShared() && session->LoadGeneration() == generation;
    };
}

QCoro::Task<> LabelOutput::ShowPrinters(QWidget* owner)
{
    co_await entry_.OpenPrinters(owner);
}

QCoro::Task<bool> LabelOutput::SettlePrintersForQuit()
{
    // Quitting may go on at once when no printers window is found, or when the widget found does
    // not belong to one; otherwise the window's own closing step decides the answer.
    QWidget* open = context_.VisibleWindow("printers");
    PrintersWindow* printers = open != nullptr ? PrintersWindow::Of(*open) : nullptr;
    if (printers == nullptr) {
        co_return true;
    }
    co_return co_await printers->BeforeClose();
}

}
