// "express", "print" and the print window over the main window: the label with the row the
// editor shows, or every row of its table, planned and previewed in the window, then delivered
// once the window closed confirmed, unless the label or its tables changed meanwhile.
#include "mainwindow/output/LabelOutput.h"

#include "appcore/autoprint/AutoPrintLabels.h"
#include "appcore/datapanel/Article.h"
#include "appcore/datapanel/LabelTables.h"
#include "appcore/datapanel/OutputRow.h"
#include "appcore/fileexport/ExportFileName.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/printwindow/OutputMedium.h"
#include "appcore/printwindow/PrintPresets.h"
#include "appcore/targets/PrintTargetMemory.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "datapanel/DataPanel.h"
#include "diagnostics/DiagnosticChecks.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/output/LabelPreviews.h"
#include "mainwindow/output/OutputTables.h"
#include "mainwindow/output/ProgramPrintServices.h"
#include "output/ExportDestination.h"
#include "printwindow/PrintWindow.h"

#include <exception>
#include <map>
#include <stop_token>
#include <memory>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// The article of the row, "" for none.
std::function<std::string(std::int32_t)> RowArticles(std::shared_ptr<const TableData> table)
{
    // The lambda keeps its own share of the table, so it can be called after InputFor has
    // returned.
    return [table = std::move(table)](std::int32_t row) -> std::string {
        // The null check comes first because the size is read through the pointer. Row -1, passed
        // when a label has no table row, gives "" here.
        if (!table || row < 0 || std::size_t(row) >= table->Rows().size()) {
            return {};
        }
        return PanelTexts::Article(LabelTables::RowValues(*table, row)).value_or("");
    };
}

// The table must not be null: unlike RowArticles, the lambda dereferences it unchecked, and
// InputFor calls this only when it has one.
std::function<DocumentFields::DocumentPtr(std::int32_t)> RowsFilled(
    DocumentFields::DocumentPtr document, std::shared_ptr<const TableData> table)
{
    return [document = std::move(document), table = std::move(table)](std::int32_t row) {
        return OutputRows::OutputRow(document, *table, row);
    };
}

// Each row as many times as its quantity column says, once without one.
std::vector<std::int32_t> QuantityRows(const TableData& table)
{
    const AutoPrintTable counted {.Columns = table.Columns(), .Rows = table.Rows()};
    const AutoPrintLabels labels = AutoPrintLabels::Count(counted, 1);
    std::vector<std::int32_t> rows;
    for (std::size_t row = 0; row < labels.PerRow().size(); ++row) {
        // The result lists row indexes, not counts: PerRow {2, 0, 1} gives {0, 0, 2}, so a row
        // counted 0 times is left out and copies of a row stay together.
        rows.insert(rows.end(), std::size_t(labels.PerRow()[row]), std::int32_t(row));
    }
    return rows;
}

}

// `rows` holds one table row index for each label, or a single -1 without a table. With no table,
// Row stays unset, and DeliverRows takes that as the sign to print the open label through
// PrintSingle.
PrintWindowCall LabelOutput::InputFor(DocumentFields::DocumentPtr document, const TableData* table,
    std::vector<std::int32_t> rows, std::shared_ptr<DocumentSession> session, std::uint64_t generation)
{
    PrintWindowCall call {.Doc = document};
    call.Rules.Doc = *document;
    call.Rules.ZiverRows = std::move(rows);
    // One copy of the table is made and shared by both lambdas, so neither depends on the caller's
    // pointer.
    const std::shared_ptr<const TableData> shared = table ? std::make_shared<const TableData>(*table) : nullptr;
    call.Rules.RowName = RowArticles(shared);
    if (shared) {
        call.Row = RowsFilled(document, shared);
    }
    // This comes last because Deliveries copies Row and ZiverRows into the Deliver lambda; a
    // change made to them afterwards would not reach the delivery.
    Deliveries(call, std::move(session), generation);
    return call;
}

void LabelOutput::Deliveries(PrintWindowCall& call, std::shared_ptr<DocumentSession> session, std::uint64_t generation)
{
    // The check for session and generation is made here, while the call is built, so the delivery
    // is held to the label that was loaded then. The weak pointer lets DeliverRows tell whether
    // this object still exists.
    call.Deliver = [this, alive = std::weak_ptr<const bool>(alive_), current = StillHolds(stage_, std::move(session), generation),
                       row = call.Row, positions = call.Rules.ZiverRows](LabelDelivery::Job job) {
        return DeliverRows(alive, current, row, positions, std::move(job));
    };
}

// An open document is required although it is not printed: its session and load generation are
// what the delivery is checked against.
QCoro::Task<> LabelOutput::TestPrint()
{
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    if (!session->CurrentShared()) {
        co_return;
    }
    const auto label = std::make_shared<const Json>(DiagnosticChecks::TestPrintDocument(stage_.Shaper()));
    printState_.Medium = std::string(PrintScreenState::Roll);
    printState_.LabelCount = 1;
    PrintWindowCall call {.Doc = label};
    call.Rules.Doc = *label;
    // One label that belongs to no table row. Row is set all the same, so DeliverRows asks it for
    // the test label; left unset, PrintSingle would print a draft of the open label.
    call.Rules.ZiverRows = {-1};
    call.Rules.Express = true;
    // The test label prints in place of the open one.
    call.Row = [label](std::int32_t) { return label; };
    Deliveries(call, session, session->LoadGeneration());
    co_await OpenPrintWindow(std::move(call));
}

// Delivers either the listed rows or, without a row function, the open label. The parameters are
// taken by value because the coroutine frame has to own them while it is suspended.
QCoro::Task<bool> LabelOutput::DeliverRows(std::weak_ptr<const bool> alive, PrintEntry::CurrentData current,
    std::function<DocumentFields::DocumentPtr(std::int32_t)> row, std::vector<std::int32_t> rows, LabelDelivery::Job job)
{
    if (alive.expired()) {
        co_return false;
    }
    if (!row) {
        co_return co_await PrintSingle(std::move(job));
    }
    // One document per row, shared by the row's positions.
    std::map<std::int32_t, DocumentFields::DocumentPtr> made;
    std::vector<LabelDelivery::Request> requests;
    for (const std::int32_t each : rows) {
        // try_emplace adds a slot only for a row not met before. For rows {0, 0, 2} the row
        // function runs twice and three requests are made in that order, the first two sharing a
        // document.
        auto [place, added] = made.try_emplace(each);
        if (added) {
            place->second = row(each);
        }
        requests.push_back({.Document = place->second});
    }
    // Read before the call below moves the requests away.
    const DocumentFields::DocumentPtr document = requests.front().Document;
    // Nothing asks this source to stop, so its token never reports a cancellation to the delivery.
    const std::stop_source never;
    std::stop_token uncancelled = never.get_token();
    co_return co_await delivery_->Deliver(std::move(requests), std::move(job), std::move(uncancelled), std::move(current), document);
}

// Prints the label as the editor holds it now: a new draft is saved here, and the document the
// window was opened with is not used. The copies go out as one request with a count, not as one
// request each.
QCoro::Task<bool> LabelOutput::PrintSingle(LabelDelivery::Job job)
{
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    if (!session->CurrentShared()) {
        co_return false;
    }
    const std::uint64_t generation = session->LoadGeneration();
    const auto draft = std::make_shared<const Json>(shell_.SaveDraft());
    // Off sheets, a label with a field fed from a column is refused here, since there is no row to
    // fill it. The empty function means that accepting the offer to connect a table does nothing
    // more, and the print ends with false either way.
    if (!printState_.OnSheets()) {
        std::vector<DocumentFields::DocumentPtr> documents {draft};
        std::function<void()> noConnection;
        if (!co_await NumberQuestions::ConfirmSamples(context_, shell_.Window, std::move(documents), std::move(noConnection))) {
            co_return false;
        }
    }
    std::vector<LabelDelivery::Request> requests {{.Document = draft, .Count = printState_.LabelCount}};
    PrintEntry::CurrentData current = StillHolds(stage_, session, generation);
    const std::stop_source never;
    std::stop_token uncancelled = never.get_token();
    co_return co_await delivery_->Deliver(std::move(requests), std::move(job), std::move(uncancelled), std::move(current), draft);
}

// The first value tells whether to go on, the second is the table. {true, none} is a valid answer:
// the label has no chosen source or its table gave nothing, and the callers then print without
// rows.
QCoro::Task<std::pair<bool, std::optional<TableData>>> LabelOutput::FreshTable(
    std::shared_ptr<DocumentSession> session, std::uint64_t generation)
{
    const std::weak_ptr<const bool> alive = alive_;
    OutputTables tables(context_, shell_.Sources(), shell_.Data());
    const PrintEntry::CurrentData same = StillHolds(stage_, session, generation);
    // `alive` is asked first, so the second check is skipped once this object is gone.
    std::function<bool()> current = [alive, same] { return !alive.expired() && same(); };
    const DocumentFields::DocumentPtr document = session->CurrentShared();
    // A refused refresh and the loss of this object both end here, before any member is used
    // again.
    if (!co_await tables.Refresh(shell_.Window, document.get(), std::move(current)) || alive.expired()) {
        co_return std::pair {false, std::optional<TableData>()};
    }
    LabelTables& labelTables = shell_.Data().Tables();
    // The source is looked up in a draft saved after the refresh, so edits made while it ran are
    // taken into account.
    const auto draft = std::make_shared<const Json>(shell_.SaveDraft());
    const std::optional<Json> entry = labelTables.ChosenSource(draft.get(), labelTables.Library());
    co_return std::pair {true, entry ? labelTables.ReadTable(*entry, draft.get()) : std::nullopt};
}

// Prints one label: with the table's current row, or unfilled when there is no table or it is
// empty.
QCoro::Task<> LabelOutput::ExpressPrint()
{
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    if (!session->CurrentShared()) {
        co_return;
    }
    const std::uint64_t generation = session->LoadGeneration();
    const std::weak_ptr<const bool> alive = alive_;
    const auto [go, table] = co_await FreshTable(session, generation);
    // The order matters: `alive` must be known to hold before stage_ is read. The session and
    // generation were taken before the wait, so a label loaded meanwhile ends the print without a
    // message.
    if (!go || alive.expired() || !StillHolds(stage_, session, generation)()) {
        co_return;
    }
    const auto draft = std::make_shared<const Json>(shell_.SaveDraft());
    printState_.Medium = std::string(PrintScreenState::Roll);
    printState_.LabelCount = 1;
    // A table with rows gives a single index, the current row. An absent or empty one gives {-1}
    // and no Row function, which leads to PrintSingle.
    PrintWindowCall call = table && !table->Rows().empty()
        ? InputFor(draft, &*table, {shell_.Data().Tables().CurrentRow(draft.get(), *table)}, session, generation)
        : InputFor(draft, nullptr, {-1}, session, generation);
    call.Rules.Express = true;
    co_await OpenPrintWindow(std::move(call));
}

// Prints the rows of the table, each repeated as QuantityRows says.
QCoro::Task<> LabelOutput::PrintList()
{
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    if (!session->CurrentShared()) {
        co_return;
    }
    const std::uint64_t generation = session->LoadGeneration();
    const std::weak_ptr<const bool> alive = alive_;
    const auto [go, table] = co_await FreshTable(session, generation);
    if (!go || alive.expired() || !StillHolds(stage_, session, generation)()) {
        co_return;
    }
    // With no rows to list, ExpressPrint starts over from the open document, including its own
    // refresh, and prints the single label.
    if (!table || table->Rows().empty()) {
        co_await ExpressPrint();
        co_return;
    }
    const auto draft = std::make_shared<const Json>(shell_.SaveDraft());
    printState_.Medium = std::string(PrintScreenState::Roll);
    PrintWindowCall call = InputFor(draft, &*table, QuantityRows(*table), session, generation);
    co_await OpenPrintWindow(std::move(call));
}

// `sourceIds` and `version` are what RunPrintWindow noted before the window opened; a different
// version now means the tables changed and the answer is false.
QCoro::Task<bool> LabelOutput::StillAsOpened(std::shared_ptr<DocumentSession> session, std::uint64_t generation,
    std::vector<std::string> sourceIds, std::string version)
{
    const std::weak_ptr<const bool> alive = alive_;
    OutputTables tables(context_, shell_.Sources(), shell_.Data());
    // The poll precedes the comparison so that a source changed while the window was open can show
    // in its version.
    co_await tables.Poll(sourceIds);
    if (alive.expired()) {
        co_return false;
    }
    co_return StillHolds(stage_, session, generation)() && tables.Version(sourceIds) == version;
}

QCoro::Task<> LabelOutput::OpenPrintWindow(PrintWindowCall call)
{
    // RunPrintWindow overwrites the medium with the one confirmed in the window. The caller's
    // value is kept here and put back after a failure too, which is why the exception is held and
    // rethrown only afterwards.
    const std::string medium = printState_.Medium;
    std::exception_ptr failure;
    try {
        co_await RunPrintWindow(std::move(call));
    } catch (...) {
        failure = std::current_exception();
    }
    printState_.Medium = medium;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Notes the state of the tables, runs the window, checks that state again, then delivers and
// records. Each wait is followed by a check of `alive` before members are used.
QCoro::Task<> LabelOutput::RunPrintWindow(PrintWindowCall call)
{
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    const std::uint64_t generation = session->LoadGeneration();
    const std::weak_ptr<const bool> alive = alive_;
    std::vector<std::string> sourceIds;
    std::string version;
    {
        // This must be noted before the window opens and before `call` is moved into it.
        OutputTables tables(context_, shell_.Sources(), shell_.Data());
        sourceIds = tables.SourceIds({call.Doc.get()});
        version = tables.Version(sourceIds);
    }
    PrintWindow::Services services = WindowServices(session, generation);
    // Copied out because `call` is moved into the window on the next statement.
    auto deliver = call.Deliver;
    std::optional<PrintWindow::Confirmed> confirmed
        = co_await PrintWindow::Run(context_, shell_.Window, std::move(call), std::move(services));
    if (!confirmed || alive.expired()) {
        co_return;
    }
    if (!co_await StillAsOpened(session, generation, sourceIds, version) || alive.expired()) {
        co_return;
    }
    // The window set the medium for its printer; the delivery checks the target against it.
    printState_.Medium = confirmed->Rules.medium;
    // The job is passed as a copy, so confirmed->Job can still be read after the delivery.
    QCoro::Task<bool> delivering = deliver(confirmed->Job);
    if (co_await std::move(delivering) && !alive.expired()) {
        // Only a successful delivery is remembered. A job without a target leaves the last target
        // as it was.
        if (confirmed->Job.Target) {
            printState_.LastTarget = confirmed->Job.Target;
        }
        RecordPrinted(std::move(confirmed->Rules));
    }
}

// Without a target only the last print is recorded, because the printer memory and the quality are
// both stored by the target's queue.
void LabelOutput::RecordPrinted(PrintWindowState rules)
{
    RecordLastLabelPrint(rules.presetsRoot, rules.job);
    if (!rules.target) {
        return;
    }
    const bool sheets = OutputMedium::OnSheets(rules.medium);
    const ZiverSize size = rules.labelSize;
    const std::optional<std::string> remembered = PrintTargetMemory::Read().Size(size.WidthMm, size.HeightMm, sheets);
    // The memory is keyed by label size and by sheets or roll, and is written only when the
    // window's choice differs from what it holds. With `remember` off, no queue is passed.
    if (PrintWindowRules::RememberDisagrees(rules, remembered)) {
        PrintTargetMemory::Store(PrintTargetMemory::FullKey(size.WidthMm, size.HeightMm, sheets),
            rules.remember ? std::optional(rules.target->Queue()) : std::nullopt);
    }
    if (const std::optional<Orvane::Print::ZiverPrinterProfile> quality = PrintWindowRules::QualityToSave(rules)) {
        PrinterSettingsStore(shell_.ProfileFolder + "/printer-settings.json").Update(rules.target->Queue(), *quality);
    }
}

PrintWindow::Services LabelOutput::WindowServices(std::shared_ptr<DocumentSession> session, std::uint64_t generation)
{
    // The explicit reference return type makes the window work on printState_ itself, not on a
    // copy.
    PrintWindow::Services services
        = ProgramPrintServices(shell_.ProfileFolder, [this]() -> PrintScreenState& { return printState_; });
    services.Prepare = [this](const std::vector<DocumentFields::DocumentPtr>& labels) {
        // Each preparation gets a new numbering and the clock's time at that moment.
        return PreparedLabels::Prepare(NewNumbering(), labels, PrintClock::Now());
    };
    services.Picture = [this](const DocumentFields::DocumentPtr& label) {
        // The step of 0 draws the counters at the number they show now.
        const FieldCounterStore counters(shell_.ProfileFolder + "/field-counters.json");
        return LabelPreviews::RenderPreview(label, 0, counters, stage_.Shaper().get());
    };
    services.PdfFile = [this, session](QWidget* owner, std::string suggested) {
        // A label without a save target gives no path to the file dialog.
        std::optional<std::string> filePath = session->Target() ? std::optional(session->Target()->Path()) : std::nullopt;
        return ExportDestination::Choose(context_, owner, std::move(suggested), "pdf", std::move(filePath));
    };
    // Evaluated anew on each call, but against the generation noted when the window was opened.
    services.Current = [this, session, generation] { return StillHolds(stage_, session, generation)(); };
    services.FileTitle = [](const DocumentFields::DocumentPtr& label) { return ExportFileName::Stem(*label); };
    return services;
}

}
