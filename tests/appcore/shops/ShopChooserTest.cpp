// The chooser's rules: the fields checked at first, the fields saved, its message line and save
// button, and the goods tab's caption.
#include "ShopCards.h"
#include "appcore/sources/shops/ChooserCheck.h"
#include "appcore/sources/shops/GoodsTabState.h"
#include "appcore/sources/shops/ShopFields.h"
#include "appcore/sources/shops/ShopTexts.h"

#include <gtest/gtest.h>

namespace Tamsel {
namespace {

using ShopCards::Card;
using ShopCards::Key;

// Ten cards; the characteristic "на N" is on the first N of them, with a value of spaces on one.
std::vector<IntegrationProduct> TenCards(const std::vector<int>& presences)
{
    std::vector<IntegrationProduct> cards;
    for (int i = 0; i < 10; ++i) {
        IntegrationProduct::Characteristics props;
        for (const int present : presences) {
            if (i < present) {
                // The first card has the name with a blank value. It still counts as a card with
                // the characteristic: "на 5" reaches half of ten only if card 0 is included.
                props.emplace("на " + std::to_string(present), i == 0 ? " " : "да");
            }
        }
        cards.push_back(Card("A" + std::to_string(i), "", "", props));
    }
    return cards;
}

TEST(ShopChooser, DefaultFieldsAreFourBaseOnesAndUpToFourCharacteristicsOnHalfTheCards)
{
    // The size is offered as a base field but is not among those checked at first.
    const std::set<std::string> base = {"Артикул", "Название", "Штрихкод", "Цвет"};
    struct Row {
        const char* name;
        std::vector<int> presences;
        std::vector<std::string> characteristics;
    };
    // Exactly half is enough, so 5 of 10 passes and 4 of 10 doesn't. When six qualify, the four on
    // the most cards win, and "на 6" and "на 5" are left out.
    const Row rows[] = {
        {"5 of 10 checked, 4 of 10 not", {5, 4}, {"на 5"}},
        {"at most four", {10, 9, 8, 7, 6, 5}, {"на 10", "на 9", "на 8", "на 7"}},
        {"none on half", {4, 1}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<IntegrationProduct> cards = TenCards(row.presences);
        // The base fields are expected in every row, even where no characteristic qualifies.
        std::set<std::string> expected = base;
        expected.insert(row.characteristics.begin(), row.characteristics.end());
        EXPECT_EQ(DefaultShopFields(cards, AllShopFields(cards)), expected);
    }
}

TEST(ShopChooser, AnEarlierChoiceWithFieldsIsCheckedAsItWasEvenWhereNoLongerOffered)
{
    const std::vector<IntegrationProduct> cards = TenCards({10});
    const std::vector<std::string> offered = AllShopFields(cards);
    // One name is offered but not checked by default, the other is not offered at all. Getting
    // exactly these two back shows that an earlier choice is neither filtered nor topped up with
    // defaults.
    const ShopChoice earlier {.Fields = {"Размер", "Исчезло"}, .Off = {}, .Barcodes = {}, .OldKeys = false};
    EXPECT_EQ(InitialShopFields(cards, offered, earlier), (std::set<std::string> {"Размер", "Исчезло"}));
    // An earlier choice with an empty field list counts as no choice, so the defaults apply just
    // as they do for nullopt below.
    const ShopChoice noFields {.Fields = {}, .Off = {}, .Barcodes = {}, .OldKeys = false};
    EXPECT_EQ(InitialShopFields(cards, offered, noFields), DefaultShopFields(cards, offered));
    EXPECT_EQ(InitialShopFields(cards, offered, std::nullopt), DefaultShopFields(cards, offered));
}

TEST(ShopChooser, SavedFieldsComeInOfferedOrderWithoutNamesNoLongerOffered)
{
    const std::vector<std::string> offered = {"Артикул", "Название", "Размер", "Цвет", "Штрихкод", "Вес"};
    // The checked names are a sorted set, in which "Вес" precedes "Штрихкод". The result has them
    // the other way round because it walks the offered list, and that walk also drops "Исчезло".
    EXPECT_EQ(SavedShopFields(offered, {"Вес", "Штрихкод", "Артикул", "Исчезло"}),
        (std::vector<std::string> {"Артикул", "Штрихкод", "Вес"}));
    EXPECT_TRUE(SavedShopFields(offered, {"Исчезло"}).empty());
}

TEST(ShopChooser, TheMessageLineAndTheSaveButtonFollowTheChoice)
{
    const std::vector<std::string> offered = {"Артикул", "Название", "Размер", "Цвет", "Штрихкод", "Вес"};
    struct Row {
        const char* name;
        std::set<std::string> checked;
        ChooserState state;
        ChooserVerdict verdict;
    };
    // A verdict is the message and whether saving is allowed. An empty message doesn't imply that
    // saving is allowed: with no field checked the button is off and the line stays blank. The
    // blocking messages take the place of the used-column warning, as the rows with "Вес" in use
    // show. The warning alone leaves saving allowed; it skips "Артикул", which is checked, and
    // "Чужое", which isn't offered, and it doesn't follow the offered order, where "Цвет" would
    // come first.
    const Row rows[] = {
        {"nothing to say", {"Артикул"}, {.Selected = 3, .Undecided = 0, .Used = {}}, {"", true}},
        {"no field checked", {}, {.Selected = 3, .Undecided = 0, .Used = {}}, {"", false}},
        {"no good selected", {"Артикул"}, {.Selected = 0, .Undecided = 0, .Used = {"Вес"}},
            {"Выберите хотя бы один товар", false}},
        {"one undecided", {"Артикул"}, {.Selected = 3, .Undecided = 1, .Used = {}},
            {"Осталось выбрать штрихкод для 1 товара.", false}},
        {"five undecided", {"Артикул"}, {.Selected = 9, .Undecided = 5, .Used = {"Вес"}},
            {"Осталось выбрать штрихкод для 5 товаров.", false}},
        {"used columns unchecked warn", {"Артикул"}, {.Selected = 3, .Undecided = 0, .Used = {"Вес", "Артикул", "Цвет", "Чужое"}},
            {"Поле используется на этикетке: «Вес», «Цвет»", true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckChooser(row.state, offered, row.checked), row.verdict);
    }
}

TEST(ShopChooser, SwitchingOneOfTenOffCountsNineOfTen)
{
    std::vector<IntegrationProduct> cards;
    for (int i = 0; i < 10; ++i) {
        cards.push_back(Card("A" + std::to_string(i), "", ""));
    }
    // With no earlier choice every product starts switched on, hence 10 of 10 before the toggle.
    GoodsTabState tab(ShopProducts(cards), {});
    EXPECT_EQ(ShopTexts::GoodsCaption(static_cast<std::int64_t>(tab.SelectedCount()), 10), "Товары · 10 из 10");
    // The tab is addressed by product key, not by position, so the empty size has to be part of
    // the key.
    tab.Toggle(Key("A3", ""));
    EXPECT_EQ(ShopTexts::GoodsCaption(static_cast<std::int64_t>(tab.SelectedCount()), 10), "Товары · 9 из 10");
    EXPECT_EQ(ShopTexts::SelectedOf(9, 10), "Выбрано 9 из 10");
}

TEST(ShopChooser, GoodsWordAgreesWithTheCount)
{
    // The word stands after "из" or "для", so 2 takes "товаров" like 5. The singular form goes
    // with counts ending in 1 except those ending in 11: 21 and 101 give "товара", 11 and 111 give
    // "товаров".
    const std::pair<std::int64_t, const char*> rows[] = {
        {0, "товаров"}, {1, "товара"}, {2, "товаров"}, {5, "товаров"}, {11, "товаров"}, {21, "товара"}, {101, "товара"},
        {111, "товаров"},
    };
    for (const auto& [count, word] : rows) {
        SCOPED_TRACE(count);
        EXPECT_EQ(ShopTexts::GoodsWord(count), word);
    }
    // The caller passes only the count and the title; the noun form for 2 comes from the same
    // agreement rule.
    EXPECT_EQ(ShopTexts::BarcodesToChoose(2, "Ozon"), "Выберите штрихкод для 2 товаров в окне «Товары и характеристики — Ozon».");
}

}
}
