// The goods tab's rules: bulk barcode options and their application, the undecided products and
// the navigation over them, the search, and what the tab's choice holds.
#include "ShopCards.h"
#include "appcore/sources/shops/GoodsTabState.h"
#include "appcore/sources/shops/ShopBulk.h"

#include <gtest/gtest.h>

namespace Tamsel {
namespace {

using ShopCards::Card;
using ShopCards::Key;

// One product per entry, carrying the entry's barcodes.
std::vector<ShopProduct> ProductsOf(const std::vector<std::pair<std::string, std::vector<std::string>>>& entries)
{
    // The shop's cards are flat, one barcode each. Cards with the same article are joined by
    // ShopProducts into one product, which is how an entry gets several barcodes.
    std::vector<IntegrationProduct> cards;
    for (const auto& [article, barcodes] : entries) {
        // Without this a product with no barcodes would produce no card and vanish from the list.
        if (barcodes.empty()) {
            cards.push_back(Card(article, "", "", std::nullopt, "Название " + article));
        }
        for (const std::string& barcode : barcodes) {
            cards.push_back(Card(article, "", barcode, std::nullopt, "Название " + article));
        }
    }
    return ShopProducts(cards);
}

TEST(ShopBulk, OptionsComeFromProductsWithSeveralBarcodesInTheirOrder)
{
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::vector<std::string>>> products;
        std::vector<ShopBulkOption> options;
    };
    // Only products with at least two barcodes count, since the others leave nothing to choose. In
    // the first row 4600001 gives both the digits option and nn46, and OZN123 gives ozn. In the
    // third, 460 and 46 share the one option nn46, while 9x1 and the lone 2 do not have two
    // leading digits and give no prefix. The options come as ozn, digits, then the prefixes in
    // order.
    const Row rows[] = {
        {"46 and OZN", {{"A", {"4600001", "OZN123"}}},
            {{"ozn", "Начинается с OZN"}, {"digits", "Начинается с цифр"}, {"nn46", "Начинается с 46"}}},
        {"no product with two barcodes", {{"A", {"4600001"}}, {"B", {"OZN1"}}, {"C", {}}}, {}},
        {"prefixes in ordinal order, a digit then a letter gives no prefix", {{"A", {"9x1", "460", "20"}}, {"B", {"46", "2"}}},
            {{"digits", "Начинается с цифр"}, {"nn20", "Начинается с 20"}, {"nn46", "Начинается с 46"}}},
        {"OZN by its case", {{"A", {"ozn1", "OZ"}}}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ShopBulkOptions(ProductsOf(row.products)), row.options);
    }
}

TEST(ShopBulk, AMatchFollowsTheOptionsKey)
{
    struct Row {
        const char* barcode;
        const char* option;
        bool match;
    };
    // Digits are ASCII only, so the Arabic-Indic ones do not match. What follows "nn" is the
    // prefix to look for, so a bare "nn" has an empty prefix and matches anything, while an option
    // without "nn" that is not one of the two words matches nothing.
    const Row rows[] = {
        {"OZN1", "ozn", true}, {"OZN", "ozn", true}, {"OZ", "ozn", false}, {"ozn1", "ozn", false},
        {"4", "digits", true}, {"", "digits", false}, {"x4", "digits", false}, {"٤٦", "digits", false},
        {"4601", "nn46", true}, {"4", "nn46", false}, {"2046", "nn46", false}, {"anything", "nn", true},
        {"4601", "46", false}, {"4601", "", false}, {"4601", "n46", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.barcode) + " / " + row.option);
        EXPECT_EQ(ShopBulkMatch(row.barcode, row.option), row.match);
    }
}

TEST(ShopBulk, AProductGetsTheOneBarcodeThatMatchesAndStaysUndecidedOtherwise)
{
    // For nn46, one46 and three each have exactly one match. Two matches in two46 and no match in
    // none leave both undecided, chosen keeps its earlier barcode though another would match, and
    // single has nothing to decide.
    const std::vector<ShopProduct> products = ProductsOf({
        {"one46", {"2000001", "4600001"}},
        {"two46", {"4600001", "4600002"}},
        {"three", {"2000001", "4600003", "OZN1"}},
        {"none", {"2000001", "2000002"}},
        {"chosen", {"2000001", "4600004"}},
        {"single", {"4600005"}},
    });
    std::map<std::string, std::string> barcodes = {{Key("chosen", ""), "2000001"}};
    // Returns how many products this call decided, so the choice that was already there is not
    // counted.
    EXPECT_EQ(ApplyShopBulk(products, barcodes, "nn46"), 2u);
    EXPECT_EQ(barcodes, (std::map<std::string, std::string> {
                            {Key("one46", ""), "4600001"}, {Key("three", ""), "4600003"}, {Key("chosen", ""), "2000001"}}));
    // An unknown option matches no barcode, so the products still undecided stay that way.
    EXPECT_EQ(ApplyShopBulk(products, barcodes, "unknown"), 0u);
}

TEST(GoodsTab, ABulkChoiceDecidesSwitchedOffGoodsToo)
{
    // B starts switched off, so it is not listed as needing a choice, yet the bulk choice below
    // counts it.
    GoodsTabState tab(ProductsOf({{"A", {"4601", "2001"}}, {"B", {"4602", "2002"}}}), ShopChoice {.Fields = {}, .Off = {Key("B", "")}, .Barcodes = {}, .OldKeys = false});
    EXPECT_EQ(tab.Needing(), (std::vector<std::string> {Key("A", "")}));
    tab.Settle();
    EXPECT_EQ(tab.ApplyBulk("nn46"), 2u);
    // The bulk choice leaves nothing undecided and clears the current product without another
    // Settle.
    EXPECT_EQ(tab.Current(), std::nullopt);
    // Switched on again, B does not ask for a choice, because the bulk choice has already given it
    // 4602.
    tab.Toggle(Key("B", ""));
    EXPECT_TRUE(tab.Needing().empty());
    EXPECT_EQ(tab.Choice({"Артикул"}).Barcodes.at(Key("B", "")), "4602");
}

TEST(GoodsTab, NavigationWrapsBothWaysOverUndecidedGoods)
{
    // B has a single barcode and needs no decision, so navigation runs over A, C and D only and
    // the total is 3.
    const std::vector<ShopProduct> products = ProductsOf({
        {"A", {"1", "2"}}, {"B", {"3"}}, {"C", {"4", "5"}}, {"D", {"6", "7"}},
    });
    const std::string a = Key("A", "");
    const std::string c = Key("C", "");
    const std::string d = Key("D", "");
    struct Row {
        const char* name;
        std::optional<std::string> current;
        int direction;
        std::string target;
        std::string position;
    };
    const Row rows[] = {
        {"next from the first", a, +1, c, "2 из 3"},
        {"previous from the first goes to the last", a, -1, d, "3 из 3"},
        {"next from the last goes to the first", d, +1, a, "1 из 3"},
        {"no current, next takes the first", std::nullopt, +1, a, "1 из 3"},
        {"no current, previous takes the last", std::nullopt, -1, d, "3 из 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GoodsTabState tab(products, {});
        // A new state has no current product until Settle or Step is called, and the position then
        // reads as the first.
        EXPECT_EQ(tab.Position(), "1 из 3");
        if (row.current) {
            tab.Settle();
            // The steps go round the undecided goods, so the loop ends only if the row names one
            // of them.
            while (tab.Current() != row.current) {
                tab.Step(+1);
            }
        }
        // Step returns whether it had to clear the search, not whether it moved. With no search
        // set it gives false.
        EXPECT_FALSE(tab.Step(row.direction));
        EXPECT_EQ(tab.Current(), row.target);
        EXPECT_EQ(tab.Position(), row.position);
    }
}

TEST(GoodsTab, DecidingOrSwitchingOffMovesCurrentToTheFirstRemainingUndecided)
{
    GoodsTabState tab(ProductsOf({{"A", {"1", "2"}}, {"B", {"3", "4"}}, {"C", {"5", "6"}}}), {});
    tab.Settle();
    tab.Step(+1);
    ASSERT_EQ(tab.Current(), Key("B", ""));
    tab.Pick(Key("B", ""), "4");
    tab.Settle();
    // With B decided, the current product is the first undecided one from the start of the list,
    // A, and not C, which comes after B.
    EXPECT_EQ(tab.Current(), Key("A", ""));
    tab.Toggle(Key("A", ""));
    tab.Settle();
    EXPECT_EQ(tab.Current(), Key("C", ""));
    tab.Toggle(Key("C", ""));
    tab.Settle();
    EXPECT_EQ(tab.Current(), std::nullopt);
    EXPECT_TRUE(tab.Needing().empty());
    // With nothing undecided the position still starts from 1, and a step finds no target.
    EXPECT_EQ(tab.Position(), "1 из 0");
    EXPECT_FALSE(tab.Step(+1));
}

TEST(GoodsTab, AStepToAProductHiddenByTheSearchClearsTheSearch)
{
    GoodsTabState tab(ProductsOf({{"Кружка", {"1", "2"}}, {"Ложка", {"3", "4"}}, {"Нож", {}}}), {});
    // The search ignores letter case and the spaces around the text, so this finds Кружка.
    tab.SetSearch("  КРУЖ ");
    EXPECT_EQ(tab.ShownIndexes(), (std::vector<std::size_t> {0}));
    tab.Settle();
    // Ложка is the next undecided product but the search hides it, so the step clears the search
    // and reports that with true.
    EXPECT_TRUE(tab.Step(+1));
    EXPECT_EQ(tab.Current(), Key("Ложка", ""));
    EXPECT_EQ(tab.Search(), "");
    EXPECT_EQ(tab.ShownIndexes().size(), 3u);
    // The text is matched against the product's name as well: the article alone is only Нож.
    tab.SetSearch("название нож");
    EXPECT_EQ(tab.ShownIndexes(), (std::vector<std::size_t> {2}));
}

TEST(GoodsTab, SelectNoneSwitchesOffHiddenGoodsAndSelectAllSwitchesThemOn)
{
    GoodsTabState tab(ProductsOf({{"A", {}}, {"B", {}}, {"C", {}}}), {});
    tab.SetSearch("A");
    // The search shows only A, yet all three are switched off. The search narrows what is seen,
    // not what these two commands act on.
    tab.SelectNone();
    EXPECT_EQ(tab.SelectedCount(), 0u);
    EXPECT_EQ(tab.Choice({}).Off.size(), 3u);
    tab.SelectAll();
    EXPECT_EQ(tab.SelectedCount(), 3u);
    EXPECT_TRUE(tab.Choice({}).Off.empty());
}

TEST(GoodsTab, TheStartingChoiceIsCopiedNotChanged)
{
    const ShopChoice start {.Fields = {"Артикул"}, .Off = {Key("A", "")}, .Barcodes = {}, .OldKeys = false};
    GoodsTabState tab(ProductsOf({{"A", {}}, {"B", {"1", "2"}}}), start);
    // One change to each kind of stored choice: A is switched on again and B gets a barcode. Both
    // must stay inside the tab's own copy.
    tab.Toggle(Key("A", ""));
    tab.Pick(Key("B", ""), "2");
    EXPECT_EQ(start.Off.size(), 1u);
    EXPECT_TRUE(start.Barcodes.empty());
    // The fields are those passed to this call, so the starting ones do not carry over, while the
    // switched-off goods and barcodes come from the tab's state.
    const ShopChoice choice = tab.Choice({"Название"});
    EXPECT_EQ(choice, (ShopChoice {.Fields = {"Название"}, .Off = {}, .Barcodes = {{Key("B", ""), "2"}}, .OldKeys = false}));
}

}
}
