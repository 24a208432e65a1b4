// The failure of publishing a file whose replacing rename was attempted: how far it got.
#include "documents/publication/PublicationException.h"

#include <utility>

namespace Tamsel {

namespace {

// The cause's system error code when it has one, so that code-based checks still see it.
std::error_code CodeOf(const std::exception_ptr& inner)
{
    try {
        if (inner) {
            std::rethrow_exception(inner);
        }
    } catch (const Orvane::Platform::IoError& failure) {
        return failure.Code();
    } catch (...) {
    }
    return std::make_error_code(std::errc::io_error);
}

}

PublicationException::PublicationException(const std::string& message, std::exception_ptr inner, PublicationState state)
    : Orvane::Platform::IoError(CodeOf(inner), message), inner_(std::move(inner)), state_(state)
{
}

}
