// The families of failure that start-up steps record or pass over.
#include "appcore/host/faults/FailureKinds.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <filesystem>
#include <ios>

namespace Tamsel::FailureKinds {

bool IsFile(const std::exception& failure)
{
    // A pointer cast gives null on a mismatch instead of throwing, and derived kinds match too.
    // Callers must pass the caught reference: a copy sliced to std::exception would match none.
    return dynamic_cast<const Orvane::Platform::IoError*>(&failure) != nullptr
        || dynamic_cast<const std::filesystem::filesystem_error*>(&failure) != nullptr
        || dynamic_cast<const std::ios_base::failure*>(&failure) != nullptr;
}

bool IsCoded(const std::exception& failure)
{
    return dynamic_cast<const TamselError*>(&failure) != nullptr;
}

}
