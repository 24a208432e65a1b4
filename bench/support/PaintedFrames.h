// When a widget's paints end, for the benchmarks that time an event to its painted frame: an event
// filter that runs the paint inside itself, so that the time it notes is that of the paint done.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

namespace BenchSupport {

class PaintedFrames final : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    explicit PaintedFrames(QWidget& widget) : widget_(&widget) { widget.installEventFilter(this); }
    ~PaintedFrames() override
    {
        if (widget_) {
            widget_->removeEventFilter(this);
        }
    }
    PaintedFrames(const PaintedFrames&) = delete;
    PaintedFrames& operator=(const PaintedFrames&) = delete;

    int Count() const noexcept { return count_; }
    Clock::time_point LastEnd() const noexcept { return lastEnd_; }

    // Turns the event loop, as the program's own loop does, until a paint after the first `seen`
    // has ended; false when none has within the timeout.
    bool WaitBeyond(int seen, std::chrono::milliseconds timeout)
    {
        if (count_ > seen) {
            return true;
        }
        QEventLoop loop;
        waiting_ = &loop;
        seen_ = seen;
        // Ended with the wait: a timer left running would count as work after the frame.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(timeout);
        loop.exec();
        waiting_ = nullptr;
        return count_ > seen;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || inside_) {
            return false;
        }
        // Sent again from here the paint runs in the painter set up for it, and has ended when
        // the call returns; the original delivery is then taken as done.
        inside_ = true;
        QCoreApplication::sendEvent(watched, event);
        inside_ = false;
        lastEnd_ = Clock::now();
        if (++count_ > seen_ && waiting_ != nullptr) {
            waiting_->quit();
        }
        return true;
    }

private:
    QPointer<QWidget> widget_;
    int count_ = 0;
    int seen_ = 0;
    bool inside_ = false;
    QEventLoop* waiting_ = nullptr;
    Clock::time_point lastEnd_;
};

}
