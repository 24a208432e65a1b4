// The refusal of a recovery write because another running copy wrote the folder since this copy
// last did: an invalid-data error of its own kind, so that callers can tell it from other failures.
#pragma once

#include "core/services/TamselError.h"

#include <exception>

namespace Tamsel {

class RecoveryChangedElsewhere : public InvalidDataError {
public:
    // The marker with the message "Ziver Quorin уже открыта. …".
    static RecoveryChangedElsewhere Create();
    static bool Is(const std::exception& failure) noexcept;
    static bool Is(const std::exception_ptr& failure) noexcept;

private:
    RecoveryChangedElsewhere();
};

}
