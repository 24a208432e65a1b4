// The full text of a failure for logs a developer reads.
#include "appcore/host/faults/FailureText.h"

#include "core/text/TypeName.h"

#include <typeinfo>

namespace Tamsel::FailureText {

std::string Full(const std::exception_ptr& failure)
{
    if (!failure) {
        return "no failure";
    }
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& described) {
        return Orvane::Core::TypeName(typeid(described)) + ": " + described.what();
    } catch (...) {
        return "a thrown value that is no std::exception";
    }
}

}
