// The workspace failure's fixed text.
#include "appcore/pool/WorkspaceFailure.h"

#include <utility>

namespace Tamsel {

// Gives the base class the same user text and a general I/O error whatever went wrong, and keeps
// the caller's own code apart for Code().
WorkspaceFailure::WorkspaceFailure(std::string code)
    : Orvane::Platform::IoError(std::make_error_code(std::errc::io_error), Text), code_(std::move(code))
{
}

}
