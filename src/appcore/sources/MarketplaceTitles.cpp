// Shop names and marketplace titles from the connectors and the accounts' names.
#include "appcore/sources/MarketplaceTitles.h"

#include "core/text/WhiteSpaceText.h"

namespace Tamsel {

// The name is trimmed before the placeholder test, so blanks in front of a placeholder do not let
// it through.
std::optional<std::string> MarketplaceTitles::UsableAccountName(const std::string& key) const
{
    const std::optional<std::string> given = AccountName(key);
    if (!given) {
        return std::nullopt;
    }
    std::string name(WhiteSpaceText::Trim(*given));
    // The first prefix ends in a blank, so the bare word "Магазин" is still usable; the second
    // also refuses the bare word.
    if (name.empty() || name.starts_with("Магазин ") || name.starts_with("Песочница")) {
        return std::nullopt;
    }
    return name;
}

std::string MarketplaceTitles::ShopName(const std::optional<std::string>& ownName, const MarketInfo& market) const
{
    if (ownName && !ownName->empty()) {
        return *ownName;
    }
    if (std::optional<std::string> account = UsableAccountName(market.Service)) {
        return *account;
    }
    return ConnectorTitle(market.Service);
}

std::string MarketplaceTitles::MarketTitle(const std::string& key) const
{
    // ServiceTitle is used because an extra account's ConnectorTitle already holds its name, which
    // would then appear twice.
    std::string title = ServiceTitle(key);
    if (const std::optional<std::string> account = UsableAccountName(key)) {
        title += " · " + *account;
    }
    return title;
}

}
