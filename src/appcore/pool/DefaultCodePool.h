// The profile's workspace code pool as a numbering run asks it for the codes it lacks.
#pragma once

#include "appcore/numbering/CodePool.h"

namespace Tamsel {

class DefaultCodePool final : public CodePool {
public:
    // Whether the profile's store is bound to a workspace and active.
    bool Pooled() const override;
    // A take job of the default pool under the run's job id; a lost connection fails with
    // WorkspaceFailure, a computer in local mode gets nothing and no shortage.
    JobResult Prepare(std::span<const Need> needs, std::span<const std::string> literals, std::string_view job,
        std::stop_token stop) override;
};

}
