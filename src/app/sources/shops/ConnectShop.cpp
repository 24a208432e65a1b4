// Connecting a shop (its cabinet picked, its goods loaded and chosen, then stored), choosing an
// existing shop's goods again, and refreshing a shop with its kept choice.
#include "sources/shops/ShopSources.h"

#include "appcore/sources/shops/ChosenGoods.h"
#include "appcore/sources/shops/MarketplaceAccess.h"
#include "appcore/sources/shops/ShopCabinets.h"
#include "appcore/sources/shops/ShopTexts.h"
#include "core/services/TamselError.h"
#include "sources/LabelSources.h"
#include "sources/SourceConnections.h"
#include "sources/shops/ChooseShopFields.h"
#include "toolkit/dialogs/Dialogs.h"

#include <algorithm>

namespace Tamsel {

// Takes a shop from its key to a stored data set: the cabinet is settled, its cards are loaded,
// the user chooses goods and columns, and StoreGoods writes the result. ConnectShop covers a new
// shop as well as a source that already exists, while RefreshMarket runs the same load and store
// with the kept choice and asks nothing. The stages are coroutines that give back none when the
// user cancels or the load fails, and the callers stop there, before StoreGoods is reached. The
// library, the panel and the window's owner are all reached through shell_.
ShopSources::ShopSources(Shell shell) : shell_(std::move(shell)) {}

bool ShopSources::Available() const { return shell_.Sources->Marketplace() != nullptr; }

// Turns a null marketplace into an exception, so callers use the reference without a check of
// their own. Available tells the same thing without throwing.
MarketplaceAccess& ShopSources::Access() const
{
    MarketplaceAccess* access = shell_.Sources->Marketplace();
    if (access == nullptr) {
        throw InvalidOperationError("Магазины не подключены");
    }
    return *access;
}

// Walks the library in order and returns the first item whose market info names this service key.
// Items without market info are passed over, and none means that no data set of this shop exists
// yet.
std::optional<std::string> ShopSources::SourceOf(const std::string& key) const
{
    // Held here: a range over the snapshot behind a temporary pointer would outlive the snapshot.
    const std::shared_ptr<const std::vector<Orvane::Core::Json>> items = shell_.Sources->LibraryItems();
    for (const Orvane::Core::Json& item : *items) {
        const std::string id = item.value("id", std::string());
        const std::shared_ptr<const MarketInfo> market = shell_.Sources->MarketOf(id);
        if (market && market->Service == key) {
            return id;
        }
    }
    return std::nullopt;
}

// Takes the cards by value because they are moved on into the request. The callers hand over a
// copy and keep their own list, which StoreGoods needs after the dialog has closed.
QCoro::Task<std::optional<ShopChoice>> ShopSources::Choose(std::string key, std::vector<IntegrationProduct> cards,
    std::optional<std::string> sourceId, std::optional<ShopChoice> earlier)
{
    // Both Existing and Used hang on sourceId: a new shop gets false and an empty list.
    // UsedColumns is an optional callback, so it is tested before it is called.
    ChooseShopFields::Request request {.Context = shell_.Context,
        .Owner = shell_.Owner,
        .Title = Access().Find(key)->Title(),
        .Cards = std::move(cards),
        .Existing = sourceId.has_value(),
        .Earlier = std::move(earlier),
        .Used = sourceId && shell_.UsedColumns ? shell_.UsedColumns(*sourceId) : std::vector<std::string>()};
    QCoro::Task<std::optional<ShopChoice>> choosing = ChooseShopFields::Show(std::move(request));
    co_return co_await std::move(choosing);
}

QCoro::Task<std::optional<std::string>> ShopSources::PickCabinet(std::string key)
{
    MarketplaceAccess& access = Access();
    const MarketplaceAccess::Statuses statuses = access.SafeStatuses();
    const std::vector<std::string> keys = CabinetKeys(statuses, key);
    std::vector<DialogAnswer> answers;
    for (const auto& [value, label] : CabinetOptions(access, statuses, keys)) {
        answers.push_back({value, label});
    }
    QCoro::Task<std::string> picking = Dialogs::Pick(*shell_.Context, shell_.Owner, "data-shop-cabinet", access.Find(key)->Title(),
        "Выберите кабинет", std::move(answers));
    const std::string picked = co_await std::move(picking);
    // Whatever the dialog returns other than one of the offered keys counts as no pick, so a
    // caller never goes on with a key that was not on the list.
    if (std::find(keys.begin(), keys.end(), picked) == keys.end()) {
        co_return std::nullopt;
    }
    co_return picked;
}

QCoro::Task<std::optional<std::string>> ShopSources::ConnectShop(
    std::optional<std::string> sourceId, std::string key, bool skipCabinetChoice)
{
    // With a source id the service comes from the stored market info, and both key and
    // skipCabinetChoice are ignored. An id without market info is not a shop's source and ends
    // with none.
    if (sourceId) {
        const std::shared_ptr<const MarketInfo> market = shell_.Sources->MarketOf(*sourceId);
        if (!market) {
            co_return std::nullopt;
        }
        QCoro::Task<std::optional<std::vector<IntegrationProduct>>> loading = LoadGoods(market->Service);
        std::optional<std::vector<IntegrationProduct>> cards = co_await std::move(loading);
        // LoadGoods has already shown the problem by the time it returns none, so no second
        // message is needed, and the stored source is left as it was.
        if (!cards) {
            co_return std::nullopt;
        }
        QCoro::Task<std::optional<ShopChoice>> choosing = Choose(market->Service, *cards, sourceId, market->Choice);
        const std::optional<ShopChoice> choice = co_await std::move(choosing);
        if (!choice) {
            co_return std::nullopt;
        }
        co_return StoreGoods(market->Service, *cards, *choice, sourceId).Id;
    }

    // With two or more cabinets the user is asked, and the picked key replaces the given one for
    // all steps below. With one or none the given key is used as it stands.
    if (!skipCabinetChoice && CabinetKeys(Access().SafeStatuses(), key).size() >= 2) {
        QCoro::Task<std::optional<std::string>> picking = PickCabinet(key);
        const std::optional<std::string> picked = co_await std::move(picking);
        if (!picked) {
            co_return std::nullopt;
        }
        key = *picked;
    }
    // A shop not connected is connected in the integrations window, which the program does not
    // have yet: nothing is stored.
    if (!Access().SafeStatuses().contains(key)) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<std::vector<IntegrationProduct>>> loading = LoadGoods(key);
    std::optional<std::vector<IntegrationProduct>> cards = co_await std::move(loading);
    if (!cards) {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<ShopChoice>> choosing = Choose(key, *cards, std::nullopt, std::nullopt);
    const std::optional<ShopChoice> choice = co_await std::move(choosing);
    if (!choice) {
        co_return std::nullopt;
    }
    // The same cabinet connected again updates its data set rather than adding a second one.
    const Stored stored = StoreGoods(key, *cards, *choice, SourceOf(key));
    // A record that did not reach the file has had its failure shown; success is not claimed over it.
    if (stored.Saved) {
        shell_.Panel->ShowDataMessage(ShopTexts::Connected(Access().MarketTitle(key)));
    }
    co_return stored.Id;
}

QCoro::Task<> ShopSources::RefreshMarket(std::string sourceId)
{
    // The shared pointer is held across the load, so the service and the choice used afterwards
    // are the ones read here.
    const std::shared_ptr<const MarketInfo> market = shell_.Sources->MarketOf(sourceId);
    if (!market) {
        co_return;
    }
    const std::string title = Access().Find(market->Service)->Title();
    shell_.Panel->ShowDataMessage(ShopTexts::Refreshing(title));
    QCoro::Task<std::optional<std::vector<IntegrationProduct>>> loading = LoadGoods(market->Service);
    const std::optional<std::vector<IntegrationProduct>> cards = co_await std::move(loading);
    if (!cards) {
        co_return;
    }
    StoreGoods(market->Service, *cards, market->Choice, sourceId);
    shell_.Panel->RefreshDataPanel();
    // Counted over the freshly loaded cards, since new goods may need a decision the kept choice
    // does not hold. With 3 undecided the message names 3; with 0 none is shown.
    const std::size_t undecided = ChosenGoods(*cards, market->Choice).Undecided;
    if (undecided > 0) {
        shell_.Panel->ShowDataMessage(ShopTexts::BarcodesToChoose(static_cast<std::int64_t>(undecided), title));
    }
}

}
