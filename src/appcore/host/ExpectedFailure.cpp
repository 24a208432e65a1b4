// The failure kinds the program expects of files and data.
#include "appcore/host/ExpectedFailure.h"

#include "appcore/host/FailureKinds.h"
#include "core/TamselError.h"

namespace Tamsel {

bool ExpectedFailure::Is(const std::exception_ptr& failure)
{
    if (!failure) {
        return false;
    }
    try {
        // The handlers see the stored exception under its dynamic type, so classes derived from
        // InvalidDataError count too. Rethrowing a null pointer is undefined, hence the check
        // above.
        std::rethrow_exception(failure);
    } catch (const std::exception& thrown) {
        return FailureKinds::IsCoded(thrown) || FailureKinds::IsFile(thrown)
            || dynamic_cast<const InvalidDataError*>(&thrown) != nullptr;
    } catch (...) {
        return false;
    }
}

}
