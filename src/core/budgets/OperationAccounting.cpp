// The byte budget of one operation: reserve before a large allocation, release after it.
#include "core/budgets/OperationAccounting.h"

#include "core/services/TamselError.h"

#include <stdexcept>

namespace Orvane::Core {

// Keeps a running count of reserved bytes between zero and Cap; both calls check their amount
// before storing a new count, so a call that throws leaves it as it was.
std::int64_t OperationAccounting::Reserve(std::int64_t bytes)
{
    std::int64_t total = 0;
    // Tested before the cap, so that total is a true sum when it is compared.
    if (__builtin_add_overflow(reserved_, bytes, &total)) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    if (bytes < 0 || total > Cap) {
        throw Tamsel::TamselError("OPERATION_STAGING_CAP", "");
    }
    reserved_ = total;
    return reserved_;
}

std::int64_t OperationAccounting::Release(std::int64_t bytes)
{
    if (bytes < 0 || bytes > reserved_) {
        throw Tamsel::InvalidOperationError("Invalid operation-accounting lease");
    }
    reserved_ -= bytes;
    return reserved_;
}

}
