// Printing on a target chosen in advance, with no print dialog: the reachability check on a worker,
// then the label jobs or the silent system print, and the status text of the outcome.
#include "printentry/PrintEntry.h"

#include "printentry/PrintEntryPages.h"
#include "printentry/PrintSendStatus.h"
#include "printqueue/DirectPrintProgress.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QApplication>
#include <QMetaObject>

#include <qcoro/qcorofuture.h>

#include <atomic>
#include <memory>
#include <utility>

namespace Tamsel {
namespace {

std::string Understood() { return "Понятно"; }

std::string NotAccepted(const PrintTarget& target)
{
    return "Принтер «" + target.Printer().DisplayName()
        + "» не принял задание.\nПроверьте, что он включён, или выберите другой принтер.";
}

// On start of a direct run, told on the UI thread when its first batch is about to go.
std::function<void(std::int64_t, std::int64_t)> FirstBatch(const PrintEntry::OnStart& onStart, std::int32_t total)
{
    if (!onStart) {
        return {};
    }
    // The flag is shared because copies of a std::function would otherwise each hold their own,
    // and atomic because reports may come from another thread. exchange returns the old value, so
    // only the first report gets through: three reports of a 500-page job call onStart(500) once.
    auto told = std::make_shared<std::atomic<bool>>(false);
    return [onStart, total, told](std::int64_t, std::int64_t) {
        if (!told->exchange(true)) {
            // Queued to the application object, so the reporting thread goes on without waiting
            // for the handler.
            QMetaObject::invokeMethod(qApp, [onStart, total] { onStart(total); }, Qt::QueuedConnection);
        }
    };
}

// The work on workers is made outside the coroutines: g++ 12 mishandles lambdas that capture by
// value inside one.
QFuture<std::optional<std::string>> UnreachableOnWorker(
    std::shared_ptr<const PrintEntryWiring> wiring, PrintTarget target)
{
    return PrintEntryPages::OnWorker<std::optional<std::string>>(
        [wiring = std::move(wiring), target = std::move(target)] {
            return PrintAdapters::Unreachable(target, *wiring->Catalog);
        });
}

QFuture<bool> SilentOnWorker(std::shared_ptr<const PrintEntryWiring> wiring, std::string queue,
    SoftwarePrintPlan plan, const PrintEntry::PageProvider& pages, std::stop_token cancellation,
    const PrintEntry::OnStart& onStart)
{
    // Both the pages and the start handler are wrapped here, since Silent calls them from the
    // worker and they belong to the UI thread.
    return PrintEntryPages::OnWorker<bool>([wiring = std::move(wiring), queue = std::move(queue),
                                               plan = std::move(plan), pages = PrintEntryPages::FromWorker(pages),
                                               cancellation = std::move(cancellation),
                                               started = PrintEntryPages::FromWorker(onStart)] {
        return PrintAdapters::WindowsPrint::Silent(*wiring->Spooler, queue, plan, pages, cancellation, started);
    });
}

}

QCoro::Task<bool> PrintEntry::Send(QWidget* owner, PrintTarget target, SoftwarePrintPlan plan, PageProvider pages,
    CurrentData current, std::stop_token cancellation, OnStart onStart, OnSent onSent, OnAttempt onAttempt)
{
    // Lives in this coroutine's frame, so the send counts as in progress until SendNow is done,
    // its message boxes included, and also when it throws.
    const PrintSendStatus::Counting counting;
    SendHooks hooks {.Start = std::move(onStart), .Sent = std::move(onSent), .Attempt = std::move(onAttempt)};
    co_return co_await SendNow(owner, std::move(target), std::move(plan), std::move(pages), std::move(current),
        std::move(cancellation), std::move(hooks));
}

QCoro::Task<bool> PrintEntry::SendNow(QWidget* owner, PrintTarget target, SoftwarePrintPlan plan, PageProvider pages,
    CurrentData current, std::stop_token cancellation, SendHooks hooks)
{
    PrintAdapters::CheckPages(plan);
    // Only the direct route needs one size, because SendDirect picks its route from the first page
    // alone.
    if (target.Direct()) {
        PrintAdapters::CheckOneSize(plan);
    }
    // The target is copied into the worker, as it is still needed below.
    const std::optional<std::string> problem = co_await UnreachableOnWorker(wiring_, target);
    if (problem) {
        // The status is set before the message is awaited, so it does not wait for the user to
        // close the box.
        PrintSendStatus::NotSent(target.Printer().DisplayName());
        co_await Dialogs::Message(context_, owner, "Печать не начата.\n" + *problem, std::nullopt, Understood());
        co_return false;
    }
    // The last use of pages and current, hence moved; the token is copied because the chosen route
    // takes it too.
    const PageProvider guarded = PrintEntryPages::Guarded(std::move(pages), cancellation, std::move(current));
    if (target.Direct()) {
        // The route takes the target, plan, provider and hooks by reference. They live in this
        // frame, so it has to be awaited here and not returned as a bare task.
        co_return co_await SendDirect(owner, target, plan, guarded, cancellation, hooks);
    }
    co_return co_await SendSystem(owner, target, plan, guarded, cancellation, hooks);
}

QCoro::Task<bool> PrintEntry::SendDirect(QWidget* owner, const PrintTarget& target, const SoftwarePrintPlan& plan,
    const PageProvider& pages, std::stop_token cancellation, const SendHooks& hooks)
{
    // The plan must not be empty; SendNow has run CheckPages and CheckOneSize on it before this
    // point.
    const PrintPagePlan& first = plan.Pages->front();
    const ZiverPrinterRoute route = target.Route(first.WidthMM, first.HeightMM);
    const auto total = std::int32_t(plan.Pages->size());
    // Status tells the start without holding up the run, while Attempt is wrapped so that its
    // failure comes back to the code about to send the batch.
    DirectPrintProgress::Commands commands {.Total = total,
        .Stop = cancellation,
        .JobPrefix = "print",
        .Status = FirstBatch(hooks.Start, total),
        .Attempt = PrintEntryPages::FromWorker(hooks.Attempt)};
    const DirectPrintProgress::Result result = DirectPrintProgress::Run(
        context_, owner, route, std::move(commands), pages, PrintAdapters::Identical(plan));
    const std::int32_t counted = PrintAdapters::Counted(result, total);
    // Labels counted before a problem are still reported, because they were handed over.
    if (counted >= 1 && hooks.Sent) {
        hooks.Sent(counted);
    }
    PrintSendStatus::AfterDirectRun(target.Printer().DisplayName(), bool(result.Problem), counted, total);
    // Stricter than the report above: if 10 of 25 labels were counted and then a problem came up,
    // Sent hears 10 but the result is false.
    co_return !result.Problem && counted >= 1;
}

QCoro::Task<bool> PrintEntry::SendSystem(QWidget* owner, const PrintTarget& target, const SoftwarePrintPlan& plan,
    const PageProvider& pages, std::stop_token cancellation, const SendHooks& hooks)
{
    const auto count = std::int32_t(plan.Pages->size());
    // The system print is one attempt: its pages cannot be told apart once the spooler has them.
    if (hooks.Attempt) {
        // Called directly, as this coroutine is on the UI thread; if it throws, the worker is
        // never started.
        hooks.Attempt(count);
    }
    const bool printed = co_await SilentOnWorker(wiring_, target.Queue(), plan, pages, cancellation, hooks.Start);
    // Success stands for the whole plan, so the full page count is reported; there is no partial
    // count on this route.
    if (printed) {
        if (hooks.Sent) {
            hooks.Sent(count);
        }
        PrintSendStatus::Set(PrintSendStatus::Sent(target.Printer().DisplayName(), count));
        co_return true;
    }
    // A refusal is told by the status and a message and returned as false, while an exception from
    // the worker passes through the await above to the caller.
    PrintSendStatus::NotSent(target.Printer().DisplayName());
    co_await Dialogs::Message(context_, owner, NotAccepted(target), std::nullopt, Understood());
    co_return false;
}

}
