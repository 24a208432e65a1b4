// A shop's chosen rows stored as a data set of the library and its choice as the market record
// of "ziver-data.json", in one synchronous step.
#include "sources/shops/ShopSources.h"

#include "appcore/printing/PrintClock.h"
#include "appcore/runs/OffsetDateTime.h"
#include "appcore/sources/shops/ChosenGoods.h"
#include "appcore/sources/shops/MarketplaceAccess.h"
#include "appcore/sources/shops/ShopStore.h"
#include "appcore/sources/shops/ShopTexts.h"
#include "core/services/TamselError.h"
#include "data/TableData.h"
#include "sources/LabelSources.h"
#include "sources/SourceConnections.h"

namespace Tamsel {

ShopSources::Stored ShopSources::StoreGoods(const std::string& key, const std::vector<IntegrationProduct>& cards,
    const ShopChoice& choice, const std::optional<std::string>& sourceId)
{
    MarketplaceAccess& access = Access();
    const ShopChoice converted = VariantChoices(cards, choice);
    const GoodsRows rows = ChosenGoods(cards, converted);
    if (rows.Cards.empty()) {
        throw InvalidDataError(ShopTexts::NothingChosen(access.Find(key)->Title()));
    }
    const TableData table = ShopTable(rows.Cards, converted.Fields);
    LabelSources& sources = *shell_.Sources;
    const std::optional<Orvane::Core::Json> found = sourceId ? sources.LibraryItem(*sourceId) : std::nullopt;
    const Orvane::Core::Json item = shell_.Library->Put(table, "integrations", access.MarketTitle(key), found);
    Stored stored {.Id = item.at("id").get<std::string>()};

    Orvane::Core::Json root = sources.ZiverData();
    const OffsetDateTime now {std::chrono::floor<OffsetDateTime::Ticks>(PrintClock::UtcNow()), std::chrono::minutes(0)};
    StoreMarketRecord(root, stored.Id, sourceId, ShopMarketRecord(key, cards, converted, now));
    stored.Saved = sources.SaveZiverData(std::move(root));
    // The panel and the cards read the new table and record at their next refresh.
    shell_.Panel->ForgetTable();
    shell_.Panel->ForgetState();
    return stored;
}

}
