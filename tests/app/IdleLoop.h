// An event loop that waits for events, as the program's own does: QTest's waits only process what
// is queued and never wait, so work kept for an idle loop gets its turns only here.
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace IdleLoop {

// Runs until `done` holds or the time is up; whether it holds.
inline bool RunUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.elapsed() > milliseconds) {
            loop.quit();
        }
    });
    check.start();
    if (!done()) {
        loop.exec();
    }
    return done();
}

// Runs for the whole time.
inline void RunFor(int milliseconds)
{
    RunUntil([] { return false; }, milliseconds);
}

}
