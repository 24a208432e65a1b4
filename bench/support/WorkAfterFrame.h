// How long the work an event leaves behind goes on after its painted frame (timers, posted work,
// background results coming back): the event loop turned, waiting for events as the program's own
// loop does so that idle-priority work runs too, until no event has reached any object for a quiet
// spell and the caller's condition holds.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimerEvent>

#include <chrono>
#include <ctime>
#include <functional>

namespace BenchSupport {

class WorkAfterFrame final : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    struct Idle {
        // From the call to the end of the last work, wall time.
        double WallMs = 0;
        // The time the UI thread ran on a processor in that span: the wall time less the waits
        // (a delayed timer's, a worker's) and less what other processes took from it.
        double BusyMs = 0;
        // False when the limit passed before the loop fell quiet.
        bool Settled = true;
    };

    // `settled`: work the loop cannot see is done too (a write on a worker thread, a timer still
    // to fire after the quiet spell).
    static Idle Measure(const std::function<bool()>& settled,
        std::chrono::milliseconds quiet = std::chrono::milliseconds(50),
        std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
    {
        WorkAfterFrame watch(settled, quiet, limit);
        return watch.Run();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* /*event*/) override
    {
        if (watched != this) {
            worked_ = true;
        }
        return false;
    }

    void timerEvent(QTimerEvent* /*event*/) override
    {
        const auto now = Clock::now();
        // The work seen since the last tick has ended by now: the thread is back at this tick.
        if (worked_) {
            worked_ = false;
            lastWork_ = now;
            lastWorkCpu_ = ThreadCpu();
            return;
        }
        if ((now - lastWork_ >= quiet_ && settled_()) || now - start_ >= limit_) {
            loop_.quit();
        }
    }

private:
    WorkAfterFrame(const std::function<bool()>& settled, std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
        : settled_(settled), quiet_(quiet), limit_(limit)
    {
    }

    static Clock::duration ThreadCpu()
    {
        timespec spent {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
        return std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
    }

    Idle Run()
    {
        start_ = Clock::now();
        lastWork_ = start_;
        const auto startCpu = ThreadCpu();
        lastWorkCpu_ = startCpu;
        QCoreApplication::instance()->installEventFilter(this);
        // Ticks finer than the quiet spell: the end of the work is known to within one tick.
        const int tick = startTimer(2, Qt::PreciseTimer);
        loop_.exec();
        killTimer(tick);
        QCoreApplication::instance()->removeEventFilter(this);
        const bool settled = Clock::now() - start_ < limit_;
        return {std::chrono::duration<double, std::milli>(lastWork_ - start_).count(),
            std::chrono::duration<double, std::milli>(lastWorkCpu_ - startCpu).count(), settled};
    }

    const std::function<bool()>& settled_;
    const std::chrono::milliseconds quiet_;
    const std::chrono::milliseconds limit_;
    QEventLoop loop_;
    bool worked_ = false;
    Clock::time_point start_;
    Clock::time_point lastWork_;
    Clock::duration lastWorkCpu_ {};
};

}
