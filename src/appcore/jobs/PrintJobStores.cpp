// The profile's stores of print jobs.
#include "appcore/jobs/PrintJobStores.h"

#include "appcore/codes/HonestCodeVault.h"
#include "documents/paths/Paths.h"
#include "platform/system/SystemDescription.h"

namespace Tamsel {

ProgramJobStores::ProgramJobStores()
    : ProgramJobStores(Paths::At("runtime/profile"))
{
}

// Members are built in the order the class declares them, not the order written here. The rules
// must come before the services that take them, the services before the codes, and the codes
// before the reprint documents, so keep that order when adding a store.
ProgramJobStores::ProgramJobStores(const std::string& profileFolder)
    : services_ {HonestCodeVault::Object(), rules_, nullptr, [] { return Orvane::Platform::SystemDescription::ComputerName(); }}
    , codes_(profileFolder + "/honest-codes.json", services_)
    , reprints_(HonestCodeVault::Object(), codes_)
    , counters_(profileFolder + "/field-counters.json")
    , jobs_(profileFolder + "/print-jobs")
{
}

}
