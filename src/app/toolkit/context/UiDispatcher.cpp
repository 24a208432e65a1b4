// The UI dispatcher: one queue per priority, serviced by events posted to itself.
#include "toolkit/context/UiDispatcher.h"

#include "appcore/host/faults/AppFaults.h"
#include "toolkit/context/ExceptionFence.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <exception>
#include <utility>

namespace Tamsel {
namespace {

// The application's dispatcher; the lock keeps a poster on another thread from reaching it while
// it ends.
std::mutex& ApplicationLock()
{
    static std::mutex lock;
    return lock;
}

UiDispatcher*& ApplicationDispatcher()
{
    static UiDispatcher* dispatcher = nullptr;
    return dispatcher;
}

template <typename Action> struct AtExit {
    Action action;
    ~AtExit() { action(); }
};

std::function<void()> Fenced(UiContext& context, QWidget* owner, std::function<void()> work)
{
    return [&context, owner = QPointer<QWidget>(owner), owned = owner != nullptr, work = std::move(work)] {
        if (owned && !owner) {
            return;
        }
        ExceptionFence::Run(context, owner, work);
    };
}

// Work with no window: its failure goes where the application object's net would send it.
std::function<void()> Netted(std::function<void()> work)
{
    return [work = std::move(work)] {
        try {
            work();
        } catch (...) {
            AppFaults::UiThreadFault(std::current_exception());
        }
    };
}

}

UiDispatcher::UiDispatcher(std::shared_ptr<UiClock> clock)
    : clock_(std::move(clock))
{
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread())) {
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &UiDispatcher::LoopIdle);
    }
}

UiDispatcher::~UiDispatcher()
{
    std::lock_guard guard(ApplicationLock());
    if (ApplicationDispatcher() == this) {
        ApplicationDispatcher() = nullptr;
    }
}

UiDispatcher& UiDispatcher::Application()
{
    std::lock_guard guard(ApplicationLock());
    UiDispatcher*& dispatcher = ApplicationDispatcher();
    if (!dispatcher) {
        dispatcher = new UiDispatcher();
        dispatcher->setParent(QCoreApplication::instance());
    }
    return *dispatcher;
}

void UiDispatcher::PostToApplication(UiPriority priority, std::function<void()> work)
{
    std::unique_lock guard(ApplicationLock());
    if (UiDispatcher* dispatcher = ApplicationDispatcher()) {
        dispatcher->Post(priority, std::move(work));
        return;
    }
    guard.unlock();
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        return;
    }
    if (QThread::currentThread() == application->thread()) {
        Application().Post(priority, std::move(work));
        return;
    }
    // Only the UI thread makes the dispatcher; the application object's queue takes the work there.
    QMetaObject::invokeMethod(
        application, [priority, work = std::move(work)] { Application().Post(priority, work); }, Qt::QueuedConnection);
}

void UiDispatcher::Post(UiPriority priority, UiContext& context, QWidget* owner, std::function<void()> work)
{
    Enqueue(priority, Fenced(context, owner, std::move(work)));
}

void UiDispatcher::Post(UiPriority priority, std::function<void()> work)
{
    Enqueue(priority, Netted(std::move(work)));
}

UiTimer UiDispatcher::After(std::chrono::steady_clock::duration delay, UiPriority priority, UiContext& context,
    QWidget* owner, std::function<void()> work)
{
    return Start(delay, priority, Fenced(context, owner, std::move(work)));
}

UiTimer UiDispatcher::After(std::chrono::steady_clock::duration delay, UiPriority priority, std::function<void()> work)
{
    return Start(delay, priority, Netted(std::move(work)));
}

UiTimer UiDispatcher::Start(std::chrono::steady_clock::duration delay, UiPriority priority, std::function<void()> fenced)
{
    auto state = std::make_shared<UiTimer::State>();
    // The state is checked when the work's turn comes, so that a cancel after the timer was due
    // still stops it.
    auto run = [state, fenced = std::move(fenced)] {
        if (state->ended) {
            return;
        }
        state->ended = true;
        fenced();
    };
    if (delay <= std::chrono::steady_clock::duration::zero()) {
        Enqueue(priority, std::move(run));
    } else {
        timers_.emplace(clock_->Now() + delay, Timed {priority, state, std::move(run)});
        ArmClock();
    }
    return UiTimer(std::move(state));
}

void UiDispatcher::Enqueue(UiPriority priority, std::function<void()> run)
{
    std::lock_guard guard(lock_);
    waiting_[static_cast<std::size_t>(priority)].push_back(std::move(run));
    AskService();
}

void UiDispatcher::AskService()
{
    if (!serviceAsked_) {
        serviceAsked_ = true;
        QMetaObject::invokeMethod(this, [this] { Service(); }, Qt::QueuedConnection);
    }
}

std::optional<UiDispatcher::Piece> UiDispatcher::Take(UiPriority lowest)
{
    std::lock_guard guard(lock_);
    for (std::size_t level = waiting_.size(); level-- > static_cast<std::size_t>(lowest);) {
        std::deque<std::function<void()>>& queue = waiting_[level];
        if (!queue.empty()) {
            Piece piece {static_cast<UiPriority>(level), std::move(queue.front())};
            queue.pop_front();
            return piece;
        }
    }
    return std::nullopt;
}

void UiDispatcher::Service()
{
    // serviceAsked_ stays set for the turn, so that work posted meanwhile asks for no event ahead
    // of the input its own pieces queue. The next turn is asked for at the end, also when a
    // failure leaves the turn (without the fault hooks).
    const AtExit nextTurn {[this] {
        std::lock_guard guard(lock_);
        serviceAsked_ = false;
        // Idle work waits for the loop to be about to block.
        if (std::any_of(waiting_.begin() + 1, waiting_.end(), [](const auto& queue) { return !queue.empty(); })) {
            AskService();
        }
    }};
    // Background work takes a turn of its own, begun after whatever Qt had queued before it.
    UiPriority lowest = UiPriority::Background;
    while (std::optional<Piece> piece = Take(lowest)) {
        piece->run();
        if (piece->priority == UiPriority::Background) {
            return;
        }
        lowest = UiPriority::Loaded;
    }
}

void UiDispatcher::LoopIdle()
{
    std::lock_guard guard(lock_);
    if (serviceAsked_ || idleAsked_ || waiting_[static_cast<std::size_t>(UiPriority::Idle)].empty()) {
        return;
    }
    // Posted rather than run here: the piece then runs as any other event, outside the
    // dispatcher's wait, and waking the loop makes it wait again afterwards for the next one.
    idleAsked_ = true;
    QMetaObject::invokeMethod(this, [this] { ServiceIdle(); }, Qt::QueuedConnection);
}

void UiDispatcher::ServiceIdle()
{
    std::optional<Piece> piece;
    {
        std::lock_guard guard(lock_);
        idleAsked_ = false;
        // Work posted since the loop was about to wait goes first; idle asks again afterwards.
        if (serviceAsked_) {
            return;
        }
        std::deque<std::function<void()>>& idle = waiting_[static_cast<std::size_t>(UiPriority::Idle)];
        if (idle.empty()) {
            return;
        }
        piece = Piece {UiPriority::Idle, std::move(idle.front())};
        idle.pop_front();
    }
    piece->run();
}

void UiDispatcher::WakeTimers()
{
    const UiClock::TimePoint now = clock_->Now();
    while (!timers_.empty() && timers_.begin()->first <= now) {
        Timed due = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        if (!due.state->ended) {
            Enqueue(due.priority, std::move(due.run));
        }
    }
    ArmClock();
}

void UiDispatcher::ArmClock()
{
    // Cancelled timers at the front would only wake the clock for nothing.
    while (!timers_.empty() && timers_.begin()->second.state->ended) {
        timers_.erase(timers_.begin());
    }
    if (timers_.empty()) {
        return;
    }
    clock_->WakeAt(timers_.begin()->first, [dispatcher = QPointer<UiDispatcher>(this)] {
        if (dispatcher) {
            dispatcher->WakeTimers();
        }
    });
}

}
