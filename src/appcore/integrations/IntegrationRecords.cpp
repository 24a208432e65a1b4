// The shop name a check's account records.
#include "appcore/integrations/IntegrationRecords.h"

#include <algorithm>

namespace Tamsel {

// Turns a check's account and the entered keys into one shop name, falling back to Shop when no
// option key matches exactly.
std::string IntegrationAccount::ShopFor(const IntegrationKeys& keys) const
{
    if (!Choice) {
        return Shop;
    }
    const std::string chosen = keys[Choice->Key];
    const auto option = std::ranges::find(Choice->Options, chosen, &IntegrationOption::first);
    return option != Choice->Options.end() ? option->second : Shop;
}

}
