// The dispatcher's failure kinds.
#include "commands/CommandFailures.h"

namespace Tamsel {
namespace {

// An exception_ptr gives no access to its text, so the exception is thrown again and caught here.
// Null and anything not derived from std::exception get the fixed text.
std::string MessageOf(const std::exception_ptr& inner)
{
    try {
        if (inner) {
            std::rethrow_exception(inner);
        }
    } catch (const std::exception& failure) {
        return failure.what();
    } catch (...) {
    }
    return "command failed";
}

}

CommandReportedException::CommandReportedException(const std::exception_ptr& inner)
    : std::runtime_error(MessageOf(inner)), inner_(inner)
{
}

CommandRefusedException::CommandRefusedException() : std::runtime_error("another action is running") {}

}
