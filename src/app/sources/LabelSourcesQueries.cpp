// Questions about sources, answered from the part's snapshot of "ziver-data.json": shop goods, their
// names and titles, the source's icon and tile; and the data cards refreshed soon.
#include "sources/LabelSources.h"

#include "appcore/sources/MarketplaceTitles.h"
#include "core/services/TamselError.h"
#include "mainwindow/ShellServices.h"
#include "sources/SourceConnections.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/kit/DesignKit.h"


namespace Tamsel {

namespace {

// Turns missing titles into an exception, so ShopName and MarketTitle may be called only once
// Connect or ConnectMarketplace has supplied them.
const MarketplaceTitles& RequireMarketplaceTitles(const MarketplaceTitles* titles)
{
    if (titles == nullptr) {
        // No shop source exists before the marketplace integrations are wired.
        throw InvalidOperationError("marketplace titles are not connected");
    }
    return *titles;
}

}

std::shared_ptr<const MarketInfo> LabelSources::MarketOf(const std::string& sourceId)
{
    return ZiverSnapshot()->Market(sourceId);
}

std::optional<std::string> LabelSources::OwnShopName(const std::string& sourceId)
{
    // Kept in a local while the record is read: the raw pointer comes from this snapshot, and a
    // temporary would be released at the end of its statement.
    const std::shared_ptr<const ZiverDataSnapshot> snapshot = ZiverSnapshot();
    const Json* record = snapshot->MarketJson(sourceId);
    return record == nullptr ? std::nullopt : MarketRecord::OwnName(*record);
}

std::string LabelSources::ShopName(const std::string& sourceId, const MarketInfo& market)
{
    return RequireMarketplaceTitles(connections_.Titles).ShopName(OwnShopName(sourceId), market);
}

std::string LabelSources::MarketTitle(const std::string& integrationKey)
{
    return RequireMarketplaceTitles(connections_.Titles).MarketTitle(integrationKey);
}

std::string LabelSources::SourceIcon(const Json& item)
{
    const auto id = item.find("id");
    // An item without a string id cannot be looked up and gets the file icon; the checks run left
    // to right, so get is reached only for a string.
    const bool market = id != item.end() && id->is_string() && MarketOf(id->get<std::string>()) != nullptr;
    return market ? "source-market" : "source-file";
}

QWidget* LabelSources::SourceTile(const std::string& icon, int size, int iconSize)
{
    UiContext& context = services_.Context();
    // Built without a parent, so the caller has to place the tile in a layout or give it one.
    auto* tile = new DesignKit::TokenBox(context, "Field", std::string("FieldLine"), 4);
    tile->setFixedSize(size, size);
    auto* glyph = new DesignKit::TokenIcon(context, icon, "Icon", iconSize);
    glyph->setFixedSize(iconSize, iconSize);
    // With size 32 and iconSize 16, for example, 8 pixels remain on each side.
    tile->SetChild(glyph, Qt::AlignCenter);
    return tile;
}

void LabelSources::RefreshPropertiesSoon()
{
    UiContext& context = services_.Context();
    const std::weak_ptr<const bool> alive = alive_;
    // The posted call may run after the part is destroyed, hence the check before this is used.
    // Panel() is asked when the call runs, so a panel connected in between is the one refreshed.
    context.Styles().Dispatcher().Post(UiPriority::Normal, context, &services_.Window(), [this, alive] {
        if (!alive.expired()) {
            Panel().RefreshDataCards();
        }
    });
}

}
