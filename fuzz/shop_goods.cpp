// Fuzz target: product cards and a choice built from the bytes (repeated, empty and huge articles,
// blank sizes with a "Размер" characteristic, several barcodes beginning with 46, 20 and OZN,
// technical and control-laden characteristics, switched-off and chosen keys of either key form)
// run through the shop rules: grouping, barcodes, chosen rows, offered and default columns, the
// bulk choice, the goods tab's navigation, the stored table and market record. Aborts on a failure
// of any kind and on a result that breaks its rule: a card in no product or two, a repeated or
// empty barcode, a row whose barcode its product lacks, a technical or base name offered, a table
// that fails its own check, a record that keeps a key of goods not loaded.
#include "appcore/sources/shops/ChosenGoods.h"
#include "appcore/sources/shops/GoodsTabState.h"
#include "appcore/sources/shops/GoodsValue.h"
#include "appcore/sources/shops/ShopBulk.h"
#include "appcore/sources/shops/ShopFields.h"
#include "appcore/sources/shops/ShopStore.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using namespace Tamsel;

// Near-equal articles on purpose: "A1", "A1 " and "a1" differ only by a trailing space or by case,
// and the last entry is not valid UTF-8. They meet in one run because several cards draw from the
// same short pool.
const char* const Articles[] = {"", "A1", "A1 ", "a1", "\x1f", "Кружка", "\xff\xfe"};
const char* const Sizes[] = {"", " ", "M", "L", "\t\n"};
// Full codes stand beside bare or cut prefixes, a lower-case one, one after a space and one in
// non-ASCII digits, so prefix tests meet their near misses.
const char* const Barcodes[] = {"", "4600000000008", "4600000000015", "2000000000015", "OZN123", "OZ", "46", "4", "ozn1",
    "٤٦", " 46"};
const char* const Names[] = {"Размер", "Цвет", "Вес", "RichContent", "описание JSON", "Html", "Состав", "Площадка",
    "Артикул", "", "\x1f"};
// "<5 кг" opens like markup and " {" like JSON without being either; real markup and a real array
// stand next to them.
const char* const Values[] = {"", " ", "M", "<p>текст</p>", "<5 кг", "[1,2]", " {", "хлопок", "\0"};

// Uses abort rather than assert, so the checks also hold in builds with NDEBUG, and the fuzzer
// keeps the input that failed.
void Check(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

// Six draws in eight come from the pool, so that cards collide; one is up to 24 free bytes and one
// a run of up to 5,000 equal bytes. Once the input is used up the provider returns the lowest
// value of a range, which leads to case 0 and an empty string.
template <std::size_t N> std::string Pick(FuzzedDataProvider& data, const char* const (&pool)[N])
{
    switch (data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
        return data.ConsumeRandomLengthString(24);
    case 1:
        return std::string(data.ConsumeIntegralInRange<std::size_t>(0, 5000), data.ConsumeIntegral<char>());
    default:
        return pool[data.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
    }
}

// The order of the draws decides what each input byte means: moving or adding one changes the
// cards that saved inputs build.
IntegrationProduct CardOf(FuzzedDataProvider& data)
{
    IntegrationProduct card;
    card.Service = "Ozon";
    card.Article = Pick(data, Articles);
    card.Title = Pick(data, Articles);
    card.Size = Pick(data, Sizes);
    card.Color = Pick(data, Sizes);
    card.Barcode = Pick(data, Barcodes);
    // No characteristics and an empty set of them are separate cases: the loop may run zero times
    // and the set is still assigned.
    if (data.ConsumeBool()) {
        IntegrationProduct::Characteristics properties;
        for (int i = data.ConsumeIntegralInRange<int>(0, 6); i > 0; --i) {
            properties[Pick(data, Names)] = Pick(data, Values);
        }
        card.Properties = std::move(properties);
    }
    return card;
}

ShopChoice ChoiceOf(FuzzedDataProvider& data, const std::vector<IntegrationProduct>& cards)
{
    ShopChoice choice;
    choice.OldKeys = data.ConsumeBool();
    // The emptiness test must come before the draw below, where size() - 1 would wrap around for
    // no cards.
    for (int i = data.ConsumeIntegralInRange<int>(0, 8); i > 0 && !cards.empty(); --i) {
        const IntegrationProduct& card = cards[data.ConsumeIntegralInRange<std::size_t>(0, cards.size() - 1)];
        // One choice holds keys of a single form, named by OldKeys. The same key may be drawn
        // twice and so end up both switched off and with a barcode.
        const std::string key = choice.OldKeys ? card.Article + ShopKeySeparator + card.Size : ShopKey(card);
        if (data.ConsumeBool()) {
            choice.Off.insert(key);
        } else {
            // Half of the draws may give a barcode that the card's product lacks.
            choice.Barcodes[key] = data.ConsumeBool() ? card.Barcode : Pick(data, Barcodes);
        }
    }
    return choice;
}

// Proves that the products split the cards without loss or overlap. The sum alone is not enough:
// for three cards, products {0, 1} and {1} also add up to 3, and only the second pass stops at the
// repeated 1.
void CheckProducts(const std::vector<IntegrationProduct>& cards, const std::vector<ShopProduct>& products)
{
    std::size_t grouped = 0;
    std::set<std::string> keys;
    for (const ShopProduct& product : products) {
        Check(keys.insert(product.Key).second && !product.Cards.empty());
        grouped += product.Cards.size();
        const std::set<std::string> distinct(product.Barcodes.begin(), product.Barcodes.end());
        Check(distinct.size() == product.Barcodes.size() && !distinct.contains(""));
        for (const std::size_t index : product.Cards) {
            // at() throws on an index outside the cards, which ends the run; the second pass can
            // therefore index its flags directly.
            const IntegrationProduct& card = cards.at(index);
            Check(ShopKey(card) == product.Key && (card.Barcode.empty() || distinct.contains(card.Barcode)));
        }
    }
    Check(grouped == cards.size());
    std::vector<bool> seen(cards.size());
    for (const ShopProduct& product : products) {
        for (const std::size_t index : product.Cards) {
            Check(!seen[index]);
            seen[index] = true;
        }
    }
}

// The first five names are exempt from the technical and base tests; a name from the sixth on must
// pass both.
void CheckFields(const std::vector<IntegrationProduct>& cards, const std::vector<std::string>& offered)
{
    Check(offered.size() >= 5 && std::set<std::string>(offered.begin(), offered.end()).size() == offered.size());
    for (std::size_t i = 5; i < offered.size(); ++i) {
        Check(!Technical(cards, offered[i]));
        Check(std::ranges::find(ShopFieldNames::Base, offered[i]) == ShopFieldNames::Base.end());
    }
    const std::set<std::string> defaults = DefaultShopFields(cards, offered);
    Check(defaults.size() <= 8 && !defaults.contains(std::string(ShopFieldNames::Size)));
}

void CheckRows(const std::vector<IntegrationProduct>& cards, const ShopChoice& choice, const std::vector<std::string>& fields)
{
    // Converting is idempotent: a choice already in the new key form must come back equal.
    const ShopChoice converted = VariantChoices(cards, choice);
    Check(!converted.OldKeys && VariantChoices(cards, converted) == converted);
    const std::vector<ShopProduct> products = ShopProducts(cards);
    const GoodsRows rows = ChosenGoods(cards, choice);
    // Counted with the converted choice, since product keys have the new form, while ChosenGoods
    // gets the choice as drawn. With five products and two of them off, both ways must give three
    // rows.
    const auto selected = std::ranges::count_if(products, [&](const ShopProduct& p) { return !converted.Off.contains(p.Key); });
    Check(rows.Cards.size() == static_cast<std::size_t>(selected) && rows.Undecided <= rows.Cards.size());
    if (!fields.empty()) {
        const TableData table = ShopTable(rows.Cards, fields);
        table.Validate();
        Check(table.Rows().size() == rows.Cards.size());
    }
    // The fixed time keeps the record the same on each run of an input. Its "products" is a count,
    // not a list.
    const Json record = ShopMarketRecord("ozon", cards, converted, OffsetDateTime::Smallest());
    Check(record["products"] == products.size());
    std::set<std::string> keys;
    for (const ShopProduct& product : products) {
        keys.insert(product.Key);
    }
    for (const Json& off : record["off"]) {
        Check(keys.contains(off.get<std::string>()));
    }
    for (const auto& [key, barcode] : record["barcodes"].items()) {
        Check(keys.contains(key));
    }
}

void CheckTab(FuzzedDataProvider& data, const std::vector<IntegrationProduct>& cards, const ShopChoice& choice)
{
    GoodsTabState tab(ShopProducts(cards), VariantChoices(cards, choice));
    for (int step = data.ConsumeIntegralInRange<int>(0, 12); step > 0; --step) {
        const std::vector<ShopProduct>& products = tab.Products();
        // Without products the key is empty, and Toggle and Pick are still called with it.
        const std::string key = products.empty() ? std::string()
                                                 : products[data.ConsumeIntegralInRange<std::size_t>(0, products.size() - 1)].Key;
        switch (data.ConsumeIntegralInRange<int>(0, 6)) {
        case 0:
            tab.Toggle(key);
            break;
        case 1:
            tab.Pick(key, Pick(data, Barcodes));
            break;
        case 2:
            tab.SetSearch(Pick(data, Articles));
            break;
        case 3:
            if (!tab.BulkOptions().empty()) {
                const auto& options = tab.BulkOptions();
                // Copied, so the key outlives any change ApplyBulk makes to the options.
                const std::string option = options[data.ConsumeIntegralInRange<std::size_t>(0, options.size() - 1)].Key;
                // The choice before the bulk step. The free function applied to this copy must
                // decide as many products as the tab did and reach the same barcodes; a second
                // application then finds nothing left to decide.
                std::map<std::string, std::string> before = tab.Choice({}).Barcodes;
                const std::size_t decided = tab.ApplyBulk(option);
                Check(ApplyShopBulk(products, before, option) == decided && before == tab.Choice({}).Barcodes);
                Check(ApplyShopBulk(products, before, option) == 0);
            }
            break;
        case 4:
            tab.SelectNone();
            Check(tab.SelectedCount() == 0 && tab.Needing().empty());
            break;
        default:
            tab.Step(data.ConsumeBool() ? 1 : -1);
            break;
        }
        // The rule below is asked only of a settled tab: the current key is one of those still
        // needing a barcode, or absent when none does.
        tab.Settle();
        const std::vector<std::string> needing = tab.Needing();
        Check(needing.empty() ? !tab.Current() : tab.Current() && std::ranges::find(needing, *tab.Current()) != needing.end());
        Check(tab.SelectedCount() <= tab.Products().size());
    }
}

}

// No exception is caught here, so one thrown by any shop rule ends the run as a failure. CheckTab
// stays last among the checks as the only one that draws further bytes. An empty input gives no
// cards, no choice and no steps, and still passes through every check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    FuzzedDataProvider data(bytes, size);
    std::vector<IntegrationProduct> cards(data.ConsumeIntegralInRange<std::size_t>(0, 40));
    for (IntegrationProduct& card : cards) {
        card = CardOf(data);
    }
    const ShopChoice choice = ChoiceOf(data, cards);
    CheckProducts(cards, ShopProducts(cards));
    const std::vector<std::string> offered = AllShopFields(cards);
    CheckFields(cards, offered);
    CheckRows(cards, choice, SavedShopFields(offered, DefaultShopFields(cards, offered)));
    CheckTab(data, cards, choice);
    return 0;
}
