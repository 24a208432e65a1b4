// A shop's goods in the main window over a marketplace stand-in, driven with real clicks: the
// chooser's default fields, characteristics ticked and goods switched off, barcodes chosen in bulk
// and from a row's menu, the warning bar's arrows wrapping, the connected table; a refresh that
// announces new goods without a barcode, a shop renamed that keeps its name, the load's failures,
// the cabinet pick, and a connect whose record could not be saved claiming no success.
#include "../datapanel/DataPanelFixture.h"

#include "appcore/integrations/IntegrationSecrets.h"
#include "appcore/sources/shops/GoodsValue.h"
#include "sources/ChoiceMark.h"
#include "sources/LabelSources.h"
#include "sources/shops/ChooseShopFields.h"
#include "sources/shops/ShopSources.h"
#include "support/FakeMarketplace.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/dialogs/formkit/WindowKit.h"

#include <filesystem>

namespace {

using Tamsel::IntegrationProduct;

// One card stands for one barcode, so a product with several barcodes is several cards that share
// the article and size.
IntegrationProduct Card(const std::string& article, const std::string& title, const std::string& size, const std::string& barcode,
    IntegrationProduct::Characteristics properties)
{
    return {.Service = "Ozon", .Article = article, .Title = title, .Size = size, .Color = "", .Barcode = barcode,
        .Properties = std::move(properties)};
}

// Four products: one barcode; a barcode beginning with 46 and one with 20; a blank size taken from
// the characteristic "Размер" with two barcodes beginning with 46; no barcode at all.
std::vector<IntegrationProduct> ShopCards()
{
    // The six cards become rows p.0 to p.3 of the goods list, in this order, and the tests address
    // products by those numbers. "Состав" is on all six cards and "Страна" on one, which sets
    // their order among the offered fields.
    return {
        Card("A-1", "Футболка", "S", "4600000000011", {{"Состав", "хлопок"}, {"Страна", "Россия"}}),
        Card("A-2", "Шорты", "M", "4600000000028", {{"Состав", "лён"}}),
        Card("A-2", "Шорты", "M", "2000000000027", {{"Состав", "лён"}}),
        Card("A-3", "Кепка", " ", "4600000000035", {{"Состав", "хлопок"}, {"Размер", "L"}}),
        Card("A-3", "Кепка", " ", "4600000000042", {{"Состав", "хлопок"}, {"Размер", "L"}}),
        Card("A-4", "Носки", "XL", "", {{"Состав", "шерсть"}, {"rich_content_json", "{\"a\":1}"}}),
    };
}

// Drives the shop chooser in a real shell over a fake connector whose cards and answers the tests
// change between loads. Lookups wait for windows and rows to appear, clicks go through the mouse,
// and a connect runs as a held coroutine while the test works in its window.
class ShopGoodsTest : public DataPanelFixture {
protected:
    void SetUp() override
    {
        DataPanelFixture::SetUp();
        shell_ = Shell();
        AddLabel(*shell_, BoundLabel());
        // The connector is kept so that a test can alter the shop's cards later; the next load
        // sees the change.
        ozon_ = market_.Connect("ozon", "", "Ozon", "Ozon");
        ozon_->cards = ShopCards();
        // The keys are stored under the connection's id, "ozon", which is where the load looks for
        // them; without them it fails with the missing key text.
        Tamsel::IntegrationSecrets::Save("ozon", Tamsel::IntegrationKeys(Tamsel::IntegrationKeys::Values {{"Api-Key", "secret"}, {"Client-Id", "1"}}));
        shell_->Sources().ConnectMarketplace(&market_);
    }
    void TearDown() override
    {
        // The shell was given a plain pointer to market_, so it is detached while both still
        // exist. The saved keys live outside the fixture and are deleted by hand, or they would
        // reach the next test; "ozon~2" is saved by just one test and removed here for all.
        shell_->Sources().ConnectMarketplace(nullptr);
        Tamsel::IntegrationSecrets::Delete("ozon");
        Tamsel::IntegrationSecrets::Delete("ozon~2");
        shell_.reset();
        DataPanelFixture::TearDown();
    }

    Tamsel::ShopSources& Shops() { return shell_->Data().Shops(); }
    QWidget* Chooser() { return WaitForWindow(*shell_, Tamsel::ChooseShopFields::WindowId); }
    // Does not wait, unlike Chooser(). A closed chooser and an empty text both read as an empty
    // string, so tests make sure the window is open first.
    QString ChooserText(const std::string& id)
    {
        QWidget* chooser = shell_->Context().VisibleWindow(Tamsel::ChooseShopFields::WindowId);
        return chooser == nullptr ? QString() : DialogTestSupport::DialogFixture::Text(*chooser, id);
    }
    // Gives null while the chooser is not visible, which lets Pick poll it until the button
    // appears.
    Tamsel::UButton* ChooserButton(const std::string& id)
    {
        QWidget* chooser = shell_->Context().VisibleWindow(Tamsel::ChooseShopFields::WindowId);
        return chooser == nullptr ? nullptr : DialogTestSupport::DialogFixture::Button(*chooser, id);
    }
    // A list row of the chooser once it is made (the lists make only the rows in view).
    Tamsel::HoverRow* ChooserRow(const std::string& name)
    {
        Tamsel::HoverRow* row = nullptr;
        // Finds both the window and the row anew on every poll, because a row may not exist yet
        // when the waiting begins.
        const bool shown = QTest::qWaitFor([&] {
            QWidget* chooser = shell_->Context().VisibleWindow(Tamsel::ChooseShopFields::WindowId);
            row = chooser == nullptr ? nullptr : dynamic_cast<Tamsel::HoverRow*>(chooser->findChild<QWidget*>(QString::fromStdString(name)));
            return row != nullptr && row->isVisible();
        }, 30000);
        return shown ? row : nullptr;
    }
    // Has three outcomes: ticked, not ticked, and no value when the row or its mark was not found.
    // A missing row therefore fails a comparison with false instead of passing as unticked.
    std::optional<bool> Checked(const std::string& row)
    {
        Tamsel::HoverRow* shown = ChooserRow(row);
        const auto* mark = shown == nullptr ? nullptr : Descendant<Tamsel::ChoiceMark>(*shown);
        return mark == nullptr ? std::nullopt : std::optional<bool>(mark->Checked());
    }
    // A failed assertion ends this helper and not the test that called it, so the test carries on
    // with its next step; the trace names the row.
    void ClickRow(const std::string& row)
    {
        SCOPED_TRACE(row);
        Tamsel::HoverRow* shown = ChooserRow(row);
        ASSERT_NE(shown, nullptr);
        Click(shown);
    }
    void ClickButton(const std::string& id)
    {
        SCOPED_TRACE(id);
        Tamsel::UButton* button = ChooserButton(id);
        ASSERT_NE(button, nullptr);
        // A button just created can have no width yet, and a click aimed at its middle would have
        // nothing to hit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible() && button->width() > 0; }, 30000));
        Click(button);
        Settle();
    }
    // Picks from the menu of a chooser's button, waiting out the button's last menu.
    void Pick(const std::string& id, const QString& caption)
    {
        SCOPED_TRACE(id);
        QTest::qWait(300);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ChooserButton(id) != nullptr && ChooserButton(id)->isVisible(); }, 30000));
        Tamsel::UButton* button = ChooserButton(id);
        Click(button);
        QMenu* menu = nullptr;
        // The menu is a child of the button and is made by the click, so it is searched for
        // repeatedly and used once visible.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = button->findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 30000));
        for (QAction* action : menu->actions()) {
            if (action->text() == caption) {
                // Clicks the item's rectangle inside the menu rather than triggering the action,
                // so the choice takes the path of a real click.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                Settle();
                return;
            }
        }
        FAIL() << "no item " << caption.toStdString();
    }
    // A connect started, its id kept by a coroutine that awaits it from the start.
    struct Started {
        // The outer optional says whether the connect has finished, the inner one what it gave: an
        // id, or nothing when cancelled. It is shared because the coroutine writes to it while the
        // test holds and moves the struct.
        std::shared_ptr<std::optional<std::optional<std::string>>> id = std::make_shared<std::optional<std::optional<std::string>>>();
        QCoro::Task<> keeping;
    };
    // Both parameters are taken by value, so they live in the coroutine's frame for as long as it
    // is suspended.
    static QCoro::Task<> Keep(QCoro::Task<std::optional<std::string>> task, std::shared_ptr<std::optional<std::optional<std::string>>> id)
    {
        std::optional<std::string> result = co_await std::move(task);
        *id = std::move(result);
    }
    static Started Start(QCoro::Task<std::optional<std::string>> task)
    {
        Started started;
        started.keeping = Keep(std::move(task), started.id);
        return started;
    }
    // Waits for the started connect to finish and gives its id.
    std::optional<std::string> Finish(Started& started)
    {
        // Spins the event loop until the outer optional is filled. On a timeout the failure is
        // recorded and the result is empty, the same value a cancelled connect gives.
        EXPECT_TRUE(QTest::qWaitFor([&] { return started.id->has_value(); }, 30000));
        return started.id->value_or(std::nullopt);
    }
    // Reads the table back from the library through its record, so the checks see what was stored
    // and not what the chooser held.
    Tamsel::TableData Stored(const std::string& id)
    {
        const std::optional<Json> item = shell_->Sources().LibraryItem(id);
        EXPECT_TRUE(item.has_value()) << id;
        return shell_->Data().Library().Read(*item);
    }
    static std::vector<std::string> Column(const Tamsel::TableData& table, const std::string& name)
    {
        const auto& columns = table.Columns();
        // An unknown name gives a position one past the last column, and at() then throws instead
        // of returning a neighbouring cell. A table without rows gives an empty list.
        const auto at = std::find(columns.begin(), columns.end(), name) - columns.begin();
        std::vector<std::string> cells;
        for (const auto& row : table.Rows()) {
            cells.push_back(row.at(static_cast<std::size_t>(at)));
        }
        return cells;
    }
    QString Message() { return shell_->Data().Status().Message(); }

    // Connects "ozon" through the chooser as the user does with the defaults and the barcodes
    // decided, A-4 left out; the stored id.
    std::string Connected()
    {
        // All goods start out chosen, so the click on p.3 switches A-4 off. The bulk choice
        // settles A-2, which has a single barcode beginning with 46; A-3 has two such barcodes and
        // needs its own pick. Saving becomes possible only after that.
        Started connecting = Start(Shops().ConnectShop(std::nullopt, "ozon", true));
        EXPECT_NE(Chooser(), nullptr);
        ClickButton("data-shop.fields.tabs.goods");
        ClickRow("data-shop.goods.p.3");
        Pick("data-shop.goods.bulk", QStringLiteral("Начинается с 46"));
        Pick("data-shop.goods.p.2.barcode", QStringLiteral("4600000000042"));
        ClickButton("data-shop.fields.save");
        // A connect that gave no id is returned as an empty string, which callers check before
        // using it.
        return Finish(connecting).value_or("");
    }

    TestSupport::FakeMarketplace market_;
    std::shared_ptr<TestSupport::FakeConnector> ozon_;
    std::unique_ptr<TamselShell> shell_;
};

TEST_F(ShopGoodsTest, TheChooserOpensWithTheDefaultsAndConnectsTheChosenGoodsAsATable)
{
    Started connecting = Start(Shops().ConnectShop(std::nullopt, "ozon", true));
    QWidget* chooser = Chooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Товары и характеристики — Ozon"));
    // The caption differs by mode: a new shop is connected here, while an existing one opens with
    // "Сохранить".
    EXPECT_EQ(ChooserButton("data-shop.fields.save")->Ziver(), QStringLiteral("Подключить"));
    // Offered: the five base fields, then "Состав" (6 cards) and "Страна" (1); the technical one never.
    EXPECT_EQ(ChooserText("data-shop.fields.count"), QStringLiteral("Выбрано 5 из 7"));
    // The position in this list is the number in the row's name, so "Страна" is f.6. Five of the
    // seven are ticked, which is the count shown above them.
    const std::vector<std::pair<std::string, bool>> defaults {{"Артикул", true}, {"Название", true}, {"Размер", false},
        {"Цвет", true}, {"Штрихкод", true}, {"Состав", true}, {"Страна", false}};
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        SCOPED_TRACE(defaults[i].first);
        EXPECT_EQ(ChooserRow("data-shop.fields.f." + std::to_string(i))->accessibleName().toStdString(), defaults[i].first);
        EXPECT_EQ(Checked("data-shop.fields.f." + std::to_string(i)), defaults[i].second);
    }
    ClickRow("data-shop.fields.f.6");
    EXPECT_EQ(Checked("data-shop.fields.f.6"), true);
    EXPECT_EQ(ChooserText("data-shop.fields.count"), QStringLiteral("Выбрано 6 из 7"));
    // The two products are A-2 and A-3, with two barcodes each. A-4 has no barcode, so there is
    // nothing to choose for it and it is not counted.
    EXPECT_EQ(ChooserText("data-shop.fields.message"), QStringLiteral("Осталось выбрать штрихкод для 2 товаров."));
    EXPECT_FALSE(ChooserButton("data-shop.fields.save")->isEnabled());

    ClickButton("data-shop.fields.tabs.goods");
    EXPECT_EQ(ChooserButton("data-shop.fields.tabs.goods")->Ziver(), QStringLiteral("Товары · 4 из 4"));
    // The arrows wrap both ways over the two undecided products.
    const std::vector<std::pair<std::string, QString>> steps {{"", "1 из 2"}, {"next", "2 из 2"}, {"next", "1 из 2"},
        {"previous", "2 из 2"}};
    for (const auto& [arrow, position] : steps) {
        SCOPED_TRACE(arrow);
        if (!arrow.empty()) {
            ClickButton("data-shop.goods.nav." + arrow);
        }
        EXPECT_EQ(ChooserText("data-shop.goods.position"), position);
    }
    ClickRow("data-shop.goods.p.3");
    EXPECT_EQ(Checked("data-shop.goods.p.3"), false);
    // The tab's caption changes some time after the row is clicked, so it is waited for before the
    // other count is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ChooserButton("data-shop.fields.tabs.goods")->Ziver() == QStringLiteral("Товары · 3 из 4"); }, 30000));
    EXPECT_EQ(ChooserText("data-shop.goods.count"), QStringLiteral("Выбрано 3 из 4"));

    // Of A-2's 46… and 20… the 46 one; A-3's two 46… stay undecided.
    Pick("data-shop.goods.bulk", QStringLiteral("Начинается с 46"));
    EXPECT_EQ(ChooserButton("data-shop.goods.bulk")->Ziver(), QStringLiteral("Начинается с 46"));
    // A-2 is row p.1, and of its two barcodes the bulk rule took 4600000000028. With A-3 alone
    // left, the message falls from 2 to 1 and the position becomes 1 of 1.
    EXPECT_EQ(ChooserButton("data-shop.goods.p.1.barcode")->Ziver(), QStringLiteral("4600000000028"));
    EXPECT_EQ(ChooserText("data-shop.fields.message"), QStringLiteral("Осталось выбрать штрихкод для 1 товара."));
    EXPECT_EQ(ChooserText("data-shop.goods.position"), QStringLiteral("1 из 1"));
    Pick("data-shop.goods.p.2.barcode", QStringLiteral("4600000000042"));
    QWidget* warning = Chooser()->findChild<QWidget*>(QStringLiteral("data-shop.goods.warning"));
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !warning->isVisible(); }, 30000)) << "no undecided product left";
    EXPECT_EQ(ChooserText("data-shop.fields.message"), QString());
    ASSERT_TRUE(ChooserButton("data-shop.fields.save")->isEnabled());
    ClickButton("data-shop.fields.save");

    const std::optional<std::string> id = Finish(connecting);
    ASSERT_TRUE(id.has_value());
    const Tamsel::TableData table = Stored(*id);
    // "Размер" stayed unticked and is absent, while "Страна" was ticked by hand and comes last, in
    // the order of the chooser's list.
    EXPECT_EQ(table.Columns(), (std::vector<std::string> {"Артикул", "Название", "Цвет", "Штрихкод", "Состав", "Страна"}));
    EXPECT_EQ(Column(table, "Артикул"), (std::vector<std::string> {"A-1", "A-2", "A-3"}));
    EXPECT_EQ(Column(table, "Штрихкод"), (std::vector<std::string> {"4600000000011", "4600000000028", "4600000000042"}));
    // The characteristic is on A-1's card alone; the other products get an empty cell, so every
    // row keeps the same width.
    EXPECT_EQ(Column(table, "Страна"), (std::vector<std::string> {"Россия", "", ""}));
    // A shop has no file behind it, so its record carries this fixed word where a file's table has
    // its path.
    EXPECT_EQ(shell_->Sources().LibraryItem(*id)->value("sourcePath", std::string()), "integrations");
    EXPECT_EQ(Message(), QStringLiteral("Ozon: товары загружены и выбраны для этикетки"));
    ASSERT_NE(ozon_->lastKeys, std::nullopt);
    EXPECT_EQ((*ozon_->lastKeys)["Api-Key"], "secret") << "the keys saved for the connection";
}

// The same cabinet connected again, once the library holds data sets: its data set is updated in
// place, not doubled.
TEST_F(ShopGoodsTest, TheSameCabinetConnectedAgainUpdatesItsDataSet)
{
    const std::string first = Connected();
    ASSERT_FALSE(first.empty());
    // Counted after the first connect, so an unchanged count later means that the second one added
    // no record.
    const std::size_t items = shell_->Sources().LibraryItems()->size();
    // Repeats the same clicks on a fresh chooser. For the click on A-4 to leave it out again, it
    // has to open ticked, so a new connect starts from the defaults and not from the previous
    // choice.
    const std::string again = Connected();
    EXPECT_EQ(again, first);
    EXPECT_EQ(shell_->Sources().LibraryItems()->size(), items);
    EXPECT_EQ(Column(Stored(again), "Артикул"), (std::vector<std::string> {"A-1", "A-2", "A-3"}));
}

TEST_F(ShopGoodsTest, ARefreshBringsNewGoodsAnnouncesTheirBarcodesAndKeepsTheShopsName)
{
    const std::string id = Connected();
    ASSERT_FALSE(id.empty());
    // Attaches the data set to the label, because the test needs its source row in the panel to
    // reach the rename menu.
    shell_->Sources().SetZiverSources(LabelId(*shell_), id, {}, {});
    shell_->Data().Changed();
    Settle();

    // Renamed from the source row's menu, blanks around the name dropped.
    Tamsel::UButton* more = DialogTestSupport::DialogFixture::Button(*shell_, "editor.left.data.source.more." + Tamsel::WindowKit::Short(id));
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isEnabled());
    QTest::qWait(300);
    Click(more);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = more->findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 30000));
    QAction* rename = menu->findChild<QAction*>(QStringLiteral("editor.left.data.source.menu.rename"));
    ASSERT_NE(rename, nullptr);
    ASSERT_TRUE(rename->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rename).center());
    QWidget* asking = WaitForWindow(*shell_, "data-source-rename");
    ASSERT_NE(asking, nullptr);
    Retype(*asking, "data-source-rename.value", QStringLiteral("  Мой магазин  "));
    ClickAndWaitClosed(*shell_, *asking, "data-source-rename.save", "data-source-rename");
    // The name is stored after the dialog has closed, so closing alone does not prove the rename
    // is done; the trimmed name is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell_->Sources().OwnShopName(id) == "Мой магазин"; }, 30000));

    // Two new products with two barcodes each.
    ozon_->cards.push_back(Card("A-5", "Шапка", "", "4600000000059", {}));
    ozon_->cards.push_back(Card("A-5", "Шапка", "", "2000000000058", {}));
    ozon_->cards.push_back(Card("A-6", "Шарф", "", "4600000000066", {}));
    ozon_->cards.push_back(Card("A-6", "Шарф", "", "2000000000065", {}));
    // The refresh opens no chooser: the goods it cannot settle are announced in the status line,
    // with the name of the window to open.
    QCoro::waitFor(Shops().RefreshMarket(id));
    EXPECT_EQ(Message(), QStringLiteral("Выберите штрихкод для 2 товаров в окне «Товары и характеристики — Ozon»."));
    const Tamsel::TableData table = Stored(id);
    // The refresh respects the earlier choice and takes in unfamiliar goods by default: A-4 was
    // switched off and stays out, while A-5 and A-6 are added.
    EXPECT_EQ(Column(table, "Артикул"), (std::vector<std::string> {"A-1", "A-2", "A-3", "A-5", "A-6"})) << "A-4 stays off";
    // A barcode chosen earlier is kept, and the new goods get an empty cell until the user
    // decides, rather than the first barcode on offer.
    EXPECT_EQ(Column(table, "Штрихкод"), (std::vector<std::string> {"4600000000011", "4600000000028", "4600000000042", "", ""}));
    EXPECT_EQ(shell_->Sources().OwnShopName(id), "Мой магазин") << "the refresh rewrote the record with the name";

    // Choosing again from the menu edits the existing source.
    Started choosing = Start(Shops().ConnectShop(id, "ozon", false));
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(ChooserButton("data-shop.fields.save")->Ziver(), QStringLiteral("Сохранить"));
    EXPECT_EQ(Checked("data-shop.fields.f.6"), false) << "the kept fields, not the defaults";
    ClickButton("data-shop.fields.tabs.goods");
    ClickButton("data-shop.goods.none");
    EXPECT_EQ(ChooserText("data-shop.fields.message"), QStringLiteral("Выберите хотя бы один товар"));
    EXPECT_FALSE(ChooserButton("data-shop.fields.save")->isEnabled());
    // Ticks everything, A-4 included, which still calls for no choice as it has no barcode. The
    // undecided ones are then A-5 and A-6, rows p.4 and p.5, and switching them off clears the
    // message.
    ClickButton("data-shop.goods.all");
    ClickRow("data-shop.goods.p.4");
    ClickRow("data-shop.goods.p.5");
    EXPECT_EQ(ChooserText("data-shop.fields.message"), QString()) << "the new goods switched off";
    // The label shows "Название": unchecking it warns and still allows saving.
    ClickButton("data-shop.fields.tabs.fields");
    // Row f.1 is "Название", following the order of the base fields.
    ClickRow("data-shop.fields.f.1");
    EXPECT_EQ(ChooserText("data-shop.fields.message"), QStringLiteral("Поле используется на этикетке: «Название»"));
    EXPECT_TRUE(ChooserButton("data-shop.fields.save")->isEnabled());
    DialogTestSupport::DialogFixture::CloseButton(*Chooser());
    EXPECT_EQ(Finish(choosing), std::nullopt) << "closed: nothing chosen";
}

TEST_F(ShopGoodsTest, TheLoadsFailuresAreShownWithTheShopsTitleAndNothingIsStored)
{
    // Arrange spoils one thing after the loop has restored a working shop; Shown is the part of
    // the message expected for it.
    struct Case {
        const char* Name;
        std::function<void()> Arrange;
        QString Shown;
    };
    const std::vector<Case> cases {
        {"no goods", [&] { ozon_->cards.clear(); }, QStringLiteral("Ozon: в магазине нет товаров.")},
        {"no keys", [&] { Tamsel::IntegrationSecrets::Delete("ozon"); }, QStringLiteral("Ozon: ключ не найден. Подключите магазин заново")},
        {"the connector's own", [&] {
             ozon_->answer = TestSupport::FakeConnector::Answer::Failure;
             ozon_->failure = "Ozon отклонил ключ";
         }, QStringLiteral("Ozon: Ozon отклонил ключ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cards, answer and keys are all restored on each turn, so a case does not inherit what
        // the one before it broke.
        ozon_->cards = ShopCards();
        ozon_->answer = TestSupport::FakeConnector::Answer::Cards;
        Tamsel::IntegrationSecrets::Save("ozon", Tamsel::IntegrationKeys(Tamsel::IntegrationKeys::Values {{"Api-Key", "secret"}}));
        c.Arrange();
        Started connecting = Start(Shops().ConnectShop(std::nullopt, "ozon", true));
        QWidget* message = WaitForWindow(*shell_, "message");
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->windowTitle(), QStringLiteral("Источники данных"));
        // Looks for the expected part inside the message, so any other wording around it does not
        // matter.
        EXPECT_TRUE(DialogTestSupport::DialogFixture::Text(*message, "message.text").contains(c.Shown))
            << DialogTestSupport::DialogFixture::Text(*message, "message.text").toStdString();
        // The connect is still waiting on the message window; closing it is what lets the task
        // finish, with no id.
        QTest::keyClick(message, Qt::Key_Escape);
        EXPECT_EQ(Finish(connecting), std::nullopt);
        EXPECT_TRUE(shell_->Sources().LibraryItems()->empty());
    }
}

TEST_F(ShopGoodsTest, TwoCabinetsArePickedFromAndAConnectWhoseRecordWasNotSavedClaimsNoSuccess)
{
    // A second connection of the same service, which makes the connect ask for a cabinet before it
    // loads anything.
    auto second = market_.Connect("ozon~2", "Второй", "Ozon · Второй", "Ozon");
    second->cards = ShopCards();
    Tamsel::IntegrationSecrets::Save("ozon~2", Tamsel::IntegrationKeys(Tamsel::IntegrationKeys::Values {{"Api-Key", "second"}}));

    // The label data cannot be written: the data set is stored, its record is not, and the line
    // keeps the failure rather than the success text.
    const std::string dataPath = shell_->Sources().ZiverDataPath();
    std::filesystem::remove(dataPath);
    // A directory with something inside now stands where the data file should be, so a file can
    // neither be written there nor simply put in its place. The library's tables are stored
    // elsewhere and still save.
    std::filesystem::create_directories(dataPath + "/blocked");

    Started connecting = Start(Shops().ConnectShop(std::nullopt, "ozon", false));
    QWidget* pick = WaitForWindow(*shell_, "data-shop-cabinet");
    ASSERT_NE(pick, nullptr);
    // The choices are named after the connection ids, so the first cabinet's button ends in
    // "ozon".
    EXPECT_NE(DialogTestSupport::DialogFixture::Button(*pick, "data-shop-cabinet.actions.ozon"), nullptr) << "the service's own first";
    Answer(*shell_, "data-shop-cabinet", "ozon~2");
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(Chooser()->windowTitle(), QStringLiteral("Товары и характеристики — Ozon · Второй"));
    ClickButton("data-shop.fields.tabs.goods");
    // Leaves A-1 as the only product. It has a single barcode, so nothing is undecided and saving
    // is possible without any picks.
    ClickButton("data-shop.goods.none");
    ClickRow("data-shop.goods.p.0");
    ClickButton("data-shop.fields.save");
    const std::optional<std::string> id = Finish(connecting);
    // An id comes back even though the record was not written, so callers cannot take an id as
    // proof that everything was saved; the message tells the two apart.
    ASSERT_TRUE(id.has_value()) << "the data set is stored";
    EXPECT_FALSE(Message().contains(QStringLiteral("товары загружены"))) << Message().toStdString();
    EXPECT_FALSE(Message().isEmpty()) << "the save's failure is shown";
    // The directory is not empty, so it has to be removed with its contents; this frees the path
    // before the shell is torn down.
    std::filesystem::remove_all(dataPath);
}

}
