// The program's code pool until stores can be bound to a workspace.
#include "appcore/numbering/CodePool.h"

#include "core/services/TamselError.h"

namespace Tamsel {

CodePool::JobResult NoCodePool::Prepare(std::span<const Need>, std::span<const std::string>, std::string_view, std::stop_token)
{
    throw InvalidOperationError("A marking-code store bound to no workspace has no code pool");
}

}
