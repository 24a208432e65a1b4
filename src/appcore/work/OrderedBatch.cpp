// How many threads and items in flight a batch gets.
#include "appcore/work/OrderedBatch.h"

namespace Tamsel {

std::int32_t BatchThreads::Cores()
{
    return std::max(std::int32_t(std::thread::hardware_concurrency()), 1);
}

std::int32_t BatchThreads::ThreadCount() const
{
    return Threads > 0 ? Threads : Cores();
}

std::int32_t BatchThreads::InFlightCount() const
{
    return InFlight > 0 ? InFlight : 2 * ThreadCount();
}

std::int32_t BatchThreads::WorkersFor(std::int32_t count) const
{
    return std::min(ThreadCount(), std::max(count, 0));
}

}
