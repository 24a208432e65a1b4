// Cards no marketplace should send: huge and control-laden texts, a thousand characteristics,
// empty and repeated articles, many cards. The rules take them all, and the table keeps texts whole.
#include "ShopCards.h"
#include "appcore/sources/shops/ChosenGoods.h"
#include "appcore/sources/shops/GoodsTabState.h"
#include "appcore/sources/shops/ShopFields.h"
#include "appcore/sources/shops/ShopStore.h"

#include <gtest/gtest.h>

namespace Tamsel {
namespace {

using ShopCards::Card;
using ShopCards::Key;

// Every rule over the cards, as a store and the chooser run them; gives the table.
TableData RunShopRules(const std::vector<IntegrationProduct>& cards)
{
    // Each step feeds the next: the offered fields bound the default checks, and the tab starts
    // from the same products that the later rules group again from the cards.
    const std::vector<std::string> offered = AllShopFields(cards);
    const std::set<std::string> checked = DefaultShopFields(cards, offered);
    GoodsTabState tab(ShopProducts(cards), {});
    // A control character and a byte that can't occur in UTF-8: the search must take text that
    // isn't valid.
    tab.SetSearch("\x01\xff");
    tab.Settle();
    tab.Step(-1);
    for (const ShopBulkOption& option : tab.BulkOptions()) {
        tab.ApplyBulk(option.Key);
    }
    // The choice is read only after the step and the bulk options have run, so the rows below
    // reflect what those left selected.
    const ShopChoice choice = tab.Choice(SavedShopFields(offered, checked));
    const GoodsRows rows = ChosenGoods(cards, choice);
    TableData table = ShopTable(rows.Cards, choice.Fields);
    table.Validate();
    const Orvane::Core::Json record = ShopMarketRecord("ozon", cards, choice, OffsetDateTime::Smallest());
    // The record counts the products of the cards, so 100,000 cards of one article must give 1
    // here.
    EXPECT_EQ(record["products"], tab.Products().size());
    return table;
}

TEST(ShopBadCards, HugeAndControlTextsAreKeptWhole)
{
    const std::string huge(100'000, 'x');
    // The explicit length 7 keeps the zero byte and what follows it; built from the bare literal,
    // the string would end after "a".
    const std::string control = std::string("a\0b\x1f\r\n\x7f", 7) + "\xff\xfe";
    std::vector<IntegrationProduct> cards = {
        Card(huge, control, control, IntegrationProduct::Characteristics {{control, huge}, {huge, control}}, huge),
        Card(control, "", huge, std::nullopt, control),
        Card(control, "", control),
    };
    // The saved fields follow the offered order and the size isn't checked by default, so column 2
    // is the colour. This value is what the check of the first row's third cell reads.
    cards[0].Color = control;
    const TableData table = RunShopRules(cards);
    // The last two cards share an article and an empty size, so three cards make two products.
    ASSERT_EQ(table.Rows().size(), 2u);
    EXPECT_EQ(table.Rows()[0][0], huge);
    EXPECT_EQ(table.Rows()[0][1], huge);
    EXPECT_EQ(table.Rows()[0][2], control);
    // The second product's two barcodes are undecided: its row has an empty barcode.
    EXPECT_EQ(table.Rows()[1][2], "");
}

TEST(ShopBadCards, AThousandCharacteristicsAndRepeatedOrEmptyArticles)
{
    IntegrationProduct::Characteristics many;
    for (int i = 0; i < 1000; ++i) {
        // A value of "<b>" makes a characteristic technical. That is every third i from 0 to 999,
        // or 334 of them, which leaves 666 to be offered beside the five base fields.
        many.emplace("Свойство " + std::to_string(i), i % 3 == 0 ? "<b>" : "значение");
    }
    std::vector<IntegrationProduct> cards;
    for (int i = 0; i < 200; ++i) {
        // Even i gives article "A" and odd i an empty one, so 200 cards fall into two products,
        // each with all seven barcodes "0" to "6".
        cards.push_back(Card(i % 2 ? "" : "A", "", std::to_string(i % 7), many));
    }
    const std::vector<std::string> offered = AllShopFields(cards);
    EXPECT_EQ(offered.size(), 5u + 666u);
    EXPECT_EQ(ShopProducts(cards).size(), 2u);
    const TableData table = RunShopRules(cards);
    EXPECT_EQ(table.Rows().size(), 2u);
    // Four base fields and four characteristics: all 666 are on every card, but the default checks
    // stop at four.
    EXPECT_EQ(table.Columns().size(), 4u + 4u);
}

TEST(ShopBadCards, AHundredThousandCardsOfOneArticle)
{
    std::vector<IntegrationProduct> cards;
    cards.reserve(100'000);
    for (int i = 0; i < 100'000; ++i) {
        cards.push_back(Card("", "", "46" + std::to_string(i)));
    }
    const std::vector<ShopProduct> products = ShopProducts(cards);
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0].Barcodes.size(), 100'000u);
    const TableData table = RunShopRules(cards);
    ASSERT_EQ(table.Rows().size(), 1u);
    // With no characteristics the barcode is the last column. It is empty because none of the
    // 100,000 was chosen.
    EXPECT_EQ(table.Rows()[0].back(), "");
}

}
}
