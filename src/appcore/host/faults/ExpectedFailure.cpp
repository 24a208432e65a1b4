// The failure kinds the program expects of files and data.
#include "appcore/host/faults/ExpectedFailure.h"

#include "appcore/host/faults/FailureKinds.h"
#include "core/services/TamselError.h"

namespace Tamsel {

bool ExpectedFailure::Is(const std::exception_ptr& failure)
{
    if (!failure) {
        return false;
    }
    // An exception_ptr gives no direct access to its object, so it is rethrown and caught by
    // reference, which keeps the dynamic type the casts test.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& thrown) {
        return FailureKinds::IsCoded(thrown) || FailureKinds::IsFile(thrown)
            || dynamic_cast<const InvalidDataError*>(&thrown) != nullptr;
    } catch (...) {
        // A thrown value outside std::exception is not expected.
        return false;
    }
}

}
