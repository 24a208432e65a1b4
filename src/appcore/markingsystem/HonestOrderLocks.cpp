// The orders monitor and the order list's cross-process lock.
#include "appcore/markingsystem/HonestOrderLocks.h"

#include "appcore/markingsystem/HonestOrders.h"
#include "core/services/TamselError.h"

namespace Tamsel::CodeOrders {

std::recursive_mutex& OrdersMonitor()
{
    // Created on the first call, which the language makes thread-safe, and shared by all callers.
    static std::recursive_mutex monitor;
    return monitor;
}

CrossProcessLock::Release TakeListLock(const std::string& listPath)
{
    try {
        return CrossProcessLock::Take(listPath + ".lock", HonestOrders::UnknownText);
    } catch (const InvalidDataError&) {
        // Replaces whatever text the InvalidDataError carried; other exception types pass through
        // unchanged.
        throw InvalidDataError(HonestOrders::UnknownText);
    }
}

}
