// Where the unattended prints keep their files.
#include "appcore/autoprint/AutomationFolder.h"

#include "documents/paths/Paths.h"

namespace Tamsel::AutomationFolder {

// Resolves the three nested automation folders through Paths::At on each call, so no path is kept
// between calls.
std::string Requests() { return Paths::At("runtime/profile/automation"); }

std::string Jobs() { return Paths::At("runtime/profile/automation/jobs"); }

std::string Claims() { return Paths::At("runtime/profile/automation/jobs/claims"); }

}
