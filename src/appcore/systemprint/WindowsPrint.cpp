/*
 * Prints a plan, or a range of it, on a system queue, either after a dialog or on a queue named by
 * the caller. Both entry points open the queue into a SystemPrintDocument, start the job, pass the
 * pages through one shared loop and finish. The document lives on the stack of the entry point, so
 * an exception or a cancellation in between destroys it unfinished, and that withdraws the job.
 */
#include "appcore/systemprint/WindowsPrint.h"

#include "appcore/systemprint/SystemPrintDocument.h"
#include "appcore/systemprint/WindowsPrintFailure.h"
#include "rendering/pdf/CancelledError.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Tamsel {

namespace {

using Orvane::Platform::PrintSpooler;
using Orvane::Platform::SpoolerPageDevice;
using Orvane::Platform::SpoolerPrinter;

// The limit is inclusive: a side of exactly 3276 mm still fits.
bool Fits(const PrintPagePlan& page)
{
    return page.WidthMM <= PrintAdapters::WindowsPrint::MaxPageMM
        && page.HeightMM <= PrintAdapters::WindowsPrint::MaxPageMM;
}

// What opening the queue is called in the user's words: after the dialog the queue is the one the
// user just chose, without it the one a setting named.
struct OpeningTexts {
    std::string NotOpened;
    std::string NoDevice;
};

SystemPrintDocument Open(PrintSpooler& spooler, const std::string& queue, const OpeningTexts& texts)
{
    // Opening the queue and reading its page device are caught separately, so the user learns
    // which of the two failed.
    std::unique_ptr<SpoolerPrinter> printer;
    try {
        printer = spooler.Open(queue);
    } catch (const std::exception&) {
        throw WindowsPrintFailure(texts.NotOpened, std::current_exception());
    }
    SpoolerPageDevice device;
    try {
        device = printer->PageDevice();
    } catch (const std::exception&) {
        throw WindowsPrintFailure(texts.NoDevice, std::current_exception());
    }
    // The document can be neither copied nor moved; returning it as a temporary builds it directly
    // in the caller's variable.
    return SystemPrintDocument(std::move(printer), device);
}

// Pages first to last of the plan, each scene released after its page whatever the outcome.
void Pages(SystemPrintDocument& document, const SoftwarePrintPlan& plan,
    const PrintAdapters::WindowsPrint::PageProvider& pages, std::int32_t first, std::int32_t last,
    const std::stop_token& cancellation)
{
    for (std::int32_t index = first; index <= last; ++index) {
        if (cancellation.stop_requested()) {
            throw CancelledError();
        }
        const PrintPagePlan& page = (*plan.Pages)[std::size_t(index)];
        // Show has already checked the whole plan, but Silent has not. There an oversized page is
        // found when its turn comes, and the throw withdraws the job along with the pages already
        // sent.
        if (!Fits(page)) {
            throw WindowsPrintFailure("Формат превышает диапазон печати Windows");
        }
        // The provider must return a scene, since the pointer is dereferenced without a check.
        const std::unique_ptr<Scene> scene = pages(index);
        document.Page(page, *scene, cancellation);
    }
}

std::int32_t PageCount(const SoftwarePrintPlan& plan)
{
    return std::int32_t(plan.Pages->size());
}

}

bool PrintAdapters::WindowsPrint::Show(PrintSpooler& spooler, const Dialog& dialog, const SoftwarePrintPlan& plan,
    const PageProvider& pages, bool pageNumbersOff, std::stop_token cancellation)
{
    // The whole plan is checked before the dialog opens, including pages the user might then leave
    // out of the range.
    if (!std::all_of(plan.Pages->begin(), plan.Pages->end(), Fits)) {
        throw WindowsPrintFailure("Формат превышает диапазон системной печати Windows");
    }
    const std::int32_t count = PageCount(plan);
    WindowsPrintDialogRequest request {.PageCount = count, .PageNumbersOff = pageNumbersOff};
    // An empty plan has no front page to read, so the request keeps its zero paper size.
    if (count > 0) {
        request.FirstPageWidthMM = plan.Pages->front().WidthMM;
        request.FirstPageHeightMM = plan.Pages->front().HeightMM;
    }
    const std::optional<WindowsPrintDialogChoice> choice = dialog(request);
    if (!choice) {
        return false;
    }
    std::int32_t first = 0;
    std::int32_t last = count - 1;
    // A range counts only when both ends are given and numbering is on. The 1-based ends become
    // 0-based and are clamped to the plan: pages 2 to 9 of 4 give first = 1 and last = min(8, 3) =
    // 3.
    if (!pageNumbersOff && choice->FromPage && choice->ToPage) {
        first = std::max(*choice->FromPage - 1, 0);
        last = std::min(*choice->ToPage - 1, count - 1);
    }
    // Covers an empty plan (0 > -1) and a range that lies past the end or is reversed. No job is
    // opened, and the result is true because false is kept for a cancelled dialog.
    if (first > last) {
        return true;
    }
    SystemPrintDocument document
        = Open(spooler, choice->Queue, {"Не получен контекст печати", "Не удалось прочитать формат печати"});
    // A copies count below 1 is raised to 1.
    document.Start(std::max(choice->Copies, 1));
    Pages(document, plan, pages, first, last, cancellation);
    document.Finish();
    return true;
}

bool PrintAdapters::WindowsPrint::Silent(PrintSpooler& spooler, const std::string& queue,
    const SoftwarePrintPlan& plan, const PageProvider& pages, std::stop_token cancellation, const OnStart& onStart)
{
    const std::int32_t count = PageCount(plan);
    // The queue is opened before the page count is looked at, so a queue that cannot be opened
    // fails even for an empty plan.
    SystemPrintDocument document = Open(spooler, queue,
        {"Принтер «" + queue + "» не найден в системе", "Драйвер принтера «" + queue + "» не ответил"});
    if (count == 0) {
        return true;
    }
    document.Start(1);
    // Called once the job has started and before the first page is drawn; an exception from it
    // withdraws the job like any other failure.
    if (onStart) {
        onStart(count);
    }
    Pages(document, plan, pages, 0, count - 1, cancellation);
    document.Finish();
    return true;
}

}
