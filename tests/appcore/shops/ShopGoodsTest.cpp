// Shop goods: card values and product keys, products and their barcodes, the rows a choice takes,
// keys of the earlier form, and the offered columns.
#include "ShopCards.h"
#include "appcore/sources/shops/ChosenGoods.h"
#include "appcore/sources/shops/GoodsValue.h"
#include "appcore/sources/shops/ShopFields.h"
#include "appcore/sources/shops/ShopProducts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

using ShopCards::Card;
using ShopCards::Key;

TEST(ShopGoods, ABlankSizeOrColourFallsBackToItsCharacteristic)
{
    IntegrationProduct blank = Card("A1", "  ", "111", IntegrationProduct::Characteristics {{"Размер", "M"}, {"Цвет", "красный"}});
    // A tab is as blank as spaces, so the colour too comes from the characteristic.
    blank.Color = "\t";
    IntegrationProduct own = Card("A1", "L", "222", IntegrationProduct::Characteristics {{"Размер", "M"}});
    own.Color = "синий";
    struct Row {
        const IntegrationProduct* card;
        const char* field;
        const char* value;
    };
    // The blank card shows the fallback, and the other card shows that a size or colour of its own
    // wins over it. "Площадка" reads the card's service. Names match exactly: "размер" in lower
    // case finds nothing and gives an empty text, the same as "Вес", which the card doesn't have.
    const Row rows[] = {
        {&blank, "Размер", "M"},
        {&blank, "Цвет", "красный"},
        {&blank, "Площадка", "Ozon"},
        {&blank, "Артикул", "A1"},
        {&blank, "Штрихкод", "111"},
        {&blank, "Вес", ""},
        {&blank, "размер", ""},
        {&own, "Размер", "L"},
        {&own, "Цвет", "синий"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        EXPECT_EQ(GoodsValue(*row.card, row.field), row.value);
    }
    // The key is built from the size after the fallback. Two cards of one article therefore become
    // one product whether the size came in its own field or as a characteristic.
    EXPECT_EQ(ShopKey(blank), Key("A1", "M"));
    EXPECT_EQ(ShopKey(own), Key("A1", "L"));
    // A card without article and size still has a key, the bare separator, so all such cards form
    // one product.
    EXPECT_EQ(ShopKey(Card("", "", "")), Key("", ""));
}

TEST(ShopGoods, CardsOfOneKeyAreOneProductWithTheirDistinctBarcodes)
{
    // The cards of A1/M are interleaved with others, and one barcode is repeated, to show that
    // grouping doesn't need neighbouring cards.
    const std::vector<IntegrationProduct> cards = {
        Card("A1", "M", "111"), Card("B2", "", ""), Card("A1", "M", "222"), Card("A1", "M", "111"), Card("A1", "L", "333"),
    };
    const std::vector<ShopProduct> products = ShopProducts(cards);
    ASSERT_EQ(products.size(), 3u);
    // Products stand in the order in which their first cards appear.
    EXPECT_EQ(products[0].Key, Key("A1", "M"));
    EXPECT_EQ(products[0].Barcodes, (std::vector<std::string> {"111", "222"}));
    // These are positions in the card list. Card 3 repeats barcode 111, so it adds no barcode but
    // remains one of the product's cards.
    EXPECT_EQ(products[0].Cards, (std::vector<std::size_t> {0, 2, 3}));
    EXPECT_EQ(products[1].Key, Key("B2", ""));
    // An empty barcode is not collected, so B2 has none rather than one empty text.
    EXPECT_TRUE(products[1].Barcodes.empty());
    EXPECT_EQ(products[2].Key, Key("A1", "L"));
    EXPECT_EQ(products[2].Cards, (std::vector<std::size_t> {4}));
}

TEST(ShopGoods, ABarcodeIsDecidedWhenThereIsNoneOneOrAChosenOneTheProductStillHas)
{
    // The four cards make three products, at positions 0, 1 and 2 for N, O and T; the rows below
    // refer to these positions.
    const std::vector<ShopProduct> products
        = ShopProducts({Card("N", "", ""), Card("O", "", "111"), Card("T", "", "111"), Card("T", "", "222")});
    const std::string two = Key("T", "");
    struct Row {
        const char* name;
        std::size_t product;
        std::map<std::string, std::string> barcodes;
        std::optional<std::string> chosen;
    };
    // An empty text and nullopt mean different things: a product without barcodes is decided and
    // has an empty one, while nullopt means the user still has to choose. A single barcode is
    // taken even when the map names another for it, so 999 is ignored. With two, the map counts
    // only while the product still has the mapped barcode: 222 is taken, 333 leaves the product
    // undecided.
    const Row rows[] = {
        {"no barcode", 0, {}, ""},
        {"one barcode", 1, {}, "111"},
        {"one barcode, another mapped", 1, {{Key("O", ""), "999"}}, "111"},
        {"two, none chosen", 2, {}, std::nullopt},
        {"two, 222 chosen", 2, {{two, "222"}}, "222"},
        {"two, a barcode gone chosen", 2, {{two, "333"}}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShopBarcode(products[row.product], row.barcodes), row.chosen);
    }
}

TEST(ShopGoods, RowsAreTheChosenCardsAndUndecidedProductsCountWithAnEmptyBarcode)
{
    // The two cards differ in title as well as barcode, so the titles below tell which card
    // supplied the row.
    IntegrationProduct first = Card("A1", "M", "111", std::nullopt, "Первая");
    IntegrationProduct second = Card("A1", "M", "222", std::nullopt, "Вторая");
    const std::vector<IntegrationProduct> cards = {first, second, Card("B2", "", ""), Card("C3", "", "555")};
    struct Row {
        const char* name;
        ShopChoice choice;
        std::vector<std::string> titles;
        std::vector<std::string> barcodes;
        std::size_t undecided;
    };
    // An undecided product still gets a row, taken from its first card with the barcode emptied,
    // and is counted. Choosing 222 takes the card that carries it, so the title becomes "Вторая".
    // A product that is switched off gives no row and no longer counts as undecided. B2 has an
    // empty barcode in each case but is never counted, because it has nothing to choose from.
    const Row rows[] = {
        {"nothing chosen", {}, {"Первая", "Товар", "Товар"}, {"", "", "555"}, 1},
        {"222 chosen", {.Fields = {}, .Off = {}, .Barcodes = {{Key("A1", "M"), "222"}}, .OldKeys = false}, {"Вторая", "Товар", "Товар"}, {"222", "", "555"}, 0},
        {"undecided switched off", {.Fields = {}, .Off = {Key("A1", "M")}, .Barcodes = {}, .OldKeys = false}, {"Товар", "Товар"}, {"", "555"}, 0},
        {"all off", {.Fields = {}, .Off = {Key("A1", "M"), Key("B2", ""), Key("C3", "")}, .Barcodes = {}, .OldKeys = false}, {}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GoodsRows chosen = ChosenGoods(cards, row.choice);
        std::vector<std::string> titles;
        std::vector<std::string> barcodes;
        for (const IntegrationProduct& card : chosen.Cards) {
            titles.push_back(card.Title);
            barcodes.push_back(card.Barcode);
        }
        EXPECT_EQ(titles, row.titles);
        EXPECT_EQ(barcodes, row.barcodes);
        EXPECT_EQ(chosen.Undecided, row.undecided);
    }
}

TEST(ShopGoods, KeysOfTheEarlierFormMoveToTheProductKeys)
{
    // Keys of the earlier form used the size as delivered. For A1 that is empty, so its old key
    // differs from the new one with "L"; for B2 both forms are the same.
    const std::vector<IntegrationProduct> cards = {
        Card("A1", "", "111", IntegrationProduct::Characteristics {{"Размер", "L"}}),
        Card("A1", "", "222", IntegrationProduct::Characteristics {{"Размер", "L"}}),
        Card("B2", "S", "333"),
        Card("B2", "S", "444"),
    };
    const ShopChoice old {.Fields = {"Артикул"},
        .Off = {Key("A1", ""), Key("gone", "")},
        .Barcodes = {{Key("B2", "S"), "444"}, {Key("A1", ""), "999"}},
        .OldKeys = true};
    const ShopChoice converted = VariantChoices(cards, old);
    EXPECT_EQ(converted.Fields, old.Fields);
    // The key of A1 is rewritten with size "L", and "gone" is dropped because no card matches it.
    EXPECT_EQ(converted.Off, (std::set<std::string> {Key("A1", "L")}));
    // B2's size was delivered, so its key is the same; a barcode no card carries is not taken.
    EXPECT_EQ(converted.Barcodes, (std::map<std::string, std::string> {{Key("B2", "S"), "444"}}));
    // The cleared flag marks the keys as converted, so a later pass returns the choice as it is.
    EXPECT_FALSE(converted.OldKeys);

    // Without the flag nothing is converted or filtered: even "gone" and the barcode 999 stay.
    ShopChoice current = old;
    current.OldKeys = false;
    EXPECT_EQ(VariantChoices(cards, current), current);
    // The old choice is passed in unconverted. One row means that ChosenGoods moves the keys
    // itself; compared as they are, the old A1 key would match no product and A1 would give a
    // second row.
    EXPECT_EQ(ChosenGoods(cards, old).Cards.size(), 1u);
}

TEST(ShopGoods, OfferedFieldsAreTheBaseOnesThenCharacteristicsByCountThenName)
{
    using Props = IntegrationProduct::Characteristics;
    std::vector<IntegrationProduct> cards;
    for (int i = 0; i < 5; ++i) {
        // "Размер" is already a base field and "Площадка" is the service's name, so neither may
        // turn up among the characteristics.
        Props props {{"Материал", "хлопок"}, {"Размер", "M"}, {"Площадка", "x"}};
        if (i < 3) {
            props.emplace("Страна", "Россия");
            props.emplace("Бренд", "Б");
            props.emplace("Аромат", "нет");
        }
        cards.push_back(Card("A" + std::to_string(i), "", "", props));
    }
    cards.push_back(Card("Z", "", ""));
    // "Материал" is on five cards and goes first. The other three are each on three cards, so the
    // tie is settled by name, not by the order in which they were added.
    EXPECT_EQ(AllShopFields(cards), (std::vector<std::string> {"Артикул", "Название", "Размер", "Цвет", "Штрихкод",
                                        "Материал", "Аромат", "Бренд", "Страна"}));
    // The base fields don't depend on the cards, so they are offered even when there are none.
    EXPECT_EQ(AllShopFields({}), (std::vector<std::string> {"Артикул", "Название", "Размер", "Цвет", "Штрихкод"}));
}

TEST(ShopGoods, TechnicalCharacteristicsAreNeverOffered)
{
    struct Row {
        const char* name;
        std::vector<std::string> values;
        bool technical;
    };
    // The first three are technical by name alone, whatever the letter case, since their value is
    // plain text. Otherwise the first value that isn't blank decides: "  [1,2]" counts despite its
    // leading spaces, and the paragraph after two blank values counts too, but "[1]" after "5 кг"
    // doesn't. A "<" alone is not enough, as "<5 кг" shows, and a name with only blank values
    // isn't technical.
    const Row rows[] = {
        {"RichContent", {"текст"}, true},
        {"описание JSON", {"текст"}, true},
        {"Html-описание", {"текст"}, true},
        {"Состав", {"  [1,2]"}, true},
        {"Описание", {"", "   ", "<p>текст</p>"}, true},
        {"Схема", {"{\"a\":1}"}, true},
        {"Вес", {"<5 кг"}, false},
        {"Вес", {"5 кг", "[1]"}, false},
        {"Пусто", {"", " "}, false},
        {"Описание", {"текст >", "<p>"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<IntegrationProduct> cards;
        for (const std::string& value : row.values) {
            // Each value gets a card of its own, in the listed order, because the order of the
            // cards decides which value is looked at first.
            cards.push_back(Card("A", "", "", IntegrationProduct::Characteristics {{row.name, value}}));
        }
        cards.push_back(Card("B", "", ""));
        EXPECT_EQ(Technical(cards, row.name), row.technical);
        const std::vector<std::string> offered = AllShopFields(cards);
        // The left side is true when the name is missing from the offered list, so a technical
        // name must be absent and any other one present, even "Пусто" with its blank values.
        EXPECT_EQ(std::ranges::find(offered, std::string(row.name)) == offered.end(), row.technical);
    }
}

}
}
