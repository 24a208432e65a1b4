// Work posted to the UI thread at named priorities, and one-shot timers, serviced from one small
// queue in the Qt event loop.
#pragma once

#include "toolkit/context/UiClock.h"
#include "toolkit/context/UiTimer.h"

#include <QObject>
#include <QWidget>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace Tamsel {

class UiContext;

// The framework's priorities that the windows post at, lowest first: idle (work that may wait
// until nothing else is to be done: samples made ahead), background (the deactivation
// check, clearing a suppressed click), loaded (after layout and rendering, before input: style
// passes, selection paint, row panel updates, the re-preview after layout), render (ruler refresh,
// menu observation) and normal (ordinary posted work). Qt's own input events take the place of
// the framework's input priority: loaded and above run before them, background after.
enum class UiPriority { Idle, Background, Loaded, Render, Normal };

// Higher priorities first and, within one, in posting order; lower work runs only when nothing
// higher waits. Everything above background runs in the same turn of the event loop; a background
// piece runs only in a turn of its own, one per turn, so that input and painting queued before it
// come first. An idle piece runs, one at a time, only when the event loop is about to wait for
// events with nothing of the dispatcher's waiting: a loop that never waits (processEvents without
// WaitForMoreEvents) never runs it.
class UiDispatcher final : public QObject {
public:
    // Made on the UI thread, which services it; its timers run on the clock.
    explicit UiDispatcher(std::shared_ptr<UiClock> clock = UiClock::System());
    UiDispatcher(const UiDispatcher&) = delete;
    UiDispatcher& operator=(const UiDispatcher&) = delete;
    // Drops the work and timers still waiting.
    ~UiDispatcher() override;

    // The application's dispatcher, made on first use as a child of the application object and
    // ended with it. UI thread only, while the application object exists.
    static UiDispatcher& Application();
    // Posts unfenced work (as Post without a context) to the application's dispatcher; safe from
    // any thread. Dropped when no application object exists or its dispatcher has ended.
    static void PostToApplication(UiPriority priority, std::function<void()> work);

    // Queues the work, run through ExceptionFence::Run with the context and the owner. With an
    // owner, the work is dropped when the owner is destroyed before its turn, so that it never
    // reaches into a window that has gone; the context outlives the work, as it outlives its
    // windows. Safe from any thread while the dispatcher exists.
    void Post(UiPriority priority, UiContext& context, QWidget* owner, std::function<void()> work);
    // Work with no window to show a failure over: its failure goes to AppFaults::UiThreadFault, as
    // the application object's net would take it.
    void Post(UiPriority priority, std::function<void()> work);

    // A one-shot timer: once `delay` has passed on the clock, the work is posted at `priority`
    // (fenced and owned as by Post); timers due together are posted in the order of their times.
    // UI thread only.
    [[nodiscard]] UiTimer After(std::chrono::steady_clock::duration delay, UiPriority priority, UiContext& context,
        QWidget* owner, std::function<void()> work);
    // A timer with no window, its failure netted as by Post without a context.
    [[nodiscard]] UiTimer After(std::chrono::steady_clock::duration delay, UiPriority priority, std::function<void()> work);

    const UiClock& Clock() const noexcept { return *clock_; }

private:
    struct Piece {
        UiPriority priority;
        std::function<void()> run;
    };
    struct Timed {
        UiPriority priority;
        std::shared_ptr<UiTimer::State> state;
        std::function<void()> run;
    };

    void Enqueue(UiPriority priority, std::function<void()> run);
    UiTimer Start(std::chrono::steady_clock::duration delay, UiPriority priority, std::function<void()> fenced);
    // Posts the event that services the queue, unless one is on its way; under lock_.
    void AskService();
    // The first piece of the highest priority waiting, `lowest` or above.
    std::optional<Piece> Take(UiPriority lowest);
    void Service();
    // The event loop is about to wait: asks for one idle piece's turn when only idle work waits.
    void LoopIdle();
    void ServiceIdle();
    // Posts every timer that is due and asks the clock to wake at the next one.
    void WakeTimers();
    void ArmClock();

    const std::shared_ptr<UiClock> clock_;

    std::mutex lock_;
    // One queue per priority, indexed by its value.
    std::array<std::deque<std::function<void()>>, static_cast<std::size_t>(UiPriority::Normal) + 1> waiting_;
    // A service event is on its way or a turn is running; guarded by lock_.
    bool serviceAsked_ = false;
    // An idle turn is on its way; guarded by lock_.
    bool idleAsked_ = false;

    // UI thread only. Equal times keep the order they were started in.
    std::multimap<UiClock::TimePoint, Timed> timers_;
};

}
