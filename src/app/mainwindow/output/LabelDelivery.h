// The road from the labels a caller wants printed to the generated print: the run's entries in
// page order, the printer and the medium checked, a large run and the warnings asked about, then
// the labels handed on, and the status line told what reached the printer.
#pragma once

#include "appcore/targets/PrintTarget.h"
#include "core/document/DocumentFields.h"
#include "documents/paths/Paths.h"
#include "mainwindow/output/PreparedLabels.h"
#include "mainwindow/output/PrintScreenState.h"
#include "print/sheets/PrintSheetOptions.h"
#include "printentry/PrintEntry.h"

#include <QString>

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

class GeneratedPrint;
class PrintWarnings;
class UiContext;

// UI thread only; the context and the services' objects outlive it.
class LabelDelivery {
public:
    using DocumentPtr = Orvane::Core::DocumentFields::DocumentPtr;
    using PageList = std::vector<std::vector<std::int32_t>>;

    // `Count` labels of the document; below 1 none. The kind travels to the print unchanged.
    struct Request {
        DocumentPtr Document = {};
        std::string Kind = "ziver";
        std::int32_t Count = 1;
    };

    // What the print window hands over.
    struct Job {
        std::optional<PrintTarget> Target = {};
        // Pages of entry indices, as planned.
        PageList Pages = {};
        std::optional<Paths::Selection> PdfFile = {};
        // The label's page options for the job as its target prints it.
        std::optional<Orvane::Print::PrintSheetOptions> Sheet = {};
        // The window's prepared labels, one per planned position, or none.
        std::shared_ptr<PreparedLabels> Prepared = {};
    };

    struct Services {
        std::function<QWidget*()> Owner;
        std::function<PrintScreenState&()> State;
        // Whether a sheet template exists to lay labels out on A4.
        std::function<bool()> SheetTemplate;
        std::function<void(const QString&)> Status;
    };

    // Runs larger than this are asked about.
    static constexpr std::int32_t LargeRun = 1000;

    LabelDelivery(UiContext& context, GeneratedPrint& generated, PrintWarnings& warnings, Services services);

    // True when the run was delivered; false when a question was declined or the print gave up.
    // Fails with "Нечего печатать.", "Выберите принтер." without a target and a file, "Печать не
    // начата: " and the reason when the target cannot take the medium, and "Выберите принтер и
    // раскладку листа." on A4 while no sheet template exists.
    QCoro::Task<bool> Deliver(std::vector<Request> requests, Job job, std::stop_token cancellation,
        PrintEntry::CurrentData current, DocumentPtr document);

    // Each request's labels one by one, in request order.
    static std::vector<Request> Entries(const std::vector<Request>& requests);
    // The pages with only the indices below `count`, empty pages dropped.
    static PageList Kept(const PageList& pages, std::size_t count);
    // Why the target cannot take the medium, or none.
    static std::optional<std::string> BlockFor(
        const std::optional<PrintTarget>& target, const PrintScreenState& state, bool sheetTemplate);
    // "Будет напечатано 1 100 этикеток.\n…" or, into a file, "В PDF будет …".
    static std::string LargeRunQuestion(std::int64_t count, bool pdf);

private:
    UiContext& context_;
    GeneratedPrint& generated_;
    PrintWarnings& warnings_;
    Services services_;
};

}
