// The failure that ends an operation whose caller asked it to stop.
#include "rendering/pdf/CancelledError.h"

namespace Tamsel {

CancelledError::CancelledError()
    : std::runtime_error("The operation was cancelled")
{
}

void StopWhenAsked(const std::stop_token& stop)
{
    if (stop.stop_requested()) {
        throw CancelledError();
    }
}

bool IsCancellation(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const CancelledError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}
