// The refusal of a recovery write because another running copy wrote the folder since this copy
// last did.
#include "documents/recovery/RecoveryChangedElsewhere.h"

#include "documents/publication/RunningCopyGuard.h"

namespace Tamsel {

RecoveryChangedElsewhere::RecoveryChangedElsewhere() : InvalidDataError(RunningCopyGuard::AlreadyOpenMessage) { }

RecoveryChangedElsewhere RecoveryChangedElsewhere::Create()
{
    return RecoveryChangedElsewhere();
}

bool RecoveryChangedElsewhere::Is(const std::exception& failure) noexcept
{
    return dynamic_cast<const RecoveryChangedElsewhere*>(&failure) != nullptr;
}

bool RecoveryChangedElsewhere::Is(const std::exception_ptr& failure) noexcept
{
    if (!failure) {
        return false;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const RecoveryChangedElsewhere&) {
        return true;
    } catch (...) {
        return false;
    }
}

}
