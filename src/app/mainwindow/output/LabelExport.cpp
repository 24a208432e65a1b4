// "export" and "barcode-export": the label, or its selected barcode, as one PDF, PNG, JPEG or SVG
// file with the row shown in the editor, fresh counter numbers and marking codes, written whole in
// place of the chosen file and accounted once it is there.
#include "mainwindow/output/LabelOutput.h"

#include "appcore/datapanel/LabelTables.h"
#include "appcore/datapanel/OutputRow.h"
#include "appcore/fileexport/ExportFileName.h"
#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/output/ExportCurrency.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/document/DocumentFields.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "datapanel/DataPanel.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/output/OutputProgress.h"
#include "mainwindow/output/OutputTables.h"
#include "output/ExportChoice.h"
#include "output/ExportDestination.h"
#include "rendering/pdf/OutputFormats.h"
#include "rendering/scene/model/Scene.h"
#include "toolkit/context/OnWorker.h"

#include <qcoro/qcorofuture.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <vector>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

// The one selected element's id, empty unless exactly one is selected.
std::string ExportSelectedId(const StageEditor& stage)
{
    const auto selection = stage.Selection();
    return selection.size() == 1 ? ValueRules::S(selection[0], "id") : std::string();
}

std::optional<std::string> ExportLabelFilePath(const DocumentSession& session)
{
    return session.Target() ? std::optional(session.Target()->Path()) : std::nullopt;
}

// The label filled with the row the editor shows, when it is bound to a table; a whole label whose
// table cannot be read has no row to export, one barcode goes on without it.
DocumentFields::DocumentPtr ExportRowOf(LabelTables& tables, const DocumentFields::DocumentPtr& draft, bool barcodeOnly)
{
    const std::optional<Json> entry = tables.ChosenSource(draft.get(), tables.Library());
    if (!entry) {
        return draft;
    }
    const std::optional<TableData> table = tables.ReadTable(*entry, draft.get());
    if (!table) {
        if (barcodeOnly) {
            return draft;
        }
        throw InvalidDataError("Нет строки для вывода");
    }
    return OutputRows::OutputRow(draft, *table, tables.CurrentRow(draft.get(), *table));
}

// The file's bytes made on a worker, so that the progress window's "Отмена" is heard meanwhile; a
// stop asked for while they were made drops them.
QCoro::Task<std::vector<unsigned char>> ExportBytes(
    const Scene* scene, std::string format, std::int32_t dpi, OutputProgress::Report report, std::stop_token stop)
{
    // The count shows the bar at once: one page, none of it ready yet.
    report(0);
    QFuture<std::vector<unsigned char>> rendering
        = OnWorker([scene, format = std::move(format), dpi] { return OutputFormats::Bytes(*scene, format, dpi); });
    std::vector<unsigned char> bytes = co_await rendering;
    if (stop.stop_requested()) {
        throw CancelledError();
    }
    report(1);
    co_return bytes;
}

OutputProgress::Work<std::vector<unsigned char>> ExportRendering(const Scene& scene, const ExportChoice::Choice& choice)
{
    return [scene = &scene, format = choice.Format, dpi = choice.Dpi](OutputProgress::Report report, std::stop_token stop) {
        return ExportBytes(scene, format, dpi, std::move(report), std::move(stop));
    };
}

}

// One export from its prepared document to its file.
struct LabelOutput::ExportRun {
    std::shared_ptr<DocumentSession> Session;
    bool BarcodeOnly = false;
    ExportCurrency::State Then;
    // The label as it goes out, before the export copy.
    DocumentFields::DocumentPtr Output;
    std::unique_ptr<OutputNumbering> Numbering;
    DocumentFields::DocumentPtr Exported;
    // What the status line says once the counter view, which rewrites it, was refreshed.
    QString StatusAfter = {};

    // Shows the line now and keeps it for after the refresh; the run outlives the export's steps.
    OutputProgress::Status KeptStatus(std::function<void(const QString&)> show)
    {
        return [this, show = std::move(show)](const QString& text) {
            StatusAfter = text;
            show(text);
        };
    }
};

ExportCurrency::State LabelOutput::ExportState(const std::shared_ptr<DocumentSession>& session,
    std::uint64_t generation, const std::optional<std::string>& barcodeId, bool usedTables)
{
    ExportCurrency::State state;
    const DocumentFields::DocumentPtr document = stage_.Document() == session ? session->CurrentShared() : nullptr;
    state.Open = document != nullptr;
    state.Generation = document != nullptr ? session->LoadGeneration() : generation + 1;
    state.Selected = barcodeId ? std::optional(ExportSelectedId(stage_)) : std::nullopt;
    if (document == nullptr) {
        return state;
    }
    state.UsesTables = ExportCurrency::UsesTables(*document, state.Selected);
    if (usedTables) {
        OutputTables tables(context_, shell_.Sources(), shell_.Data());
        state.SourceIds = tables.SourceIds({document.get()});
        state.Version = tables.Version(state.SourceIds);
        state.Problems = tables.Problems(state.SourceIds);
    }
    return state;
}

QCoro::Task<> LabelOutput::ExportZiver(bool barcodeOnly)
{
    const std::shared_ptr<DocumentSession> session = stage_.Document();
    if (!session->CurrentShared()) {
        co_return;
    }
    const std::weak_ptr<const bool> alive = alive_;
    const std::uint64_t generation = session->LoadGeneration();
    const std::optional<std::string> selected = barcodeOnly ? std::optional(ExportSelectedId(stage_)) : std::nullopt;
    const bool usesTables = ExportCurrency::UsesTables(*session->CurrentShared(), selected);
    if (usesTables) {
        OutputTables tables(context_, shell_.Sources(), shell_.Data());
        const PrintEntry::CurrentData same = StillHolds(stage_, session, generation);
        std::function<bool()> current = [alive, same] { return !alive.expired() && same(); };
        const DocumentFields::DocumentPtr document = session->CurrentShared();
        if (!co_await tables.Refresh(shell_.Window, document.get(), std::move(current)) || alive.expired()) {
            co_return;
        }
    }
    const ExportCurrency::State then = ExportState(session, generation, selected, usesTables);

    const auto draft = std::make_shared<const Json>(shell_.SaveDraft());
    const DocumentFields::DocumentPtr row = usesTables ? ExportRowOf(shell_.Data().Tables(), draft, barcodeOnly) : draft;
    const DocumentFields::DocumentPtr output = DocumentFields::FixDates(row, PrintClock::Now());
    std::unique_ptr<OutputNumbering> numbering = NewNumbering();
    DocumentFields::DocumentPtr exported = ZiverFileExport::Prepare(output, selected, numbering->Run(), stage_.Shaper().get());
    const auto run = std::make_shared<ExportRun>(ExportRun {.Session = session,
        .BarcodeOnly = barcodeOnly,
        .Then = then,
        .Output = output,
        .Numbering = std::move(numbering),
        .Exported = std::move(exported)});
    std::exception_ptr failure;
    try {
        co_await WriteExport(run);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.expired() && run->Numbering->Run().Any()) {
        RefreshCounterView();
        if (!run->StatusAfter.isEmpty()) {
            shell_.Status(run->StatusAfter);
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> LabelOutput::WriteExport(std::shared_ptr<ExportRun> run)
{
    const std::weak_ptr<const bool> alive = alive_;
    std::string title = "Экспорт этикетки";
    const std::optional<ExportChoice::Choice> choice = co_await ExportChoice::Ask(context_, shell_.Window, std::move(title));
    if (!choice || alive.expired()) {
        co_return;
    }
    const std::optional<std::int32_t> dpi = choice->Dpi;
    if (!co_await preflight_.Single(run->Exported, nullptr, true, dpi) || alive.expired()) {
        co_return;
    }
    FieldNumbering& numbering = run->Numbering->Run();
    if (numbering.Any()
        && (!co_await NumberQuestions::ConfirmNumbers(context_, shell_.Window, numbering, true, shell_.OpenCodes)
            || alive.expired())) {
        co_return;
    }
    // Built as it prints: a barcode its value does not fit fails the export instead of missing from the file.
    const std::unique_ptr<Scene> scene = SceneBuilder::BuildForPrint(run->Exported, stage_.Shaper().get());

    // Named first: g++ 12 destroys a temporary of an awaited call's arguments twice.
    std::string suggested = ExportFileName::Suggested(*run->Output, choice->Format, run->BarcodeOnly);
    std::string extension = ExportFileName::Extension(choice->Format);
    std::optional<std::string> filePath = ExportLabelFilePath(*run->Session);
    const std::optional<Paths::Selection> destination = co_await ExportDestination::Choose(
        context_, shell_.Window, std::move(suggested), std::move(extension), std::move(filePath));
    if (!destination || alive.expired()) {
        co_return;
    }
    // Another label, a reloaded one, another selected barcode or a changed table: nothing is written.
    if (run->Then.UsesTables) {
        OutputTables tables(context_, shell_.Sources(), shell_.Data());
        co_await tables.Poll(run->Then.SourceIds);
        if (alive.expired()) {
            co_return;
        }
    }
    const ExportCurrency::State now = ExportState(run->Session, run->Then.Generation, run->Then.Selected, run->Then.UsesTables);
    if (!ExportCurrency::StillCurrent(run->Then, now)) {
        co_return;
    }
    std::string progressTitle = "Экспорт этикетки";
    const std::optional<std::vector<unsigned char>> bytes = co_await OutputProgress::WithOutputProgress(
        context_, shell_.Window, std::move(progressTitle), 1, ExportRendering(*scene, *choice), {},
        run->KeptStatus(shell_.Status));
    if (!bytes || alive.expired()) {
        co_return;
    }
    const PublicationState written = ZiverFileExport::WritePrepared(numbering, *destination, *bytes);
    if (written != PublicationState::NotPublished) {
        shell_.Status(QString());
    }
    if (written == PublicationState::Uncertain) {
        ZiverFileExport::FinishAccounting(numbering);
    }
}

}
