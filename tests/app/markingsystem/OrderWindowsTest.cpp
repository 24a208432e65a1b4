// The order dialog and the orders window offscreen against the order station's stand-in and the
// fake CryptoPro tools, with a clock of the test's own: the typed values checked, an order placed
// and followed until its codes are in, the looks and waits before the retry question, closing
// while waiting, and the list's rows, states and "Получить".
#include "markingsystem/OrderDialog.h"
#include "markingsystem/OrderListWindow.h"

#include "../../appcore/CodeStoreTestSupport.h"
#include "../../appcore/MarkingSystemTestSupport.h"
#include "../../appcore/OrderStationStandIn.h"
#include "../DialogTestSupport.h"
#include "../IdleLoop.h"
#include "appcore/markingsystem/HonestSignConnector.h"
#include "documents/paths/Paths.h"
#include "rendering/pdf/CancelledError.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"

#include <filesystem>

namespace {

using namespace DialogTestSupport;
using Tamsel::CodeOrders::HonestOrders;

// The tests drive the real dialogs with clicks and keys while a local test station answers the
// requests. An order goes from the dialog to the station, is saved in the order file of the
// profile, and is then followed with repeated looks until its codes arrive or the retry question
// appears. The outcome is read from three sides: the windows, the saved orders, and the station's
// counters of posts and status requests. Waits go through a replaceable function, so minutes of
// following take little time.
constexpr const char* WindowGtin = "4607004650642";

// The order file lies in a profile folder that the tests share, so it is cleared before and after
// each one. Leftovers would otherwise change the counts of listed orders.
class OrderWindowsTest : public DialogFixture {
protected:
    OrderWindowsTest()
    {
        tools.List(MarkingSystemTests::CertificateBlock(1, "CN=ООО Ромашка", MarkingSystemTests::Thumbprint));
        ClearOrders();
        // Where the connection's status was saved when it was connected.
        std::filesystem::create_directories(Tamsel::Paths::At("runtime/profile"));
        Tamsel::HonestSignConnector::RememberPass(MarkingSystemTests::Keys(), MarkingSystemTests::StationPass);
    }
    ~OrderWindowsTest() override { ClearOrders(); }

    static void ClearOrders()
    {
        const std::string profile = Tamsel::Paths::At("runtime/profile");
        // A directory iterator throws on a missing folder, and the constructor calls this before
        // it creates the profile.
        if (std::filesystem::exists(profile)) {
            for (const auto& entry : std::filesystem::directory_iterator(profile)) {
                // Matching by the beginning also removes files whose names merely start with that
                // of the order file.
                if (entry.path().filename().string().starts_with("honest-orders.json")) {
                    std::filesystem::remove_all(entry.path());
                }
            }
        }
    }

    Tamsel::OrderConnection Connection(const std::string& key = "honest-sign")
    {
        // The last pointer refers to the store but shares ownership of the whole fixture around
        // it. The store therefore stays valid for as long as a window holds this connection.
        return {std::make_shared<Tamsel::HonestSignConnector>(), MarkingSystemTests::Keys(), key,
            std::shared_ptr<const Tamsel::HonestCodeStore>(codes, &codes->store)};
    }

    // Records every wait; ends at once.
    Tamsel::OrderWaiting Recording()
    {
        // The stop token is ignored here. The test that closes the dialog while it waits brings
        // its own waiting function.
        return {[this](std::chrono::milliseconds wait, std::stop_token) -> QCoro::Task<> {
            waits.push_back(static_cast<int>(wait.count()));
            co_return;
        }};
    }

    // Sixty looks at the stand-in take some seconds on a busy machine.
    Tamsel::DialogWindow* Opened(const std::string& id)
    {
        // A timeout is not reported here. The caller gets null, which is why the callers check the
        // result.
        IdleLoop::RunUntil([&] { return Open(id) != nullptr; }, 30000);
        return Open(id);
    }

    // Clicked, all selected and typed over, as a person does.
    void Type(Tamsel::DialogWindow& window, const std::string& id, const QString& text)
    {
        auto* field = dynamic_cast<Tamsel::UField*>(Element(window, id));
        ASSERT_NE(field, nullptr) << id;
        ClickCentre(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        // The qualified name is needed because this member function hides the helper of the same
        // name.
        DialogTestSupport::Type(field, text);
        // A failed ASSERT leaves this helper and not the calling test, which goes on with its next
        // line.
        ASSERT_EQ(field->text(), text) << id;
    }

    // The colour token of the list's text that reads so; "" when there is none.
    static std::string TokenOf(QWidget& window, const QString& text)
    {
        // Searches for the base type and narrows each hit with a cast, skipping texts that have no
        // token. The first match wins, so a text that occurs twice gives the token of the first
        // one found.
        for (auto* block : window.findChildren<Tamsel::TruncatingText*>()) {
            auto* cell = dynamic_cast<Tamsel::DesignKit::TokenText*>(block);
            if (cell != nullptr && cell->Text() == text) {
                return cell->Token();
            }
        }
        return "";
    }

    MarkingSystemTests::FakeTools tools;
    MarkingSystemTests::OrderStation station;
    std::shared_ptr<CodeStoreTests::StoreFixture> codes = std::make_shared<CodeStoreTests::StoreFixture>();
    // The length of each requested wait in milliseconds, in the order asked for.
    std::vector<int> waits;
    int refreshes = 0;
};

TEST_F(OrderWindowsTest, TheQuantityIsAWholeNumberFromOneTo150000)
{
    struct Row {
        const char* typed;
        std::optional<int> quantity;
    };
    // Spaces around the number are dropped, but a space inside it is refused, as in "1 000". A
    // plus sign is refused even though 5 is in range, and so is an Arabic-Indic digit, although
    // Unicode counts it as a digit.
    const Row rows[] {{"150000", 150000}, {" 100 ", 100}, {"1", 1}, {"0", std::nullopt}, {"150001", std::nullopt},
        {"1,5", std::nullopt}, {"+5", std::nullopt}, {"1 000", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
        {"-3", std::nullopt}, {"٣", std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(Tamsel::OrderDialog::Quantity(QString::fromUtf8(row.typed)), row.quantity);
    }
}

TEST_F(OrderWindowsTest, AnOrderIsPlacedAndFollowedUntilItsCodesAreIn)
{
    // The codes are ready at the first look, which is why no wait is recorded at the end.
    station.bufferStatus = "ACTIVE";
    auto task = Tamsel::OrderDialog::ShowOrder(context, &editor, Connection(), [this] { ++refreshes; }, Recording());
    Tamsel::DialogWindow* window = Opened("honest-order");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Заказ кодов маркировки"));

    // Typed values are checked before anything is sent.
    Type(*window, "honest-order.gtin", QStringLiteral("460700465064"));
    // Twelve digits, one short of an EAN-13 number.
    ClickCentre(Button(*window, "honest-order.go"));
    EXPECT_EQ(Text(*window, "honest-order.error"),
        QStringLiteral("GTIN — 14 цифр (или 13 цифр штрихкода EAN-13). Проверьте номер в Национальном каталоге."));
    Type(*window, "honest-order.gtin", QString::fromLatin1(WindowGtin));
    Type(*window, "honest-order.quantity", QStringLiteral("1 000"));
    ClickCentre(Button(*window, "honest-order.go"));
    // The thousands are parted by a no-break space, so an ordinary space in the expected text
    // would not match.
    EXPECT_EQ(Text(*window, "honest-order.error"), QStringLiteral("Количество: от 1 до 150\u00A0000."));
    // Two clicks on the order button have passed by now, and neither reached the station.
    EXPECT_EQ(station.posts, 0);

    Type(*window, "honest-order.quantity", QStringLiteral("100"));
    // The group whose codes the stand-in issues.
    PickFromDropdown(*window, "honest-order.group", QStringLiteral("Игры и игрушки для детей"));
    ClickCentre(Button(*window, "honest-order.go"));
    ASSERT_TRUE(IdleLoop::RunUntil([&] { return task.isReady(); }, 5000));
    EXPECT_EQ(station.posts, 1);
    // The 13 typed digits are sent as a 14-digit number with a leading zero.
    EXPECT_NE(station.postedBody.find(R"("gtin":"04607004650642")"), std::string::npos);
    const std::vector<HonestOrders::Order> listed = HonestOrders::Read().Orders;
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(HonestOrders::StateText(listed[0]), "Получен");
    EXPECT_EQ(listed[0].File, HonestOrders::FileName(listed[0]));
    // The first look already found the codes, so following ended before it came to a wait.
    EXPECT_TRUE(waits.empty());
    EXPECT_EQ(refreshes, 2);
}

TEST_F(OrderWindowsTest, APendingOrderIsLookedAtSixtyTimesBeforeTheRetryQuestion)
{
    auto task = Tamsel::OrderDialog::ShowOrder(context, &editor, Connection(), [] {}, Recording());
    Tamsel::DialogWindow* window = Opened("honest-order");
    ASSERT_NE(window, nullptr);
    // Quantity and group are left as the dialog offers them, and the order is accepted with those
    // values.
    Type(*window, "honest-order.gtin", QString::fromLatin1(WindowGtin));
    ClickCentre(Button(*window, "honest-order.go"));
    Tamsel::DialogWindow* question = Opened("honest-order-retry");
    ASSERT_NE(question, nullptr);
    // Five waits of 2 seconds, then resize fills the list up to sixty with waits of 5 seconds.
    // That is 10 + 275 = 285 seconds of following before the question, none of it really spent
    // here.
    std::vector<int> expected(5, 2000);
    expected.resize(60, 5000);
    EXPECT_EQ(waits, expected);
    EXPECT_EQ(station.statuses, 60);

    // "Повторить" follows the same order again; nothing is placed twice.
    ClickCentre(Button(*question, "honest-order-retry.actions.yes"));
    ASSERT_NE(Opened("honest-order-retry"), nullptr);
    // A second full round of sixty looks on top of the first, while the number of posts stays at
    // one.
    EXPECT_EQ(station.statuses, 120);
    EXPECT_EQ(station.posts, 1);
    CloseButton(*Open("honest-order-retry"));
    EXPECT_TRUE(Completes(task));
    // Giving up on following does not remove the order from the list.
    EXPECT_EQ(HonestOrders::Read().Orders.size(), 1U);
}

TEST_F(OrderWindowsTest, AnOrderOfUnknownResultIsListedAndNeverPostedAgain)
{
    // The post fails in a way that leaves open whether the station took the order, so the program
    // has to remember it without a number from the station.
    station.posting = MarkingSystemTests::OrderStation::Posting::Refused;
    auto task = Tamsel::OrderDialog::ShowOrder(context, &editor, Connection(), [this] { ++refreshes; }, Recording());
    Tamsel::DialogWindow* window = Opened("honest-order");
    ASSERT_NE(window, nullptr);
    Type(*window, "honest-order.gtin", QString::fromLatin1(WindowGtin));
    ClickCentre(Button(*window, "honest-order.go"));
    Tamsel::DialogWindow* question = Opened("honest-order-retry");
    ASSERT_NE(question, nullptr);
    // The list is told of the provisional order the moment it is known to be unknown.
    EXPECT_EQ(refreshes, 1);
    const std::vector<HonestOrders::Order> listed = HonestOrders::Read().Orders;
    ASSERT_EQ(listed.size(), 1U);
    // The question mark sets a provisional id apart from one given by the station.
    EXPECT_TRUE(listed[0].Id.starts_with('?'));
    EXPECT_EQ(listed[0].State, "UNKNOWN");

    // "Повторить" follows the provisional order, which the station is never asked about.
    ClickCentre(Button(*question, "honest-order-retry.actions.yes"));
    question = Opened("honest-order-retry");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(station.posts, 1);
    // With no number from the station there is nothing to ask about, so following it again ends in
    // the question without a status request.
    EXPECT_EQ(station.statuses, 0);
    ClickCentre(Button(*question, "honest-order-retry.actions.cancel"));
    EXPECT_TRUE(Completes(task));
    EXPECT_EQ(Open("honest-order"), nullptr);
}

TEST_F(OrderWindowsTest, ClosingTheDialogWhileItWaitsEndsTheWaitAndKeepsTheOrder)
{
    // Declared ahead of the waiting function, which captures it by reference. It is filled once
    // the dialog is open, and the first wait comes after the click on the order button, so it is
    // set by the time it is used.
    Tamsel::DialogWindow* window = nullptr;
    const Tamsel::OrderWaiting closing {[&](std::chrono::milliseconds, std::stop_token stop) -> QCoro::Task<> {
        window->close();
        // Closing the window has to request the stop at once, within the same call. If it did not,
        // this function would return normally and the looks would go on, and the status count of 1
        // below would fail.
        if (stop.stop_requested()) {
            throw Tamsel::CancelledError();
        }
        co_return;
    }};
    auto task = Tamsel::OrderDialog::ShowOrder(context, &editor, Connection(), [] {}, closing);
    window = Opened("honest-order");
    ASSERT_NE(window, nullptr);
    Type(*window, "honest-order.gtin", QString::fromLatin1(WindowGtin));
    ClickCentre(Button(*window, "honest-order.go"));
    EXPECT_TRUE(Completes(task));
    // The first look comes before the first wait, so one request was made before the window
    // closed.
    EXPECT_EQ(station.statuses, 1);
    EXPECT_EQ(Open("honest-order-retry"), nullptr);
    const std::vector<HonestOrders::Order> listed = HonestOrders::Read().Orders;
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed[0].Id, MarkingSystemTests::PlacedId);
}

TEST_F(OrderWindowsTest, TheListShowsTheConnectionsOrdersOnly)
{
    // Opened before an order is saved, to see the empty text. The list is opened afresh further
    // down, after the orders have been written.
    auto empty = Tamsel::OrderListWindow::ShowList(context, &editor, Connection(), Recording());
    Tamsel::DialogWindow* list = Opened("honest-orders");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Заказы кодов маркировки"));
    EXPECT_EQ(Text(*list, "honest-orders.empty"), QStringLiteral("Заказов пока нет. Нажмите «Заказать коды»."));
    CloseButton(*list);
    ASSERT_TRUE(Completes(empty));

    HonestOrders::Order rejected;
    rejected.Id = "11111111-1111-4111-8111-111111111111";
    rejected.Connection = "honest-sign";
    rejected.At = 1000;
    rejected.Gtin = "04607004650642";
    rejected.Quantity = 10;
    rejected.Group = "toys";
    rejected.State = "REJECTED";
    // Copies of the first order, so each differs from it just in the fields set below.
    HonestOrders::Order provisional = rejected;
    // The button of a row is named by the first eight characters of the id without the question
    // mark, so this one ends in "01234567".
    provisional.Id = "?0123456789abcdef0123456789abcdef";
    provisional.State = "UNKNOWN";
    provisional.At = 2000;
    HonestOrders::Order elsewhere = rejected;
    elsewhere.Id = "22222222-2222-4222-8222-222222222222";
    // Belongs to another connection than the one the list is opened for, so it must get no row.
    elsewhere.Connection = "~1";
    for (const HonestOrders::Order& order : {rejected, provisional, elsewhere}) {
        HonestOrders::SaveOrder(order, order.Id);
    }
    auto task = Tamsel::OrderListWindow::ShowList(context, &editor, Connection(), Recording());
    list = Opened("honest-orders");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(Button(*list, "honest-orders.get.11111111"), nullptr);
    EXPECT_EQ(Button(*list, "honest-orders.get.22222222"), nullptr);
    // A provisional order's "Получить" asks nothing of the station and ends in the retry question.
    ClickCentre(Button(*list, "honest-orders.get.01234567"));
    Tamsel::DialogWindow* question = Opened("honest-order-retry");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(station.Requests(), 0);
    CloseButton(*question);
    // The question has to be gone before the list under it is closed.
    ASSERT_TRUE(IdleLoop::RunUntil([&] { return Open("honest-order-retry") == nullptr; }, 2000));
    CloseButton(*list);
    EXPECT_TRUE(Completes(task));
}

TEST_F(OrderWindowsTest, GetFetchesWhatAPartialOrderLacksAndARejectedOneAsksTheRetryQuestion)
{
    Tamsel::HonestSignConnector connector;
    station.bufferStatus = "ACTIVE";
    // Limits the first answer to 40 of the 100 codes, which leaves a partly received order with 60
    // to fetch.
    station.codesPerAnswer = 40;
    const HonestOrders::Order placed = HonestOrders::Create(connector, MarkingSystemTests::Keys(), "honest-sign",
        HonestOrders::Groups()[4], "04607004650642", 100, "PRODUCTION", {});
    ASSERT_EQ(HonestOrders::Update(connector, MarkingSystemTests::Keys(), placed, codes->store, {}).Received, 40);
    // Copied from the order as it was placed, then given its own id, an earlier time and no
    // received codes, so that the list has a second row in another state.
    HonestOrders::Order rejected = placed;
    rejected.Id = "11111111-1111-4111-8111-111111111111";
    rejected.At = placed.At - 1000;
    rejected.State = "REJECTED";
    rejected.Received = 0;
    rejected.File.clear();
    HonestOrders::SaveOrder(rejected, rejected.Id);

    auto task = Tamsel::OrderListWindow::ShowList(context, &editor, Connection(), Recording());
    Tamsel::DialogWindow* list = Opened("honest-orders");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(TokenOf(*list, QStringLiteral("Получен частично")), "Text");
    EXPECT_EQ(TokenOf(*list, QStringLiteral("Отклонён")), "ErrorText");

    // Lifts the limit, so the remaining codes arrive in one answer.
    station.codesPerAnswer = 0;
    ClickCentre(Button(*list, "honest-orders.get.9a8b7c6d"));
    // The button leaves the row once the order is complete, which serves as the sign that fetching
    // has ended.
    ASSERT_TRUE(IdleLoop::RunUntil([&] { return Button(*list, "honest-orders.get.9a8b7c6d") == nullptr; }, 5000));
    // The first request asked for all 100 codes, the second for the 100 - 40 = 60 still lacking.
    // Codes already stored are not asked for again.
    EXPECT_EQ(station.asked, (std::vector<int> {100, 60}));
    EXPECT_EQ(TokenOf(*list, QStringLiteral("Получен")), "Text");
    EXPECT_EQ(TokenOf(*list, QStringLiteral("«%1»").arg(QString::fromStdString(HonestOrders::FileName(placed)))), "TextMuted");
    EXPECT_EQ(Open("honest-order-retry"), nullptr);

    // Changed after the first order is complete, so the answer affects just the row clicked next.
    station.bufferStatus = "REJECTED";
    ClickCentre(Button(*list, "honest-orders.get.11111111"));
    Tamsel::DialogWindow* question = Opened("honest-order-retry");
    ASSERT_NE(question, nullptr);
    ClickCentre(Button(*question, "honest-order-retry.actions.cancel"));
    ASSERT_TRUE(IdleLoop::RunUntil([&] { return Open("honest-order-retry") == nullptr; }, 2000));
    // A rejected order keeps its button after the cancelled question, so it can be asked about
    // again.
    EXPECT_NE(Button(*list, "honest-orders.get.11111111"), nullptr);
    CloseButton(*list);
    EXPECT_TRUE(Completes(task));
}

}
