// The hook point at each named step of writing a stored file.
#include "documents/paths/PersistenceProbe.h"

#include <memory>
#include <mutex>

namespace Tamsel {

namespace {

std::mutex observerLock;
std::shared_ptr<const PersistenceProbe::Observer> observer;

}

void PersistenceProbe::At(std::string_view step, const std::string& target)
{
    std::shared_ptr<const Observer> current;
    {
        std::lock_guard lock(observerLock);
        current = observer;
    }
    if (current) {
        (*current)(step, target);
    }
}

void PersistenceProbe::Observe(Observer newObserver)
{
    std::lock_guard lock(observerLock);
    observer = newObserver ? std::make_shared<const Observer>(std::move(newObserver)) : nullptr;
}

}
