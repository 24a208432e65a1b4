// The interactive print: the label printer's offer, the explanation of the system route, the page
// range, then the system print dialog on a worker.
#include "printentry/PrintEntry.h"

#include "appcore/systemprint/WindowsPrintFailure.h"
#include "core/services/TamselError.h"
#include "printentry/PrintEntryPages.h"
#include "printentry/PrintSendStatus.h"
#include "printqueue/DirectPrintProgress.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QWidget>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace Tamsel {
namespace {

// Pages first to last (1-based, inclusive) of the plan.
SoftwarePrintPlan Range(const SoftwarePrintPlan& plan, std::int32_t first, std::int32_t last)
{
    // The copy keeps the plan's other fields and replaces only the pages. For first 3 and last 5
    // the iterators run from begin + 2 up to but not including begin + 5, which gives the three
    // pages at indexes 2, 3 and 4. The caller must keep 1 <= first <= last <= the page count, as
    // nothing is checked here.
    SoftwarePrintPlan range = plan;
    range.Pages = std::make_shared<const std::vector<PrintPagePlan>>(
        plan.Pages->begin() + (first - 1), plan.Pages->begin() + last);
    return range;
}

// The answers are built apart: g++ 12 fails on a braced list of answers inside a coroutine.
std::vector<DialogAnswer> DirectAnswers()
{
    return {{"print", "Напечатать"}, {"system", "Другой принтер"}, {"cancel", "Отмена"}};
}

std::vector<DialogAnswer> SystemAnswers()
{
    return {{"system", "Системное окно"}, {"printers", "Принтеры"}, {"cancel", "Отмена"}};
}

// The system print dialog and the printing of the chosen pages, on a worker. Made outside the
// coroutine: g++ 12 mishandles lambdas that capture by value inside one.
QFuture<bool> SystemPrint(std::shared_ptr<const PrintEntryWiring> wiring, PrintAdapters::WindowsPrint::Dialog dialog,
    SoftwarePrintPlan plan, const PrintEntry::PageProvider& pages, bool pageNumbersOff, std::stop_token cancellation)
{
    // The work owns all it uses and shares the wiring, so it does not lean on the caller's frame.
    // The provider is wrapped because Show asks for pages on the worker while they have to be
    // built on the UI thread.
    return PrintEntryPages::OnWorker<bool>([wiring = std::move(wiring), dialog = std::move(dialog),
                                               plan = std::move(plan), pages = PrintEntryPages::FromWorker(pages),
                                               pageNumbersOff, cancellation = std::move(cancellation)] {
        return PrintAdapters::WindowsPrint::Show(*wiring->Spooler, dialog, plan, pages, pageNumbersOff, cancellation);
    });
}

// The system print dialog, its choice kept for the status line once the pages are printed.
PrintAdapters::WindowsPrint::Dialog RecordedSystemChoice(
    PrintAdapters::WindowsPrint::Dialog dialog, std::shared_ptr<std::optional<WindowsPrintDialogChoice>> chosen)
{
    // The print itself yields only a bool, so the choice travels through the shared pointer. It is
    // written while the worker runs and read by PrintEntry::Show only after the print's future is
    // done.
    return [dialog = std::move(dialog), chosen = std::move(chosen)](const WindowsPrintDialogRequest& request) {
        std::optional<WindowsPrintDialogChoice> choice = dialog(request);
        *chosen = choice;
        return choice;
    };
}

// The pages the system print handed over: the chosen range of the plan's, times the copies.
std::int32_t SystemPagesHanded(const WindowsPrintDialogChoice& choice, std::int32_t count)
{
    // Pages 2 to 4 in 3 copies give (4 - 2 + 1) * 3 = 9; with no range, 5 pages in one copy give
    // 5. A reversed range counts as 0 pages and a copy count below 1 as 1.
    const std::int32_t first = choice.FromPage.value_or(1);
    const std::int32_t last = choice.ToPage.value_or(count);
    return std::max(0, last - first + 1) * std::max(1, choice.Copies);
}

std::string Title() { return "Печать этикеток"; }

std::string SystemQuestion(const std::string& why)
{
    return why + " Печать через системное окно: скорость и плотность не применяются.\n\nНастройки — в окне «Принтеры».";
}

}

PrintEntry::PrintEntry(UiContext& context, PrintEntryWiring wiring)
    : context_(context), wiring_(std::make_shared<const PrintEntryWiring>(std::move(wiring)))
{
}

QCoro::Task<bool> PrintEntry::Show(QWidget* owner, SoftwarePrintPlan plan, PageProvider pages,
    std::stop_token cancellation, CurrentData current, bool allowDirect, OnSent onPrinted, LabelPageProvider labelPages)
{
    // Printing is under way from here to the end, its questions included, as for a send.
    const PrintSendStatus::Counting counting;
    PrintAdapters::CheckPages(plan);
    // The token and the check are copied, not moved, because both are needed again below. The
    // check travels with the provider since the data can still change while a dialog is open.
    PageProvider guarded = PrintEntryPages::Guarded(std::move(pages), cancellation, current);
    if (cancellation.stop_requested()) {
        throw CancelledError();
    }
    if (allowDirect) {
        // An empty provider has to stay empty. Wrapped, it would look present to DirectLabels, be
        // preferred over the ordinary pages and fail at its first call.
        LabelPageProvider guardedLabels
            = labelPages ? PrintEntryPages::Guarded(std::move(labelPages), cancellation, current) : LabelPageProvider();
        const DirectOutcome direct
            = co_await DirectLabels(owner, plan, guarded, cancellation, onPrinted, std::move(guardedLabels));
        // Unhandled means that the user chose or accepted the system route, and the print goes on
        // below.
        if (direct.Handled) {
            co_return direct.LabelsSent;
        }
    }
    const auto count = std::int32_t(plan.Pages->size());
    const bool ranged = count > PrintAdapters::MostNumberedPages;
    if (ranged) {
        const std::optional<PrintAdapters::FormValues> values = co_await wiring_->PageRange(context_, owner, count);
        if (!values) {
            co_return false;
        }
        const auto [first, last] = PrintAdapters::PageRange(*values, count);
        // The plan and the provider are cut together, or the plan's entries would no longer match
        // the pages built. For a range of 11 to 20, index 0 of the new plan asks the old provider
        // for index 10. count keeps the size of the full plan.
        plan = Range(plan, first, last);
        guarded = PrintEntryPages::Shifted(std::move(guarded), first - 1);
    }
    // The questions above may have stayed open for long, so stale data is caught here, before the
    // system dialog appears.
    PrintEntryPages::CheckCurrent(current);

    auto chosen = std::make_shared<std::optional<WindowsPrintDialogChoice>>();
    QFuture<bool> print
        = SystemPrint(wiring_, RecordedSystemChoice(wiring_->SystemDialog(owner), chosen), plan, guarded, ranged, cancellation);
    bool printed = false;
    try {
        printed = co_await context_.NativeDialog<bool>([&print]() -> QCoro::Task<bool> { co_return co_await print; });
    } catch (const WindowsPrintFailure& failure) {
        // Its message is the user's text; the failure itself stays behind it as the details.
        std::throw_with_nested(InvalidDataError(failure.what()));
    }
    // A recorded choice alone proves nothing, as the print may still come to nothing after the
    // dialog was accepted. The plan here is already cut to the range, so its size is the right
    // fallback for a missing last page.
    if (printed && *chosen) {
        PrintSendStatus::Set(PrintSendStatus::Sent((*chosen)->Queue, SystemPagesHanded(**chosen, std::int32_t(plan.Pages->size()))));
    }
    if (printed && onPrinted) {
        onPrinted(ranged ? RangePrinted : count);
    }
    co_return printed;
}

QCoro::Task<PrintEntry::DirectOutcome> PrintEntry::DirectLabels(QWidget* owner, SoftwarePrintPlan plan,
    PageProvider pages, std::stop_token cancellation, OnSent onSent, LabelPageProvider labelPages)
{
    std::vector<ZiverSize> sizes = PrintAdapters::Sizes(plan);
    const std::optional<ZiverPrinterRoute> route = PrintAdapters::FindRoute(sizes, wiring_->Settings, *wiring_->Catalog);
    // The answer is turned round: accepting the system route leaves the print unhandled, so that
    // Show carries on, and declining it settles the print with nothing sent.
    if (!route) {
        const bool accepted = co_await AcceptSystemRoute(owner, std::move(sizes));
        co_return DirectOutcome {.Handled = !accepted, .LabelsSent = false};
    }
    const auto count = std::int32_t(plan.Pages->size());
    const std::string answer = co_await Dialogs::Choice(
        context_, owner, "ziver-print", Title(), route->Summary(count), DirectAnswers());
    if (answer == "system") {
        co_return DirectOutcome {.Handled = false, .LabelsSent = false};
    }
    // Every answer but the two known ones counts as a cancel.
    if (answer != "print") {
        co_return DirectOutcome {.Handled = true, .LabelsSent = false};
    }
    DirectPrintProgress::Commands commands {.Total = count, .Stop = cancellation, .JobPrefix = "print"};
    // The dpi is known only now that a route is chosen, so the label pages are bound to it here.
    const PageProvider printed = labelPages ? PrintEntryPages::AtDpi(std::move(labelPages), route->Profile.Dpi()) : pages;
    // Run is a plain call and not awaited, so the lines below already have its result.
    const DirectPrintProgress::Result result
        = DirectPrintProgress::Run(context_, owner, *route, std::move(commands), printed, PrintAdapters::Identical(plan));
    const std::int32_t counted = PrintAdapters::Counted(result, count);
    // A run that met a problem still reports the labels that were counted. If 4 of 10 were, onSent
    // hears 4, and LabelsSent is true although the job is incomplete.
    if (counted > 0 && onSent) {
        onSent(counted);
    }
    PrintSendStatus::AfterDirectRun(route->DisplayName, bool(result.Problem), counted, count);
    co_return DirectOutcome {.Handled = true, .LabelsSent = counted > 0};
}

QCoro::Task<bool> PrintEntry::AcceptSystemRoute(QWidget* owner, std::vector<ZiverSize> sizes)
{
    const std::optional<std::string> why = PrintAdapters::WhySystem(sizes, wiring_->Settings, *wiring_->Catalog);
    // With no reason to explain, the system route is taken without a question.
    if (!why) {
        co_return true;
    }
    const std::string answer = co_await Dialogs::Choice(
        context_, owner, "ziver-print-system", Title(), SystemQuestion(*why), SystemAnswers());
    if (answer == "printers") {
        // Waits until the printers window closes, or returns at once if it was already open. The
        // print is not resumed with the new settings; false ends it, and the user starts it again.
        co_await OpenPrinters(owner);
        co_return false;
    }
    co_return answer == "system";
}

QCoro::Task<> PrintEntry::OpenPrinters(QWidget* owner)
{
    if (QWidget* open = context_.VisibleWindow("printers")) {
        open->raise();
        open->activateWindow();
        co_return;
    }
    if (!wiring_->PrintersWindow) {
        throw InvalidOperationError("The printers window is not installed");
    }
    std::unique_ptr<DialogWindow> window
        = wiring_->PrintersWindow(context_, owner, wiring_->Settings, wiring_->Journal);
    // The window is handed over, and this coroutine stays suspended until the dialog is done.
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
}

}
