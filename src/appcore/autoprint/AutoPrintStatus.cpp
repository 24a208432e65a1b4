// The status line of unattended printing.
#include "appcore/autoprint/AutoPrintStatus.h"

namespace Tamsel {

// Keeps the latest status under the lock and calls the listener after releasing it, so the
// listener can call Current without deadlocking.
void AutoStatusLine::Show(AutoPrintStatus status)
{
    {
        const std::lock_guard guard(lock_);
        if (status == status_) {
            return;
        }
        status_ = std::move(status);
    }
    if (changed_) {
        changed_();
    }
}

AutoPrintStatus AutoStatusLine::Current() const
{
    const std::lock_guard guard(lock_);
    return status_;
}

}
