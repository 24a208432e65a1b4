// The per-user name under which the copies of the program find each other.
#include "appcore/host/handover/HandOverName.h"

#include "core/json/ValueRules.h"

namespace Tamsel::HandOverName {

std::string For(std::string_view userName)
{
    return "Orvane-open-com.orvane.app-" + Orvane::Core::ValueRules::Hash(userName).substr(0, 12);
}

}
