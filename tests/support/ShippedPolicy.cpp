// The schema policy the program ships, installed as its start sequence installs it.
#include "support/ShippedPolicy.h"

#include "support/Files.h"

#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"

namespace TestSupport {

void InstallShippedPolicy()
{
    // Read once; a throw leaves it unread, so a later call tries again.
    static const Orvane::Core::Json policy
        = Orvane::Core::StrictJson::ParseComposition(ReadFile(ZQ_BIN_DIR "/Resources/stage1-subset-policy.json"));
    Orvane::Core::ValueRules::InitializeDefinitions(policy);
}

}
