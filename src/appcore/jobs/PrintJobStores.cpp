// The profile's stores of print jobs.
#include "appcore/jobs/PrintJobStores.h"

#include "appcore/codes/HonestCodeVault.h"
#include "documents/paths/Paths.h"
#include "platform/system/SystemDescription.h"

namespace Tamsel {

ProgramJobStores::ProgramJobStores()
    : services_ {HonestCodeVault::Object(), rules_, nullptr, [] { return Orvane::Platform::SystemDescription::ComputerName(); }}
    , codes_(HonestCodeStore::DefaultPath(), services_)
    , reprints_(HonestCodeVault::Object(), codes_)
    , counters_(FieldCounterStore::OfProfile())
    , jobs_(Paths::At("runtime/profile/print-jobs"))
{
}

}
