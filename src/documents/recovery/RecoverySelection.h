// Which open tabs one recovery generation holds when not all of them fit its limits.
#pragma once

#include "documents/recovery/RecoveryRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel::RecoverySelection {

struct Chosen {
    const RecoveryWorkspace* workspace;
    std::string bytes; // the document's compact JSON text
};

// The active tab first, then the dirty ones, then the rest (given order within each group) are
// taken while fewer than 128 are taken and their texts fit 128 MiB together; a tab that does not
// fit is skipped and later smaller ones may still be taken. Returned in the given order.
std::vector<Chosen> Within(const std::vector<const RecoveryWorkspace*>& workspaces, const std::optional<std::string>& active);

}
