// The offers of unfinished print jobs and the run that continues one.
#include "mainwindow/output/PrintJobOffers.h"

#include "appcore/host/faults/ExpectedFailure.h"
#include "appcore/jobs/PrintJobClosing.h"
#include "appcore/jobs/PrintJobStartup.h"
#include "appcore/jobs/PrintJobStores.h"
#include "appcore/runs/PrintJobTexts.h"
#include "mainwindow/output/OutputScene.h"
#include "printentry/PrintSendStatus.h"
#include "printqueue/DirectPrintProgress.h"
#include "rendering/session/TextShaper.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace Tamsel {
namespace {

// Brings unfinished print jobs back to the user, one after another, once the window is free. A job
// that holds codes is closed without a question; for others the user chooses, and resuming first
// settles a batch whose outcome is unknown, then prints the rest. A run that stops short goes back
// to the same offer, with the reason as its lead. The job is saved around each batch, which is
// what lets a later start pick it up. Coroutines that touch members after a wait hold a weak
// reference to alive_ and test it first, because the object may be gone by then.
constexpr const char* OfferTitle = "Незаконченная печать";

QCoro::Task<> PauseJobOffers(std::chrono::milliseconds time)
{
    // The timer lives in the coroutine's frame for the length of the wait, and the UI thread keeps
    // handling events meanwhile.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(time);
    co_await timer;
}

// Batches whose codes could not be marked printed while the run went on, tried once more at its end.
class PendingPrintedRanges {
public:
    void Add(std::int32_t from, std::int32_t to)
    {
        const std::lock_guard guard(lock_);
        ranges_.emplace_back(from, to);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> Take()
    {
        // Add is called from the run's worker, so both sides take the lock. The exchange leaves
        // the list empty, and a range is handed out once.
        const std::lock_guard guard(lock_);
        return std::exchange(ranges_, {});
    }

private:
    std::mutex lock_;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges_;
};

// A range's codes marked printed; the expected failures of the stores only leave it pending.
bool TryMarkPrinted(const PrintJob& job, const PrintJobStores& stores, std::int32_t from, std::int32_t to)
{
    try {
        PrintJobClosing::MarkPrinted(job, stores, from, to);
        return true;
    } catch (...) {
        // Anything but an expected store failure is passed on, so that a programming error is not
        // mistaken for a range to retry.
        if (!ExpectedFailure::Is(std::current_exception())) {
            throw;
        }
        return false;
    }
}

}

// The folder is read from shell_, as the parameter has already been moved from; shell_ must stay
// declared before stores_.
PrintJobOffers::PrintJobOffers(UiContext& context, Shell shell)
    : context_(context), shell_(std::move(shell)), stores_(std::make_unique<ProgramJobStores>(shell_.ProfileFolder))
{
}

PrintJobOffers::~PrintJobOffers() = default;

QWidget* PrintJobOffers::OfferOwner() const
{
    // Looked up anew for each dialog, so a home window that has changed since the last one is
    // followed.
    QWidget* home = shell_.Home ? shell_.Home() : nullptr;
    return home != nullptr ? home : shell_.Window;
}

void PrintJobOffers::Begin()
{
    if (started_) {
        return;
    }
    // Set before the timer is armed, so a second call cannot queue another round of offers.
    started_ = true;
    // Behind the input already waiting.
    QTimer::singleShot(0, shell_.Window, [this, alive = std::weak_ptr<const bool>(alive_)] {
        // The window as timer context only cancels the call when the window goes; this object can
        // go earlier, and then its members must not be touched.
        if (!alive.expired()) {
            ExceptionFence::Guard(context_, shell_.Window, WaitThenStart());
        }
    });
}

QCoro::Task<> PrintJobOffers::WaitThenStart()
{
    const std::weak_ptr<const bool> alive = alive_;
    // Outside the window's one action: the wait would otherwise hold itself up.
    while (shell_.Waiting && shell_.Waiting()) {
        co_await PauseJobOffers(std::chrono::milliseconds(250));
        // Tested before the loop condition runs again, since that condition reads shell_.
        if (alive.expired()) {
            co_return;
        }
    }
    co_await shell_.Execute([this] { return Start(); });
    if (!alive.expired()) {
        ended_ = true;
    }
}

QCoro::Task<> PrintJobOffers::Start()
{
    const std::weak_ptr<const bool> alive = alive_;
    const PrintJobStores stores = stores_->View();
    const PrintJobStartup::Found found = PrintJobStartup::Load(stores);
    if (!found.Problems.empty()) {
        // The list is cut to the limit, while the text above it is given the full number of
        // problems.
        const std::vector<std::string> listed(found.Problems.begin(),
            found.Problems.begin() + std::min<std::ptrdiff_t>(PrintJobStartup::ListedProblems, std::ssize(found.Problems)));
        const std::string text = PrintJobStartup::ProblemsText(found.Problems.size(), shell_.ProfileFolder + "/print-jobs");
        // Named: g++ 12 mishandles temporaries handed to an awaited call.
        std::string message = Dialogs::WithList(text, listed);
        std::optional<std::string> title = std::string("Задания печати");
        std::string close = "Понятно";
        co_await Dialogs::Message(context_, OfferOwner(), std::move(message), std::move(title), std::move(close));
        if (alive.expired()) {
            co_return;
        }
    }
    RecoverExports();
    // Orphans are judged against the loaded jobs, so this is done only when loading reported no
    // problem and the list can be relied on.
    if (found.Problems.empty()) {
        std::optional<std::string> failed;
        try {
            PrintJobStartup::SettleOrphans(stores, found.Jobs);
        } catch (const std::exception& problem) {
            if (!ExpectedFailure::Is(std::current_exception())) {
                throw;
            }
            // Only the text is kept here, because the language does not allow co_await inside a
            // catch handler; the dialog follows after it.
            failed = problem.what();
        }
        if (failed) {
            std::optional<std::string> title;
            std::string close = "Понятно";
            co_await Dialogs::Message(context_, OfferOwner(), *failed, std::move(title), std::move(close));
            if (alive.expired()) {
                co_return;
            }
        }
    }
    for (const PrintJob& job : found.Jobs) {
        // Each offer is awaited to its end, including a run it resumes, so two jobs never ask or
        // print at the same time from here.
        co_await Offer(job, "");
        if (alive.expired()) {
            co_return;
        }
    }
}

bool PrintJobOffers::RecoverExports()
{
    exportsInterrupted_ = PrintJobStartup::RecoverExports(stores_->View());
    return exportsInterrupted_;
}

QCoro::Task<> PrintJobOffers::Offer(PrintJob job, std::string lead)
{
    const std::weak_ptr<const bool> alive = alive_;
    const PrintJobStores stores = stores_->View();
    // Such a job never reaches the dialog or the run below.
    if (!job.Codes.empty()) {
        PrintJobClosing::CloseCoded(job, stores);
        co_return;
    }
    for (;;) {
        std::string id = "print-job";
        std::string title = OfferTitle;
        std::string text = PrintJobTexts::Offer(job, lead);
        std::vector<DialogAnswer> answers {{"resume", "Продолжить"}, {"later", "Позже"}, {"close", "Закрыть задание"}};
        const std::string answer = co_await Dialogs::Choice(
            context_, OfferOwner(), std::move(id), std::move(title), std::move(text), std::move(answers));
        if (alive.expired()) {
            co_return;
        }
        if (answer == "close") {
            std::string closeId = "print-job-close";
            std::string question = PrintJobTexts::CloseQuestion(job);
            std::string yes = "Закрыть задание";
            std::optional<std::string> closeTitle = std::string(OfferTitle);
            const bool closing = co_await Dialogs::Confirm(
                context_, OfferOwner(), std::move(closeId), std::move(question), std::move(yes), true, std::move(closeTitle));
            if (alive.expired()) {
                co_return;
            }
            if (!closing) {
                // Declining to close leads back to the first question; it is the only path that
                // repeats the loop.
                continue;
            }
            PrintJobClosing::Close(job, stores);
            if (shell_.RefreshCounters) {
                shell_.RefreshCounters();
            }
            co_return;
        }
        // "later" and a dialog left without an answer both end here, without closing the job.
        if (answer != "resume") {
            co_return;
        }
        break;
    }
    if (!PrintJobClosing::ReserveAgain(job, stores)) {
        std::string message = PrintJobClosing::CannotContinue;
        std::optional<std::string> title = std::string(OfferTitle);
        std::string close = "Понятно";
        co_await Dialogs::Message(context_, OfferOwner(), std::move(message), std::move(title), std::move(close));
        co_return;
    }
    if (shell_.RefreshCounters && !job.FirstNumbers.empty()) {
        shell_.RefreshCounters();
    }
    // Both ends are set by the run when a batch is reported and cleared once it is counted.
    // Finding them here means the run broke off in between, and only the user can tell what came
    // out.
    if (job.InFlightFirst && job.InFlightLast) {
        const bool goOn = co_await ResolveFlight(job);
        if (alive.expired() || !goOn) {
            co_return;
        }
    }
    const Orvane::Core::Json& size = job.Document->at("ziver");
    const std::optional<ZiverPrinterRoute> route
        = shell_.FindRoute(size.value("widthMM", 0.0), size.value("heightMM", 0.0));
    // A route for the label size is not enough: it must lead to the job's own queue, or the rest
    // would come out on another printer.
    if (!route || route->Queue != job.Queue) {
        std::string message = PrintJobTexts::PrinterMissing(job.Queue);
        std::optional<std::string> title = std::string(OfferTitle);
        std::string close = "Понятно";
        co_await Dialogs::Message(context_, OfferOwner(), std::move(message), std::move(title), std::move(close));
        co_return;
    }
    co_await Run(std::move(job), *route);
}

// Takes the job by reference from Offer, whose frame stays alive while it waits; what ResumeFrom
// changes in it is what Run then prints.
QCoro::Task<bool> PrintJobOffers::ResolveFlight(PrintJob& job)
{
    const std::weak_ptr<const bool> alive = alive_;
    const std::int32_t first = *job.InFlightFirst;
    const std::int32_t last = *job.InFlightLast;
    std::string id = "print-job-flight";
    std::string title = OfferTitle;
    std::string text = PrintJobTexts::Flight(job, first, last);
    std::vector<DialogAnswer> answers {{"skip", "Продолжить с " + std::to_string(last + 1)},
        {"repeat", "Повторить с " + std::to_string(first)}, {"last", "Указать последнюю"}, {"cancel", "Отмена"}};
    const std::string answer = co_await Dialogs::Choice(
        context_, OfferOwner(), std::move(id), std::move(title), std::move(text), std::move(answers));
    if (alive.expired()) {
        co_return false;
    }
    // The number of labels taken as printed. For a batch of 11 to 15, "skip" gives 15 and
    // continues with 16, "repeat" gives 10 and prints 11 again. It stays empty on cancel or a
    // dismissed dialog, and the job is then not resumed.
    std::optional<std::int32_t> whole;
    if (answer == "skip") {
        whole = last;
    } else if (answer == "repeat") {
        whole = first - 1;
    } else if (answer == "last") {
        whole = co_await LastPrinted(job, first, last);
    }
    if (alive.expired() || !whole) {
        co_return false;
    }
    // Nothing left: the job is done.
    co_return !PrintJobClosing::ResumeFrom(job, stores_->View(), *whole);
}

QCoro::Task<std::optional<std::int32_t>> PrintJobOffers::LastPrinted(const PrintJob& job, std::int32_t first, std::int32_t last)
{
    const std::string hint = PrintJobTexts::LastHint(job, first, last);
    Dialogs::NameForm form {.Title = "Последняя вышедшая этикетка",
        .Label = hint,
        .ConfirmCaption = "Готово",
        .MaximumLength = 0,
        .Check = [&job, first, last, hint](const QString& trimmed) -> std::optional<std::string> {
            // The same reader checks the entry and converts it at the end, so an accepted value is
            // read by one set of rules.
            if (PrintJobTexts::ReadLast(job, first, last, trimmed.toStdString())) {
                return std::nullopt;
            }
            return "Укажите значение из этой пачки: " + hint;
        },
        .Hint = {},
        .Width = 420,
        .EmptyAllowed = true};
    std::string id = "print-job-last";
    std::string empty;
    const std::optional<std::string> answer
        = co_await Dialogs::NameEntry(context_, OfferOwner(), std::move(id), std::move(form), std::move(empty));
    if (!answer) {
        co_return std::nullopt;
    }
    co_return PrintJobTexts::ReadLast(job, first, last, *answer);
}

QCoro::Task<> PrintJobOffers::Run(PrintJob job, ZiverPrinterRoute route)
{
    const PrintJobStores stores = stores_->View();
    stores.Jobs.Hold(job.Id);
    // Fixed before the run, because job.Sent moves with every batch. With 100 labels and 40 sent,
    // the run is given 60, and its scene index 0 asks for job.Ziver(40).
    const std::int32_t start = job.Sent;
    PendingPrintedRanges pending;
    const auto shaper = std::make_shared<TextShaper>();
    const std::int32_t dpi = route.Profile.Dpi();
    // The batch steps run on the run's worker; the UI thread waits for the run meanwhile.
    DirectPrintProgress::Commands commands {.Total = job.Total - start,
        .Stop = {},
        .JobPrefix = "print",
        .Status = [&job, &stores](std::int64_t first, std::int64_t last) {
            // Stored until Progress clears it, so a program that ends in between leaves the range
            // for the next offer to ask about.
            job.InFlightFirst = static_cast<std::int32_t>(first);
            job.InFlightLast = static_cast<std::int32_t>(last);
            job.State = "running";
            stores.Jobs.Save(job);
        },
        .Progress = [&job, &stores, &pending](std::int32_t shown) {
            // The old count is kept before it is overwritten: together with the new one it bounds
            // the labels just finished. The new count and the cleared range go into one save, so a
            // stored job does not show a batch both as sent and as in flight.
            const std::int32_t old = job.Sent;
            job.Sent = shown;
            job.InFlightFirst.reset();
            job.InFlightLast.reset();
            stores.Jobs.Save(job);
            if (!job.Codes.empty() && old < shown && !TryMarkPrinted(job, stores, old, shown)) {
                pending.Add(old, shown);
            }
        },
        .Offset = start,
        .Quiet = true,
        .Tally = nullptr};
    const DirectPrintScenes::SceneOf scene = [&job, start, dpi, shaper](std::int32_t index) {
        return OutputScene::Build(job.Ziver(start + index), dpi, shaper.get());
    };
    // A plain call, not an awaited one: the callbacks refer to locals of this frame and must not
    // be used after it returns.
    const DirectPrintProgress::Result result
        = DirectPrintProgress::Run(context_, shell_.Window, route, std::move(commands), scene, !job.Varies());
    if (job.Varies() && shell_.RefreshCounters) {
        shell_.RefreshCounters();
    }
    for (const auto& [from, to] : pending.Take()) {
        // A range that fails again keeps its codes reserved until the next start settles them.
        TryMarkPrinted(job, stores, from, to);
    }
    // Counts are those of this run, not of the job: started at 40 and stopped at 70 of 100, it
    // reports 30 of 60.
    PrintSendStatus::AfterDirectRun(route.DisplayName, bool(result.Problem), job.Sent - start, job.Total - start);
    // A run can also stop short without a problem; the job is then offered again with an empty
    // lead.
    if (result.Problem || job.Sent < job.Total) {
        if (result.Problem && result.Problem->Kind == ZiverPrintProblemKind::PrinterLost) {
            // A lost printer closes the job instead of offering it again, unlike the other
            // problems.
            PrintJobClosing::Close(job, stores);
            co_await DirectPrintProgress::Lost(context_, OfferOwner(), true);
            co_return;
        }
        job.State = "stopped";
        // Saved before the offer, so the stopped state is on record however long the dialog stays
        // open.
        stores.Jobs.Save(job);
        const std::string lead = result.Problem ? ZiverPrinterRoute::Explain(*result.Problem) : std::string();
        co_await Offer(std::move(job), lead);
        co_return;
    }
    job.State = "done";
    job.InFlightFirst.reset();
    job.InFlightLast.reset();
    stores.Jobs.Save(job);
    stores.Jobs.Drop(job.Id);
    stores.Jobs.Prune();
}

}
