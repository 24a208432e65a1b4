// A generated print: plan, labels, questions and checks, then the label way or the sheet way.
#include "mainwindow/output/GeneratedPrint.h"

#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/reprints/ReprintDocs.h"
#include "appcore/runs/PrintJobStore.h"
#include "appcore/scenes/SceneBuilder.h"
#include "core/services/TamselError.h"
#include "mainwindow/output/OutputPreflight.h"
#include "print/sheets/PrintPageLayout.h"
#include "printentry/PrintSendStatus.h"
#include "rendering/pdf/OutputFormats.h"
#include "rendering/scene/model/OperationBudget.h"
#include "rendering/scene/model/Scene.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace Tamsel {

namespace {

using GeneratedPages = std::function<std::unique_ptr<Scene>(std::int32_t)>;

// An empty callback means that the caller has nothing to watch, and the data counts as current.
// Otherwise a false answer ends the print with an exception, before any question is asked.
void CheckStillCurrent(const PrintEntry::CurrentData& current)
{
    if (current && !current()) {
        throw InvalidDataError(std::string(FieldNumbering::DataChangedMessage));
    }
}

PrintSourcePlan::SceneFunction PlanScenes(std::shared_ptr<TextShaper> shaper)
{
    // The closure shares ownership of the shaper, because the raw pointer handed to the builder
    // must stay valid for as long as scenes are built.
    return [shaper = std::move(shaper)](const PrintSourcePlan::DocumentPtr& document) {
        return SceneBuilder::Build(document, shaper.get());
    };
}

// Labels that take numbers differ from their source's scene: no page may stand for another, so that
// a label printer never prints one picture as copies.
SoftwarePrintPlan DistinctPages(const SoftwarePrintPlan& plan)
{
    // The plan's page list is shared and const, so the digests are changed in a copy and the given
    // plan stays as it was.
    std::vector<PrintPagePlan> pages = *plan.Pages;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The position makes each digest unique: three copies with digest "ab" become "ab#0",
        // "ab#1" and "ab#2".
        pages[i].SceneDigest += "#" + std::to_string(i);
    }
    SoftwarePrintPlan distinct = plan;
    distinct.Pages = std::make_shared<const std::vector<PrintPagePlan>>(std::move(pages));
    return distinct;
}

// How many of the first `sent` labels took each counter or code.
PrintNumbered::Counts HandedOf(std::shared_ptr<PreparedLabels> labels)
{
    // Two steps: the outer call fixes how many labels were sent, the inner one answers for one key
    // at a time. Both closures share the labels, so the counts can still be asked for after the
    // caller has let go of them.
    return [labels = std::move(labels)](std::int32_t sent) -> FieldNumbering::UsedCounts {
        return [labels, sent](const std::string& key) { return labels->Handed(sent, key); };
    };
}

// Label i as it prints, at the route's dpi when it has one.
GeneratedPages LabelPagesOf(std::shared_ptr<PreparedLabels> labels, std::shared_ptr<TextShaper> shaper, std::int32_t dpi)
{
    return [labels = std::move(labels), shaper = std::move(shaper), dpi](std::int32_t index) {
        // The label is fetched by index on each call and its scene built on demand, so a long run
        // does not need all its scenes in memory at once.
        const PreparedLabels::DocumentPtr label = labels->Ziver(index);
        return dpi > 0 ? SceneBuilder::BuildForLabelPrinter(label, dpi, shaper.get())
                       : SceneBuilder::BuildForPrint(label, shaper.get());
    };
}

PrintEntry::LabelPageProvider LabelPrinterPagesOf(std::shared_ptr<PreparedLabels> labels, std::shared_ptr<TextShaper> shaper)
{
    return [labels = std::move(labels), shaper = std::move(shaper)](std::int32_t index, std::int32_t dpi) {
        return SceneBuilder::BuildForLabelPrinter(labels->Ziver(index), dpi, shaper.get());
    };
}

// Sheet i: its labels composed from the sheet's first cell; the label scenes go once composed.
GeneratedPages SheetPagesOf(GeneratedPages labels, std::vector<std::int32_t> starts, Orvane::Print::PrintSheetOptions options)
{
    return [labels = std::move(labels), starts = std::move(starts), options](std::int32_t sheet) {
        std::vector<std::unique_ptr<Scene>> scenes;
        std::string key;
        // Sheet i holds the labels from starts[i] up to, but not including, starts[i + 1]. With
        // starts {0, 3, 5}, sheet 1 composes labels 3 and 4. The list therefore needs one entry
        // more than there are sheets, and at() throws for a sheet beyond the last.
        for (std::int32_t label = starts.at(std::size_t(sheet)); label < starts.at(std::size_t(sheet) + 1); ++label) {
            scenes.push_back(labels(label));
            // The composed sheet is keyed by its labels' digests in order, joined as "a|b|c", so
            // other labels or another order give another key.
            key += (key.empty() ? "" : "|") + scenes.back()->Digest();
        }
        OperationBudget budget;
        return Orvane::Print::PrintPageLayout::Compose(scenes, options, budget, key, 0);
    };
}

// The labels on the first `sheets` sheets.
std::int32_t LabelsOnSheets(const std::vector<std::int32_t>& starts, std::int32_t sheets)
{
    // Needs at least one entry, which SheetStarts always provides. With starts {0, 3, 5}, one
    // sheet gives 3 labels, a negative count gives 0 and nine sheets give 5.
    return starts[std::size_t(std::clamp<std::int32_t>(sheets, 0, std::int32_t(starts.size()) - 1))];
}

PrintEntry::OnAttempt LabelAttempts(FieldNumbering& numbering)
{
    // The numbering is captured by reference, so it must outlive the callback; the print's shared
    // labels give access to it.
    return [&numbering](std::int32_t count) { numbering.Attempt(count); };
}

PrintEntry::OnAttempt SheetAttempts(FieldNumbering& numbering, std::vector<std::int32_t> starts)
{
    // The print entry counts sheets here while the numbering counts labels, so each report is
    // converted before it is passed on.
    return [&numbering, starts = std::move(starts)](std::int32_t sheets) {
        numbering.Attempt(LabelsOnSheets(starts, sheets));
    };
}

PrintEntry::OnSent SheetProgress(PrintNumbered::Progress progress, std::vector<std::int32_t> starts)
{
    // The same conversion for what was sent: after one sheet of {3, 2} the progress is told 3
    // labels, not 1.
    return [progress = std::move(progress), starts = std::move(starts)](std::int32_t sheets) {
        progress(LabelsOnSheets(starts, sheets));
    };
}

}

// What the steps of one print share. It is held by shared_ptr because coroutine frames and send
// closures both keep it past the call that made them. Print fills Given last, by moving the run
// in, so nothing before that point may read it.
struct GeneratedPrint::Prepared {
    Run Given;
    PreparedSourcePrint Plan;
    std::shared_ptr<PreparedLabels> Labels;
    // The label printer's: its labels are built with their modules in whole dots. 0 otherwise.
    std::int32_t Dpi = 0;
};

GeneratedPrint::GeneratedPrint(UiContext& context, PrintEntry& entry, OutputPreflight& preflight, Services services)
    : context_(context)
    , entry_(entry)
    , preflight_(preflight)
    , services_(std::move(services))
{
}

std::vector<std::int32_t> GeneratedPrint::SheetStarts(const std::vector<std::int32_t>& perSheet)
{
    // Counts {3, 2} give {0, 3, 5}: one entry more than there are sheets, the last being the total
    // number of labels. No sheets give {0}.
    std::vector<std::int32_t> starts {0};
    for (const std::int32_t count : perSheet) {
        starts.push_back(starts.back() + count);
    }
    return starts;
}

std::vector<std::int32_t> GeneratedPrint::SheetCells(const std::vector<std::int32_t>& perSheet)
{
    // Counts {3, 2} give 0, 1, 2, 0, 1. The list runs parallel to the labels, and the cell starts
    // again at 0 on each sheet.
    std::vector<std::int32_t> cells;
    for (const std::int32_t count : perSheet) {
        for (std::int32_t cell = 0; cell < count; ++cell) {
            cells.push_back(cell);
        }
    }
    return cells;
}

bool GeneratedPrint::OnSheets(const Run& run, std::size_t labels)
{
    // Without a target and a file the system dialog is used, and that way always prints one label
    // per page.
    if ((!run.Target && !run.PdfFile) || !run.Sheet || !run.PerSheet) {
        return false;
    }
    // The sum is taken in 64 bits so that large counts cannot overflow. Counts that do not add up
    // to the labels are not an error: the run falls back to one label per page.
    return std::accumulate(run.PerSheet->begin(), run.PerSheet->end(), std::int64_t {0}) == std::int64_t(labels);
}

// Plans and numbers the labels, asks the questions, runs the barcode check, then chooses sheets or
// single labels. Nothing is sent or written before all of these have passed, so a declined
// question costs no output. Data found changed throws until the labels are prepared, and
// afterwards ends the print quietly with false.
QCoro::Task<bool> GeneratedPrint::Print(Run run)
{
    CheckStillCurrent(run.Current);
    auto print = std::make_shared<Prepared>();
    print->Plan = PrintSourcePlan::Build(run.Sources, PlanScenes(services_.Shaper), {}, run.Cancellation);
    // For each planned label, the index of its source in run.Sources. The reference stays usable
    // below because only Plan.Plan is replaced, not the indices.
    const std::vector<std::int32_t>& indices = *print->Plan.SourceIndices;
    // Labels from the caller are taken as they are, so the print carries the values they were
    // prepared with and no new numbering is made.
    print->Labels = run.Prepared;
    if (!print->Labels) {
        std::vector<DocumentPtr> documents;
        documents.reserve(indices.size());
        for (const std::int32_t index : indices) {
            documents.push_back(run.Sources[std::size_t(index)].Document);
        }
        print->Labels = PreparedLabels::Prepare(services_.NewNumbering(), documents, PrintClock::Now());
    }
    // Labels and planned pages are matched by index from here on, so their counts must agree.
    // Labels the caller prepared for another state of the data can differ.
    if (std::size_t(print->Labels->Count()) != indices.size()) {
        throw InvalidDataError(std::string(FieldNumbering::DataChangedMessage));
    }
    // Without numbers the digests stay as planned, and equal labels can still be recognised as
    // copies.
    if (print->Labels->Numbering().Any()) {
        print->Plan.Plan = DistinctPages(print->Plan.Plan);
    }
    // Checked again because the plan and the labels were built since the first check.
    CheckStillCurrent(run.Current);

    FieldNumbering& numbering = print->Labels->Numbering();
    // Empty for the system dialog and for a file, where no queue has been chosen yet.
    numbering.Options().Printer = run.Target ? run.Target->Queue() : std::string();
    // Printing on a chosen target asks only about codes; the system dialog and a file ask about counters too.
    if (numbering.Any() && (!run.Target || numbering.ExportsMarks())) {
        const bool exporting = run.PdfFile.has_value();
        if (!co_await NumberQuestions::ConfirmNumbers(context_, run.Owner, numbering, exporting, services_.OpenCodes)) {
            co_return false;
        }
    }

    const std::vector<PrintPagePlan>& pages = *print->Plan.Plan.Pages;
    // The first page's size picks the route, and its resolution then serves the whole run, both
    // for the check below and for building the scenes.
    if (run.Target && run.Target->Direct() && !pages.empty()) {
        print->Dpi = run.Target->Route(pages.front().WidthMM, pages.front().HeightMM).Profile.Dpi();
    }

    std::vector<DocumentPtr> labels;
    labels.reserve(indices.size());
    for (std::int32_t i = 0; i < print->Labels->Count(); ++i) {
        labels.push_back(print->Labels->Ziver(i));
    }
    const std::optional<std::int32_t> checkDpi = print->Dpi > 0 ? std::optional(print->Dpi) : std::nullopt;
    QWidget* owner = run.Owner;
    // The check gets the printer's dpi when it is known, so it judges the barcodes at the
    // resolution they will be printed at.
    if (!co_await preflight_.Sequence(std::move(labels), owner, checkDpi, true)) {
        co_return false;
    }

    // The questions and the check give control back to the UI, so the data may have changed while
    // they were open.
    if (run.Current && !run.Current()) {
        co_return false;
    }
    // Must be decided before the run is moved into the shared state on the next line.
    const bool sheets = OnSheets(run, indices.size());
    print->Given = std::move(run);
    if (sheets) {
        co_return co_await PrintSheets(std::move(print));
    }
    co_return co_await PrintLabels(std::move(print));
}

QCoro::Task<bool> GeneratedPrint::PrintLabels(std::shared_ptr<Prepared> print)
{
    GeneratedPages pages = LabelPagesOf(print->Labels, services_.Shaper, print->Dpi);
    // The order matters: a file is written at once, a run that qualifies becomes a resumable job,
    // and whatever is left goes through PrintNumbered. JobOf returns none for anything it cannot
    // take over, so the last way needs no conditions of its own.
    if (print->Given.PdfFile) {
        co_return WritePdf(*print, print->Labels->Count(), pages);
    }
    if (std::optional<PrintJob> job = JobOf(*print)) {
        co_return co_await PrintAsJob(std::move(print), std::move(*job));
    }
    FieldNumbering& numbering = print->Labels->Numbering();
    PrintNumbered::PrintFunction send = LabelSend(print, std::move(pages));
    PrintNumbered::Counts handed = HandedOf(print->Labels);
    co_return co_await PrintNumbered::Run(numbering, services_.PrintJobsFolder, std::move(send), std::move(handed),
        print->Given.Attempts, services_.Settled);
}

QCoro::Task<bool> GeneratedPrint::PrintSheets(std::shared_ptr<Prepared> print)
{
    const Run& run = print->Given;
    FieldNumbering& numbering = print->Labels->Numbering();
    const std::vector<std::int32_t>& perSheet = *run.PerSheet;
    // Codes that are exported need their place on paper: the sheet's options and, for each label,
    // its cell. Single labels have no such place, so only this way sets them.
    if (numbering.ExportsMarks()) {
        numbering.Options().Sheet = *run.Sheet;
        numbering.Options().Cells = SheetCells(perSheet);
    }
    const Orvane::Print::PageSizeMm page = run.Sheet->PageMm();
    std::vector<PrintPagePlan> sheets;
    for (std::size_t i = 0; i < perSheet.size(); ++i) {
        // Each sheet has its own digest, "sheet-0", "sheet-1" and so on, so no sheet can pass for
        // a copy of another.
        sheets.push_back({.WidthMM = page.Width, .HeightMM = page.Height, .SceneDigest = "sheet-" + std::to_string(i)});
    }
    SoftwarePrintPlan plan {.Pages = std::make_shared<const std::vector<PrintPagePlan>>(std::move(sheets))};
    // Pages are made in two layers: the label scenes are built first, and the sheet function
    // composes those that belong to the sheet asked for.
    GeneratedPages pages
        = SheetPagesOf(LabelPagesOf(print->Labels, services_.Shaper, print->Dpi), SheetStarts(perSheet), *run.Sheet);
    if (run.PdfFile) {
        co_return WritePdf(*print, std::int32_t(perSheet.size()), pages);
    }
    PrintNumbered::PrintFunction send = SheetSend(print, std::move(plan), std::move(pages));
    PrintNumbered::Counts handed = HandedOf(print->Labels);
    std::function<void(std::int32_t)> noAttempts;
    co_return co_await PrintNumbered::Run(numbering, services_.PrintJobsFolder, std::move(send), std::move(handed),
        std::move(noAttempts), services_.Settled);
}

PrintNumbered::PrintFunction GeneratedPrint::LabelSend(std::shared_ptr<Prepared> print, Pages pages)
{
    // The closure passes copies of the print and the pages and keeps its own, so calling it a
    // second time finds them intact.
    return [this, print = std::move(print), pages = std::move(pages)](PrintNumbered::Progress progress) {
        return SendLabels(print, pages, std::move(progress));
    };
}

PrintNumbered::PrintFunction GeneratedPrint::SheetSend(std::shared_ptr<Prepared> print, SoftwarePrintPlan plan, Pages sheets)
{
    return [this, print = std::move(print), plan = std::move(plan), sheets = std::move(sheets)](
               PrintNumbered::Progress progress) { return SendSheets(print, plan, sheets, std::move(progress)); };
}

QCoro::Task<bool> GeneratedPrint::SendLabels(std::shared_ptr<Prepared> print, Pages pages, PrintNumbered::Progress progress)
{
    const Run& run = print->Given;
    SoftwarePrintPlan plan = print->Plan.Plan;
    PrintEntry::CurrentData current = run.Current;
    // A chosen target is sent to directly; without one the system dialog opens and the user picks
    // the printer there.
    if (run.Target) {
        PrintTarget target = *run.Target;
        PrintEntry::OnStart started;
        PrintEntry::OnAttempt attempt = LabelAttempts(print->Labels->Numbering());
        co_return co_await entry_.Send(run.Owner, std::move(target), std::move(plan), std::move(pages),
            std::move(current), run.Cancellation, std::move(started), std::move(progress), std::move(attempt));
    }
    // The resolution is not known before the user has picked a printer, so this provider takes the
    // dpi with each call instead of fixing it beforehand.
    PrintEntry::LabelPageProvider labelPages = LabelPrinterPagesOf(print->Labels, services_.Shaper);
    co_return co_await entry_.Show(run.Owner, std::move(plan), std::move(pages), run.Cancellation, std::move(current),
        true, std::move(progress), std::move(labelPages));
}

QCoro::Task<bool> GeneratedPrint::SendSheets(
    std::shared_ptr<Prepared> print, SoftwarePrintPlan plan, Pages sheets, PrintNumbered::Progress progress)
{
    const Run& run = print->Given;
    const std::vector<std::int32_t> starts = SheetStarts(*run.PerSheet);
    // Set on this way: OnSheets demands a target or a file, and PrintSheets has already returned
    // for a file.
    PrintTarget target = *run.Target;
    PrintEntry::CurrentData current = run.Current;
    PrintEntry::OnStart started;
    PrintEntry::OnSent sent = SheetProgress(std::move(progress), starts);
    PrintEntry::OnAttempt attempt = SheetAttempts(print->Labels->Numbering(), starts);
    co_return co_await entry_.Send(run.Owner, std::move(target), std::move(plan), std::move(sheets), std::move(current),
        run.Cancellation, std::move(started), std::move(sent), std::move(attempt));
}

std::optional<PrintJob> GeneratedPrint::JobOf(const Prepared& print) const
{
    const Run& run = print.Given;
    const PreparedLabels& labels = *print.Labels;
    FieldNumbering& numbering = labels.Numbering();
    // A job is worth its record only for numbered labels sent straight to a label printer, and
    // only when a runner exists. None here is no failure; the caller then prints the ordinary way.
    if (!services_.RunJob || !run.Target || !run.Target->Direct() || labels.Count() == 0 || !numbering.Any()) {
        return std::nullopt;
    }
    const DocumentPtr& document = labels.TemplateAt(0);
    for (std::int32_t i = 1; i < labels.Count(); ++i) {
        // Documents are compared by pointer: two equal documents held separately do not count as
        // one label, because the job stores a single document for all its copies.
        if (labels.TemplateAt(i) != document) {
            return std::nullopt;
        }
    }
    std::optional<FieldNumbering::JobValues> values = numbering.ForJob(labels.Count());
    if (!values) {
        return std::nullopt;
    }
    PrintJob job;
    job.Id = numbering.JobId();
    // A title set in the numbering's options wins over the one taken from the document.
    job.Title = !numbering.Options().Title.empty() ? numbering.Options().Title : ReprintDocs::TitleOf(document.get());
    job.Queue = run.Target->Queue();
    job.Total = labels.Count();
    job.Document = document;
    job.FirstNumbers = std::move(values->FirstNumbers);
    // Already marked although the reservation comes later: PrintAsJob saves the job only after
    // Reserve has succeeded, so a stored job never claims it too early.
    job.Reserved = true;
    job.Codes = std::move(values->Codes);
    // The job puts each label back from its document and values: only when that gives the very labels.
    const std::int32_t last = labels.Count() - 1;
    // The documents are compared by content, the first label and the last. With a single label
    // both comparisons look at the same one.
    if (*job.Ziver(0) != *labels.Ziver(0) || *job.Ziver(last) != *labels.Ziver(last)) {
        return std::nullopt;
    }
    return job;
}

QCoro::Task<bool> GeneratedPrint::PrintAsJob(std::shared_ptr<Prepared> print, PrintJob job)
{
    // Printing is under way from the reservation to the job's end, as for any send.
    const PrintSendStatus::Counting counting;
    FieldNumbering& numbering = print->Labels->Numbering();
    const PrintJobStore jobs(services_.PrintJobsFolder);
    // Held before its codes are reserved: the start's orphan settlement leaves a held job alone.
    jobs.Hold(job.Id);
    try {
        // When this fails nothing has been saved, so dropping the hold is all there is to undo.
        numbering.Reserve();
    } catch (...) {
        jobs.Drop(job.Id);
        throw;
    }
    try {
        // Saved before the first label goes out, so a crash during printing leaves a record to
        // resume from.
        jobs.Save(job);
    } catch (...) {
        // The reservation is released while the job is still held, and only then is the hold
        // dropped.
        numbering.Release();
        jobs.Drop(job.Id);
        throw;
    }
    // Told once the reservation stands and the job is saved, ahead of the printing itself.
    if (services_.Settled) {
        services_.Settled();
    }
    const std::vector<PrintPagePlan>& pages = *print->Plan.Plan.Pages;
    ZiverPrinterRoute route = print->Given.Target->Route(pages.front().WidthMM, pages.front().HeightMM);
    co_await services_.RunJob(std::move(job), std::move(route));
    // The runner returns no result, so true means that the job was handed over and its run has
    // ended, not that every label came out.
    co_return true;
}

bool GeneratedPrint::WritePdf(const Prepared& print, std::int32_t count, const Pages& pages) const
{
    // The PDF writer gets plain pointers, so this list must own all the scenes until the bytes are
    // made. The count is in pages: labels on the single-label way, sheets on the other.
    std::vector<std::unique_ptr<Scene>> scenes;
    std::vector<const Scene*> drawn;
    for (std::int32_t i = 0; i < count; ++i) {
        scenes.push_back(pages(i));
        drawn.push_back(scenes.back().get());
    }
    const std::vector<unsigned char> bytes = OutputFormats::PDF(drawn);
    FieldNumbering& numbering = print.Labels->Numbering();
    const PublicationState written = ZiverFileExport::WritePrepared(numbering, *print.Given.PdfFile, bytes);
    // When it is uncertain whether the file was published, the accounting is finished here and the
    // output counts as carried out. Only NotPublished makes the result false.
    if (written == PublicationState::Uncertain) {
        ZiverFileExport::FinishAccounting(numbering);
    }
    // Told after every outcome, also when no file was published.
    if (services_.Settled) {
        services_.Settled();
    }
    return written != PublicationState::NotPublished;
}

}
