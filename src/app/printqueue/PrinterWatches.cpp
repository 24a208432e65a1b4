// Watch threads kept joinable, so that none outlives the application it posts to.
#include "printqueue/PrinterWatches.h"

#include <QCoreApplication>

#include <atomic>
#include <list>
#include <memory>
#include <thread>
#include <utility>

namespace Tamsel {

namespace {

struct RunningWatch {
    std::shared_ptr<std::atomic<bool>> Done;
    std::jthread Thread;
};

std::list<RunningWatch>& Running()
{
    static std::list<RunningWatch> running;
    return running;
}

// Joining an ended watch does not wait.
void ForgetEnded()
{
    Running().remove_if([](const RunningWatch& watch) { return watch.Done->load(); });
}

}

void PrinterWatches::Start(std::function<void(std::stop_token)> work)
{
    static const auto quitting =
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { PrinterWatches::StopAll(); });
    (void)quitting;
    ForgetEnded();
    auto done = std::make_shared<std::atomic<bool>>(false);
    Running().push_back(RunningWatch {done, std::jthread([work = std::move(work), done](std::stop_token stop) {
        work(stop);
        done->store(true);
    })});
}

void PrinterWatches::StopAll()
{
    std::list<RunningWatch> running = std::exchange(Running(), {});
    for (auto& watch : running) {
        watch.Thread.request_stop();
    }
    // Each jthread joins as the list goes.
}

}
