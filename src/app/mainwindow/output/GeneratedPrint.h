// A run of generated labels to a printer, through the system print dialog, or into one PDF file:
// planned from its label sources, numbered, confirmed and checked, then output one label per page
// or composed onto sheets, its counters and marking codes reserved before and settled after.
#pragma once

#include "appcore/plans/PrintSourcePlan.h"
#include "appcore/route/ZiverPrinterRoute.h"
#include "appcore/runs/PrintJob.h"
#include "appcore/targets/PrintTarget.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/NumberQuestions.h"
#include "mainwindow/output/PreparedLabels.h"
#include "mainwindow/output/PrintNumbered.h"
#include "print/sheets/PrintSheetOptions.h"
#include "printentry/PrintEntry.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class OutputPreflight;
class Scene;
class TextShaper;
class UiContext;

// UI thread only; the context, the entry and the preflight outlive it.
class GeneratedPrint {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;
    // Sends a saved job's labels not yet printed on the route; ends once the run and any offer
    // after a stop have ended.
    using JobRunner = std::function<QCoro::Task<>(PrintJob job, ZiverPrinterRoute route)>;

    struct Services {
        std::function<std::unique_ptr<OutputNumbering>()> NewNumbering;
        NumberQuestions::OpenCodes OpenCodes;
        std::shared_ptr<TextShaper> Shaper;
        // The folder that holds a coded print's job while it prints.
        std::string PrintJobsFolder;
        // Told after the numbers of a run were settled.
        std::function<void()> Settled;
        // Numbered copies of one label on a label printer go as a job that a crash or a stop
        // can resume; without it they are settled like any other print.
        JobRunner RunJob = {};
    };

    struct Run {
        QWidget* Owner = nullptr;
        std::vector<PrintSourcePlan::Source> Sources = {};
        std::stop_token Cancellation = {};
        // False once the data the run was built from has changed.
        PrintEntry::CurrentData Current = {};
        // None: the system print dialog, or the file when one is given.
        std::optional<PrintTarget> Target = {};
        std::optional<Orvane::Print::PrintSheetOptions> Sheet = {};
        // The labels on each sheet, in order.
        std::optional<std::vector<std::int32_t>> PerSheet = {};
        std::optional<Paths::Selection> PdfFile = {};
        // Labels the caller prepared (its preview's), else prepared here.
        std::shared_ptr<PreparedLabels> Prepared = {};
        // Told the labels about to be sent at every attempt.
        std::function<void(std::int32_t)> Attempts = {};
    };

    GeneratedPrint(UiContext& context, PrintEntry& entry, OutputPreflight& preflight, Services services);

    // True when the output was carried out; false when it was given up (a question declined, the
    // barcode check failed, the data changed after it) or the output said so. "Данные изменились.
    // Повторите действие" when the data changed before the labels were prepared.
    QCoro::Task<bool> Print(Run run);

    // The sheet starts: 0, then each start the previous plus its sheet's count.
    static std::vector<std::int32_t> SheetStarts(const std::vector<std::int32_t>& perSheet);
    // The cell of every label within its own sheet: 0 .. count − 1 per sheet.
    static std::vector<std::int32_t> SheetCells(const std::vector<std::int32_t>& perSheet);
    // Whether the labels go onto sheets: a target or a file, sheet options, and per-sheet counts
    // that add up to the plan's labels.
    static bool OnSheets(const Run& run, std::size_t labels);

private:
    using Pages = std::function<std::unique_ptr<Scene>(std::int32_t)>;
    struct Prepared;

    QCoro::Task<bool> PrintLabels(std::shared_ptr<Prepared> print);
    QCoro::Task<bool> PrintSheets(std::shared_ptr<Prepared> print);
    // The sends PrintNumbered runs; made outside the coroutines (g++ 12 and lambdas capturing by value).
    PrintNumbered::PrintFunction LabelSend(std::shared_ptr<Prepared> print, Pages pages);
    PrintNumbered::PrintFunction SheetSend(std::shared_ptr<Prepared> print, SoftwarePrintPlan plan, Pages sheets);
    QCoro::Task<bool> SendLabels(std::shared_ptr<Prepared> print, Pages pages, PrintNumbered::Progress progress);
    QCoro::Task<bool> SendSheets(
        std::shared_ptr<Prepared> print, SoftwarePrintPlan plan, Pages sheets, PrintNumbered::Progress progress);
    // The resumable job of a run of copies of one label on a label printer, or none.
    std::optional<PrintJob> JobOf(const Prepared& print) const;
    // Reserved, saved, then handed to the runner, which settles every label itself.
    QCoro::Task<bool> PrintAsJob(std::shared_ptr<Prepared> print, PrintJob job);
    // The PDF of the pages in order, written and accounted by the numbering.
    bool WritePdf(const Prepared& print, std::int32_t count, const Pages& pages) const;

    UiContext& context_;
    PrintEntry& entry_;
    OutputPreflight& preflight_;
    Services services_;
};

}
