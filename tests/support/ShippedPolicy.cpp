// The schema policy the program ships, installed as its start sequence installs it.
#include "support/ShippedPolicy.h"

#include "support/Files.h"

#include "core/StrictJson.h"
#include "core/TamselError.h"
#include "core/ValueRules.h"

namespace TestSupport {

void InstallShippedPolicy()
{
    // A throw leaves the flag unset, so a later call tries again.
    static const bool installed = [] {
        Orvane::Core::ValueRules::InitializeDefinitions(Orvane::Core::StrictJson::ParseComposition(
            ReadFile(ZQ_BIN_DIR "/Resources/stage1-subset-policy.json")));
        return true;
    }();
    (void)installed;
}

bool TryInstallShippedPolicy()
{
    try {
        InstallShippedPolicy();
        return true;
    } catch (const Tamsel::TamselError& error) {
        if (error.Code() != "SCHEMA_DEFINITIONS_CHANGED") {
            throw;
        }
        return false;
    }
}

}
