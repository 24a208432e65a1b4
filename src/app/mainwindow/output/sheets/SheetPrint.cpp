// Composed sheets through the print window: each arrangement numbers its labels, the delivery
// prints or writes them with those numbers.
#include "mainwindow/output/sheets/SheetPrint.h"

#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/numbering/FieldNumbering.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/sheets/SheetRendering.h"
#include "core/services/TamselError.h"
#include "mainwindow/output/LabelPreviews.h"
#include "mainwindow/output/OutputPreflight.h"
#include "mainwindow/output/PreparedLabels.h"
#include "mainwindow/output/PrintNumbered.h"
#include "mainwindow/output/PrintScreenState.h"
#include "mainwindow/output/SheetNumbering.h"
#include "mainwindow/output/sheets/SheetPdf.h"
#include "print/sheets/SheetOutputPolicy.h"
#include "printentry/PrintEntry.h"
#include "sheet/SheetLayout.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::DocumentFields;
using Orvane::Core::Json;

// The window's row of a sheet: the page size it prints at, and which sheet it stands for.
Json SheetRowDocument(const Json& page, std::int32_t row)
{
    // The "sheet" value is how the window's picture service finds its way back from a row to the
    // arranged sheet.
    return Json {{"title", SheetPrint::Title}, {"ziver", page}, {"sheet", row}};
}

}

// What the window arranged last: copies of the chosen sheets with their labels prepared.
struct SheetPrint::Arrangement {
    // The captured sheets stay as they are; each arrangement copies from them, so numbers of an
    // earlier choice do not remain in a later one.
    std::vector<Json> Sheets;
    // Rows[k] is the index in Sheets of the chosen sheet k.
    std::vector<std::int32_t> Rows;
    std::vector<Json> Chosen;
    // Empty until the window arranges for the first time, which Deliver tests before it uses the
    // numbering.
    std::shared_ptr<PreparedLabels> Labels;
    // Chosen sheet k's first label is label First[k]; the last entry counts them all.
    std::vector<std::int32_t> First;

    // The labels on the first `sheets` chosen sheets.
    std::int32_t LabelsOn(std::int32_t sheets) const { return First.at(std::size_t(std::clamp(sheets, 0, std::int32_t(Chosen.size())))); }
};

SheetPrint::SheetPrint(UiContext& context, Services services) : context_(context), services_(std::move(services)) { }

QCoro::Task<> SheetPrint::PrintSheets(QWidget* owner, const Orvane::SheetComposition::Composition& composition, bool all)
{
    const QPointer<QWidget> window = owner;
    if (!Orvane::Print::SheetOutputPolicy::HasPrintableContent(composition, all)) {
        co_return;
    }
    const std::vector<std::int32_t> indices = Orvane::Print::SheetOutputPolicy::Indices(composition, all);
    std::vector<Json> sheets = Orvane::Print::SheetOutputPolicy::CaptureSheets(composition, indices);
    // Unlike the export, this asks even when a single sheet is selected; without a selection the
    // window opens at once.
    if (!all && !composition.SelectedPages().empty()) {
        const std::string question = "Напечатать отмеченные листы (" + std::to_string(indices.size()) + ")?";
        if (!co_await Dialogs::Confirm(context_, owner, "sheet-print-count", question, "Напечатать") || window.isNull()) {
            co_return;
        }
    }
    Window opened = WindowFor(owner, std::move(sheets));
    // Copied before the call is moved into the window, since it is needed after the window has
    // closed. The copy also keeps the arrangement alive.
    auto deliver = opened.Call.Deliver;
    PrintScreenState& state = services_.State();
    const std::string medium = state.Medium;
    // The medium is switched for as long as the window and the delivery run; the earlier value is
    // put back below whatever happens.
    state.Medium = std::string(PrintScreenState::Sheets);
    std::optional<PrintWindow::Confirmed> confirmed;
    std::exception_ptr failure;
    try {
        confirmed = co_await PrintWindow::Run(context_, owner, std::move(opened.Call), std::move(opened.Services));
        if (confirmed && !window.isNull()) {
            QCoro::Task<bool> delivering = deliver(confirmed->Job);
            co_await std::move(delivering);
        }
    } catch (...) {
        // Held back rather than passed on at once, so that the medium is restored before the
        // failure leaves this method.
        failure = std::current_exception();
    }
    services_.State().Medium = medium;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Builds the window's callbacks around one shared Arrangement: Arrange fills it, Picture draws
// from it and Deliver outputs it, so the preview and the output show the same numbers. The list
// must not be empty, because the first sheet gives the page size.
SheetPrint::Window SheetPrint::WindowFor(QWidget* owner, std::vector<Json> sheets)
{
    auto arrangement = std::make_shared<Arrangement>();
    arrangement->Sheets = std::move(sheets);
    // The first sheet's size stands for every row in the window; Send later takes the size of each
    // sheet by itself.
    const auto page = Orvane::SheetComposition::SheetLayout::Page(arrangement->Sheets.front());
    const Json size {{"widthMM", page.width}, {"heightMM", page.height}};
    Window opened;
    PrintWindowInput& input = opened.Call.Rules;
    input.Doc = Json {{"title", Title}, {"ziver", size}};
    input.Sheets = true;
    for (std::int32_t row = 0; row < std::int32_t(arrangement->Sheets.size()); ++row) {
        input.ZiverRows.push_back(row);
        input.SelectedRows.insert(row);
    }
    input.RowName = [](std::int32_t row) { return "Лист " + std::to_string(row + 1); };
    // Each call starts over with a new numbering and replaces the former labels, so numbers run
    // only over the rows chosen now.
    input.Arrange = [this, arrangement](const std::vector<std::int32_t>& rows) {
        arrangement->Rows = rows;
        arrangement->Chosen.clear();
        // Running totals with a leading zero: sheets with 3, 0 and 2 labels give 0, 3, 3, 5, so
        // the third sheet starts at label 3.
        arrangement->First = {0};
        std::vector<DocumentFields::DocumentPtr> documents;
        for (const std::int32_t row : rows) {
            const Json& sheet = arrangement->Chosen.emplace_back(arrangement->Sheets.at(std::size_t(row)));
            const auto placements = sheet.find("placements");
            std::int32_t count = 0;
            if (placements != sheet.end() && placements->is_object()) {
                for (const std::string& key : SheetNumbering::CellOrder(*placements)) {
                    // A placement without a document makes at() throw here; it is not skipped,
                    // which would shift the labels after it.
                    documents.push_back(std::make_shared<const Json>(placements->at(key).at("document")));
                    ++count;
                }
            }
            arrangement->First.push_back(arrangement->First.back() + count);
        }
        // The labels of all chosen sheets go in as one list, so counters run on from one sheet to
        // the next.
        arrangement->Labels = PreparedLabels::Prepare(services_.NewNumbering(), documents, PrintClock::Now());
        for (std::size_t k = 0; k < arrangement->Chosen.size(); ++k) {
            Json& sheet = arrangement->Chosen[k];
            if (!sheet.contains("placements")) {
                continue;
            }
            std::int32_t label = arrangement->First[k];
            // This must be the same order in which the documents were collected above, since a
            // label is matched to its place by position alone.
            for (const std::string& key : SheetNumbering::CellOrder(sheet["placements"])) {
                sheet["placements"][key]["document"] = *arrangement->Labels->Ziver(label);
                // Labels count from 0 and copies from 1, so label 0 is remembered as copy 1. The
                // document is put in place first, so the sheet handed over already carries this
                // label's numbers.
                arrangement->Labels->Numbering().RememberPlacement(label + 1, sheet, key);
                ++label;
            }
        }
    };
    opened.Call.Doc = std::make_shared<const Json>(input.Doc);
    opened.Call.Row = [size](std::int32_t row) { return std::make_shared<const Json>(SheetRowDocument(size, row)); };
    opened.Call.Deliver = [this, owner = QPointer<QWidget>(owner), arrangement](LabelDelivery::Job job) {
        return Deliver(owner.data(), arrangement, std::move(job));
    };

    opened.Services = services_.Window();
    opened.Services.Prepare = [this](const std::vector<DocumentFields::DocumentPtr>& rows) {
        // The window counts its positions by these; the sheets' own labels are the arrangement's.
        return PreparedLabels::Prepare(services_.NewNumbering(), rows, PrintClock::Now());
    };
    opened.Services.Picture = [this, arrangement](const DocumentFields::DocumentPtr& row) {
        const auto sheet = std::int32_t(row->value("sheet", 0));
        const auto found = std::ranges::find(arrangement->Rows, sheet);
        // A row outside the latest arrangement has no numbered sheet and gets an empty picture.
        if (found == arrangement->Rows.end()) {
            return QImage();
        }
        // The position in the choice, not the sheet's own number: with rows 2 and 4 arranged, row
        // 4 is chosen sheet 1.
        const auto k = std::size_t(found - arrangement->Rows.begin());
        const std::unique_ptr<Scene> scene = SheetRendering::Build(arrangement->Chosen.at(k), services_.Shaper.get(), true);
        return LabelPreviews::PreviewBitmap(*scene);
    };
    opened.Services.PdfFile = [this](QWidget* over, std::string) { return SheetPdf::ChoosePdf(context_, over); };
    opened.Services.Current = [] { return true; };
    opened.Services.FileTitle = [](const DocumentFields::DocumentPtr&) { return std::string("Листы"); };
    return opened;
}

// Confirms the numbers, checks the numbered labels and confirms samples, in that order, before
// anything is written or sent. False means that a step was declined, the window is gone or the
// output did not succeed.
QCoro::Task<bool> SheetPrint::Deliver(QWidget* owner, std::shared_ptr<Arrangement> arrangement, LabelDelivery::Job job)
{
    const QPointer<QWidget> window = owner;
    if (!arrangement->Labels || arrangement->Chosen.empty()) {
        co_return false;
    }
    FieldNumbering& numbering = arrangement->Labels->Numbering();
    // Set before the numbers are confirmed; without a target the name is emptied, so one from an
    // earlier delivery of this arrangement does not stay.
    numbering.Options().Printer = job.Target ? job.Target->Queue() : std::string();
    if (numbering.Any()
        && (!co_await NumberQuestions::ConfirmNumbers(context_, owner, numbering, false, services_.OpenCodes) || window.isNull())) {
        co_return false;
    }
    std::vector<DocumentFields::DocumentPtr> labels;
    for (std::int32_t i = 0; i < arrangement->Labels->Count(); ++i) {
        labels.push_back(arrangement->Labels->Ziver(i));
    }
    if (!co_await services_.Preflight->Sequence(labels, owner, std::nullopt, true) || window.isNull()) {
        co_return false;
    }
    if (!co_await NumberQuestions::ConfirmSamples(context_, owner, labels, {}) || window.isNull()) {
        co_return false;
    }
    if (job.PdfFile) {
        // The default token cannot ask for a stop and the report does nothing, so this PDF is
        // built to its end without progress.
        const std::vector<unsigned char> pdf = SheetPdf::Bytes(arrangement->Chosen, [](std::int32_t) {}, {});
        const PublicationState written = ZiverFileExport::WritePrepared(numbering, *job.PdfFile, pdf);
        if (written == PublicationState::Uncertain) {
            ZiverFileExport::FinishAccounting(numbering);
        }
        // An uncertain publication counts as written, and its accounting has been finished above.
        co_return written != PublicationState::NotPublished;
    }
    if (!job.Target) {
        throw InvalidDataError("Выберите принтер.");
    }
    co_return co_await Send(owner, std::move(arrangement), *job.Target);
}

// Printing counts sheets while the numbering counts labels; the callbacks here translate one into
// the other through LabelsOn. The arrangement is held by this coroutine and by the callbacks,
// which keeps the numbering reference valid during the run.
QCoro::Task<bool> SheetPrint::Send(QWidget* owner, std::shared_ptr<Arrangement> arrangement, PrintTarget target)
{
    FieldNumbering& numbering = arrangement->Labels->Numbering();
    std::vector<PrintPagePlan> pages;
    for (std::size_t k = 0; k < arrangement->Chosen.size(); ++k) {
        const auto page = Orvane::SheetComposition::SheetLayout::Page(arrangement->Chosen[k]);
        // The digest is made from the position, so two sheets with equal content still get
        // different ones within the job.
        pages.push_back({.WidthMM = page.width, .HeightMM = page.height, .SceneDigest = "sheet-" + std::to_string(k)});
    }
    SoftwarePrintPlan plan {.Pages = std::make_shared<const std::vector<PrintPagePlan>>(std::move(pages)),
        .Scale = "100%",
        .MarginMM = 0,
        .Purpose = "sheets"};
    PrintNumbered::PrintFunction print = [this, owner = QPointer<QWidget>(owner), arrangement, target,
                                             plan](PrintNumbered::Progress progress) -> QCoro::Task<bool> {
        PrintEntry::PageProvider scenes = [this, arrangement](std::int32_t page) {
            // The page number is a position in the chosen sheets, which already hold their
            // numbered labels; nothing is numbered while printing.
            return SheetRendering::Build(arrangement->Chosen.at(std::size_t(page)), services_.Shaper.get(), true);
        };
        // With 3 labels on the first sheet and 2 on the second, one sent sheet reports 3 labels
        // and two report 5.
        PrintEntry::OnSent sent = [arrangement, progress](std::int32_t sheets) { progress(arrangement->LabelsOn(sheets)); };
        PrintEntry::OnAttempt attempt = [arrangement](std::int32_t sheets) {
            // Uses the same translation as the progress, so attempted and sent counts can be
            // compared label by label.
            arrangement->Labels->Numbering().Attempt(arrangement->LabelsOn(sheets));
        };
        co_return co_await services_.Entry->Send(owner.data(), target, plan, std::move(scenes), [] { return true; }, {}, {},
            std::move(sent), std::move(attempt));
    };
    PrintNumbered::Counts handed = [labels = arrangement->Labels](std::int32_t sent) -> FieldNumbering::UsedCounts {
        // The inner function holds the labels itself, so it can still be asked for a key after the
        // outer one has returned.
        return [labels, sent](const std::string& key) { return labels->Handed(sent, key); };
    };
    co_return co_await PrintNumbered::Run(numbering, services_.PrintJobsFolder, std::move(print), std::move(handed));
}

}
