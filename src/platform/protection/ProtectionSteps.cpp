// The hook point at each named step of making the master key and writing a protected file.
#include "platform/protection/ProtectionSteps.h"

#include <mutex>

namespace Orvane::Platform::ProtectionSteps {

namespace {

struct Installed {
    std::mutex monitor;
    Observer observer;
};

Installed& Current()
{
    static Installed* const installed = new Installed();
    return *installed;
}

}

void At(std::string_view step, const std::string& path)
{
    Installed& installed = Current();
    Observer observer;
    {
        const std::lock_guard guard(installed.monitor);
        observer = installed.observer;
    }
    if (observer) {
        observer(step, path);
    }
}

void Observe(Observer observer)
{
    Installed& installed = Current();
    const std::lock_guard guard(installed.monitor);
    installed.observer = std::move(observer);
}

}
