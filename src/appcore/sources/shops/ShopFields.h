// The fields a shop's goods offer as columns, and which of them the chooser checks at first.
#pragma once

#include "appcore/integrations/IntegrationProduct.h"
#include "appcore/sources/MarketRecord.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

// "Артикул", "Название", "Размер", "Цвет", "Штрихкод", then the cards' characteristic names that
// are neither base fields nor technical, most frequent first, equal counts in ordinal order.
std::vector<std::string> AllShopFields(const std::vector<IntegrationProduct>& cards);

// The characteristic holds markup or structured data rather than a value for a label: its name
// holds "json", "rich" or "html" in any case, or its first non-blank value over the cards begins
// with "{" or "[", or with "<" and holds a ">".
bool Technical(const std::vector<IntegrationProduct>& cards, const std::string& name);

// The chooser's checked fields without an earlier choice: "Артикул", "Название", "Штрихкод" and
// "Цвет", and the first four offered characteristics present (whatever their value) on at least
// half of the cards.
std::set<std::string> DefaultShopFields(const std::vector<IntegrationProduct>& cards, const std::vector<std::string>& offered);

// The chooser's checked fields at its opening: the earlier choice's Fields when it has any (names
// no longer offered included), otherwise the defaults.
std::set<std::string> InitialShopFields(const std::vector<IntegrationProduct>& cards, const std::vector<std::string>& offered,
    const std::optional<ShopChoice>& earlier);

// The checked fields that are offered, in the offered order: names no longer offered are dropped.
std::vector<std::string> SavedShopFields(const std::vector<std::string>& offered, const std::set<std::string>& checked);

}
