/*
 * Stores the message in the base class and the causing exception beside it.
 */
#include "appcore/systemprint/WindowsPrintFailure.h"

#include <utility>

namespace Tamsel {

WindowsPrintFailure::WindowsPrintFailure(const std::string& message, std::exception_ptr cause)
    : std::runtime_error(message), cause_(std::move(cause))
{
}

}
