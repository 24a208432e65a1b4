// Watches on the program's workers, each with a stop of its own, so that the quit ends them all
// before the windows they post to go.
#include "printqueue/PrinterWatches.h"

#include "appcore/work/ProgramWorkers.h"

#include <QCoreApplication>

#include <chrono>
#include <future>
#include <list>
#include <utility>

namespace Tamsel {

namespace {

struct RunningWatch {
    std::stop_source Stop;
    std::future<void> Done;
};

std::list<RunningWatch>& Running()
{
    static std::list<RunningWatch> running;
    return running;
}

bool Ended(const RunningWatch& watch)
{
    return watch.Done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}

void PrinterWatches::Start(std::function<void(std::stop_token)> work)
{
    static const auto quitting =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { PrinterWatches::StopAll(); });
    (void)quitting;
    Running().remove_if(Ended);
    std::stop_source stop;
    // A watch's failure ends the program, as it did on a thread of its own: it must catch its own.
    std::future<void> done =
        ProgramWorkers::Threads().Submit([work = std::move(work), stop](std::stop_token workersStop) mutable noexcept {
            const std::stop_callback workersStopping(workersStop, [&stop] { stop.request_stop(); });
            work(stop.get_token());
        });
    Running().push_back(RunningWatch {std::move(stop), std::move(done)});
}

void PrinterWatches::StopAll()
{
    std::list<RunningWatch> running = std::exchange(Running(), {});
    for (RunningWatch& watch : running) {
        watch.Stop.request_stop();
    }
    for (const RunningWatch& watch : running) {
        watch.Done.wait();
    }
}

}
