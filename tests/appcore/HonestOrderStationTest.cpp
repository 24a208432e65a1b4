// Code orders against the order station's HTTPS stand-in and the fake CryptoPro tools: the signed
// order placed, an order whose result is unknown kept and never asked about again, failures
// before sending that leave no order, an identical order in flight refused, and the following
// of an order through its status, codes, blocks and refusals into the code store.
#include "appcore/markingsystem/HonestOrders.h"

#include "CodeStoreTestSupport.h"
#include "MarkingSystemTestSupport.h"
#include "OrderStationStandIn.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/integrations/IntegrationStatusStore.h"
#include "appcore/markingsystem/HonestSignConnector.h"
#include "documents/paths/Paths.h"
#include "platform/files/LockFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace MarkingSystemTests;
using Tamsel::CodeOrders::HonestOrders;
using Order = HonestOrders::Order;

constexpr const char* StationOrderGtin = "04607004650642";
// The same name files the connection's status, goes into each order created here and, followed by
// a slash and the order id, names the source the code store counts codes under.
constexpr const char* StationConnectionKey = "honest-sign";

// Picked by position: the fifth entry has to stay the group that posts `toys` with `templateId`
// 34, or the body comparison below fails.
const HonestOrders::Group& ToysGroup()
{
    return HonestOrders::Groups()[4];
}

// An exception of an unrelated type is not caught and fails the test by itself. "no failure"
// matches none of the expected texts, so an action that goes through fails the comparison too.
template <typename Failure>
std::string OrderFailureText(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "no failure";
}

class HonestOrderStationTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the tools can be given the certificate at
    // once. Its INN and the one in the status are the same number, which the placed order is later
    // expected to carry as `Inn` and `Participant`.
    HonestOrderStationTest()
    {
        tools.List(CertificateBlock(1, "CN=ООО Ромашка, INNLE=7707083893", Thumbprint));
        Clear();
        Tamsel::HonestSignConnector::RememberPass(Keys(), StationPass);
        const Tamsel::IntegrationStatusStore statuses(Tamsel::Paths::At(Tamsel::IntegrationStatusStore::MainFile));
        Tamsel::IntegrationStatus status;
        status.Inn = "7707083893";
        statuses.Write(StationConnectionKey, status);
    }
    ~HonestOrderStationTest() override { Clear(); }

    static void Clear()
    {
        const std::string profile = Tamsel::Paths::At("runtime/profile");
        // Iterating a folder that does not exist would throw, and there may be no profile folder
        // yet.
        if (!std::filesystem::exists(profile)) {
            return;
        }
        for (const auto& entry : std::filesystem::directory_iterator(profile)) {
            // Matching by prefix takes the list together with files named after it and leaves the
            // rest of the profile alone.
            if (entry.path().filename().string().starts_with("honest-orders.json")) {
                std::filesystem::remove_all(entry.path());
            }
        }
    }

    // Two calls with the same quantity make identical orders, since everything else is fixed; the
    // test of an order in flight relies on that.
    Order Create(int quantity = 100)
    {
        return HonestOrders::Create(connector, Keys(), StationConnectionKey, ToysGroup(), StationOrderGtin, quantity, "PRODUCTION", {});
    }

    // An order the station took, as the list holds it.
    Order Placed(int quantity)
    {
        const Order placed = Create(quantity);
        // A gtest ASSERT cannot be used in a function that returns a value, so a wrong id is
        // recorded and the test goes on.
        EXPECT_EQ(placed.Id, PlacedId);
        return placed;
    }

    Order Update(const Order& order) { return HonestOrders::Update(connector, Keys(), order, codes.store, {}); }

    std::vector<Order> Listed() const { return HonestOrders::Read().Orders; }

    // The tools and the station are declared before the connector, so they exist when it is built
    // and are destroyed after it.
    FakeTools tools;
    OrderStation station;
    Tamsel::HonestSignConnector connector;
    CodeStoreTests::StoreFixture codes;
};

TEST_F(HonestOrderStationTest, AnOrderIsSignedOverItsExactBytesAndSavedUnderTheStationsId)
{
    const Order placed = Placed(100);
    EXPECT_TRUE(station.signatureMatched);
    EXPECT_EQ(station.omsAsked, Oms);
    // Compared as one string, so key order and the absence of spaces count: the signature covers
    // these bytes, and a body of equal meaning in another layout would be a different message.
    EXPECT_EQ(station.postedBody,
        R"({"productGroup":"toys","products":[{"gtin":"04607004650642","quantity":100,"serialNumberType":"OPERATOR",)"
        R"("templateId":34,"cisType":"UNIT"}],"attributes":{"releaseMethodType":"PRODUCTION","createMethodType":"SELF_MADE"}})");
    EXPECT_EQ(placed.State, "PENDING");
    EXPECT_EQ(placed.Inn, "7707083893");
    EXPECT_EQ(placed.Participant, "7707083893");
    EXPECT_EQ(placed.Station, Oms);
    EXPECT_EQ(placed.Stand, "sandbox");
    EXPECT_EQ(placed.Release, "PRODUCTION");
    EXPECT_EQ(placed.At, 1'774'008'000'000);
    // The order handed back and the one read from the list must be equal, so nothing is lost or
    // changed by saving.
    EXPECT_EQ(Listed(), std::vector<Order> {placed});
    // The posting file went with the POST.
    for (const auto& entry : std::filesystem::directory_iterator(Tamsel::Paths::At("runtime/profile"))) {
        EXPECT_FALSE(entry.path().string().ends_with(".posting")) << entry.path();
    }
}

TEST_F(HonestOrderStationTest, AnOrderWhoseResultIsUnknownStaysAndIsNeverAskedAbout)
{
    // The list is cleared in each round, but the station is one object for the whole test, so its
    // counters run on across the three outcomes.
    for (const auto posting : {OrderStation::Posting::Garbage, OrderStation::Posting::Dropped, OrderStation::Posting::Refused}) {
        SCOPED_TRACE(static_cast<int>(posting));
        Clear();
        station.posting = posting;
        std::optional<Order> unknown;
        try {
            Create();
            ADD_FAILURE() << "placed";
        } catch (const HonestOrders::OrderUnknown& failure) {
            EXPECT_STREQ(failure.what(), HonestOrders::UnknownText);
            // The failure carries the order as it was kept. Without a throw the optional stays
            // empty, and the ASSERT below ends the test before anything reads it.
            unknown = failure.Order();
        }
        ASSERT_TRUE(unknown);
        // With no id from the station the order gets a provisional one: a question mark and 32
        // more characters.
        EXPECT_EQ(unknown->Id.size(), 33U);
        EXPECT_EQ(unknown->Id.front(), '?');
        EXPECT_EQ(unknown->State, "UNKNOWN");
        EXPECT_EQ(Listed(), std::vector<Order> {*unknown});

        // The request count is taken just before the update, so equality afterwards proves that
        // the refusal came without asking the station.
        const int before = station.Requests();
        EXPECT_EQ(OrderFailureText<HonestOrders::OrderUnknown>([&] { Update(*unknown); }), HonestOrders::UnknownText);
        EXPECT_EQ(station.Requests(), before);
    }
    // The caller saw the same failure three times, yet the station took two of the orders. That is
    // why an unknown order is kept and not written off as unsent.
    EXPECT_EQ(station.taken, 2);
}

TEST_F(HonestOrderStationTest, AFailureBeforeSendingLeavesNoOrderAndShowsItself)
{
    {
        // The variable lasts until the end of this block, so the refusals checked after it cannot
        // come from the failing tool.
        const ScopedVariable failing("ZQ_FAKE_CSPTEST", "fail");
        EXPECT_EQ(OrderFailureText<Tamsel::IntegrationProblem>([&] { Create(); }),
            "Не удалось подписать заказ. Проверьте носитель электронной подписи и ПИН-код.");
    }
    EXPECT_EQ(OrderFailureText<Tamsel::IntegrationProblem>([&] {
        HonestOrders::Create(connector, Keys("sandbox", Oms, Connection, "zz"), StationConnectionKey, ToysGroup(), StationOrderGtin, 100, "PRODUCTION", {});
    }),
        "Отпечаток сертификата — 40 знаков 0–9 и a–f.");
    // A pass a header cannot carry as it is never goes out, whatever handed it over.
    Tamsel::HonestSignConnector::RememberPass(Keys(), "pass-1\r\nX-Injected: 1");
    EXPECT_EQ(OrderFailureText<Tamsel::IntegrationProblem>([&] { Create(); }),
        "Пропуск «Честного знака» нельзя передать в запросе. Нажмите «Проверить» и повторите заказ.");
    // Checked once for the three attempts together: none was saved as an unknown order and none
    // reached the station as a post.
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(station.posts, 0);
}

TEST_F(HonestOrderStationTest, AnIdenticalOrderBeingPostedElsewhereIsRefused)
{
    // An unreadable outcome yields an order with a provisional id, from which the posting path can
    // be worked out below.
    station.posting = OrderStation::Posting::Garbage;
    Order other;
    try {
        Create();
    } catch (const HonestOrders::OrderUnknown& failure) {
        other = failure.Order();
    }
    // Its posting file left behind by a crash is stale: the same order goes out again.
    const std::string posting = HonestOrders::PostingPath(other);
    // The temporary stream closes at the end of this statement, so the file exists but nobody
    // holds it. The file's presence alone must not block the order.
    std::ofstream(posting).put('x');
    station.posting = OrderStation::Posting::Placed;
    EXPECT_EQ(Create().Id, PlacedId);
    // One post with the unknown outcome and one after the stale file.
    EXPECT_EQ(station.posts, 2);

    // Held open by a poster right now: refused with that order, nothing sent.
    const auto held = Orvane::Platform::LockFile::Hold(posting, Orvane::Platform::LockFile::Removal::Keep);
    try {
        Create();
        ADD_FAILURE() << "placed";
    } catch (const HonestOrders::OrderUnknown& failure) {
        // The refusal points at the order under the provisional id of the first attempt, so the
        // caller can tell which one is in flight.
        EXPECT_EQ(failure.Order().Id, other.Id);
    }
    EXPECT_EQ(station.posts, 2);
    // Another quantity is another order.
    EXPECT_EQ(Create(99).Id, PlacedId);
}

TEST_F(HonestOrderStationTest, ALargeOrderComesInRequestsOfAtMostTheLimit)
{
    // 200'000 is above the limit of 150'000 for one request, so one update leaves 50'000 codes for
    // the next.
    const Order placed = Placed(200'000);
    station.bufferStatus = "ACTIVE";
    const Order first = Update(placed);
    EXPECT_EQ(station.asked, std::vector<int> {150'000});
    EXPECT_EQ(first.Received, 150'000);
    EXPECT_EQ(first.File, HonestOrders::FileName(placed));
    EXPECT_EQ(first.State, "ACTIVE");
    EXPECT_EQ(HonestOrders::StateText(first), "Получен частично");
    // The station's count now equals what the first update received, so the second asks for new
    // codes. A station count above the received one leads to fetching issued blocks again, as a
    // later test shows.
    station.totalPassed = 150'000;
    const Order second = Update(first);
    // `asked` collects the quantities of both updates: the limit first, then 200'000 - 150'000.
    EXPECT_EQ(station.asked, (std::vector<int> {150'000, 50'000}));
    EXPECT_EQ(second.Received, 200'000);
    EXPECT_EQ(HonestOrders::StateText(second), "Получен");
    EXPECT_EQ(codes.store.ReceivedFrom(std::string(StationConnectionKey) + "/" + PlacedId), 200'000);
    EXPECT_EQ(Listed(), std::vector<Order> {second});

    // Complete: no request at all.
    const int before = station.Requests();
    // The order comes back unchanged, so updating a complete one can be repeated freely.
    EXPECT_EQ(Update(second), second);
    EXPECT_EQ(station.Requests(), before);
}

TEST_F(HonestOrderStationTest, TheStatusComesAsAnObjectOrInAnArrayAndARejectionKeepsItsReason)
{
    const Order placed = Placed(10);
    station.form = OrderStation::StatusForm::Array;
    station.bufferStatus = "ACTIVE";
    EXPECT_EQ(Update(placed).Received, 10);

    // Both orders get the same station id, so the first must leave the list before the second is
    // placed.
    Clear();
    const Order again = Placed(10);
    station.form = OrderStation::StatusForm::EmptyArray;
    // An empty array is an incomplete answer, not a rejection: the same order can be updated again
    // right after it.
    EXPECT_EQ(OrderFailureText<Tamsel::IntegrationProblem>([&] { Update(again); }), HonestOrders::IncompleteText);
    station.form = OrderStation::StatusForm::Object;
    station.bufferStatus = "REJECTED";
    // The lead-in stands twice, the second time with nothing after it. Both go, along with the
    // spaces around them, and "GTIN not found." is left as the reason.
    station.rejection = "Order declined: GTIN not found. Order declined: ";
    const Order rejected = Update(again);
    EXPECT_EQ(rejected.State, "REJECTED");
    EXPECT_EQ(rejected.Reason, "GTIN not found.");
    EXPECT_EQ(HonestOrders::StateText(rejected), "Отклонён");
    EXPECT_EQ(Listed(), std::vector<Order> {rejected});
}

TEST_F(HonestOrderStationTest, IssuedBlocksAreFetchedAgainAndMustMatchTheOrder)
{
    const Order placed = Placed(3);
    station.bufferStatus = "EXHAUSTED";
    // The station says it gave out 3 codes while the order has received 0. The gap is closed by
    // retrying the two blocks, with 2 and 1 codes, and no new codes are asked for.
    station.totalPassed = 3;
    station.blocks["0b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e"] = {StationCode(StationOrderGtin, 1), StationCode(StationOrderGtin, 2)};
    station.blocks["1b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e"] = {StationCode(StationOrderGtin, 3)};
    const Order received = Update(placed);
    EXPECT_EQ(station.retries, 2);
    EXPECT_TRUE(station.asked.empty());
    EXPECT_EQ(received.Received, 3);

    struct Row {
        const char* name;
        // Changes one answer of the station, so a failing row points at a single check.
        std::function<void()> spoil;
    };
    const Row rows[] {
        {"retry of another block", [&] { station.retryAnswersOtherBlock = true; }},
        {"blocks of another station", [&] { station.blocksOms = Connection; }},
        {"codes of another station", [&] {
             // This row leaves the block path: with an active buffer and nothing passed yet, the
             // update asks for new codes, and that answer names the wrong station.
             station.bufferStatus = "ACTIVE";
             station.totalPassed = 0;
             station.codesOms = Connection;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        // The rows share one station, so what the previous row spoiled is put right before the
        // next order is placed.
        station.retryAnswersOtherBlock = false;
        station.blocksOms = station.codesOms = Oms;
        station.bufferStatus = "EXHAUSTED";
        station.totalPassed = 3;
        const Order order = Placed(3);
        // Runs after placing, so the order itself is made against a station that answers
        // correctly.
        row.spoil();
        EXPECT_EQ(OrderFailureText<Tamsel::IntegrationProblem>([&] { Update(order); }), HonestOrders::UnknownText);
    }
}

TEST_F(HonestOrderStationTest, CodesOfAnotherProductAreRefusedAndCounted)
{
    const Order placed = Placed(5);
    station.bufferStatus = "ACTIVE";
    station.codesGtin = "04600000000008";
    const Order updated = Update(placed);
    // Foreign codes do not make the update throw. All 5 are counted apart from the received ones,
    // and the order still names its file.
    EXPECT_EQ(updated.Received, 0);
    EXPECT_EQ(updated.Rejected, 5);
    EXPECT_EQ(updated.File, HonestOrders::FileName(placed));
}

TEST_F(HonestOrderStationTest, ARefusedKeyAndAnotherStandOrStationAreTold)
{
    const Order placed = Placed(5);
    station.expired = true;
    EXPECT_EQ(OrderFailureText<Tamsel::IntegrationProblem>([&] { Update(placed); }), HonestOrders::ExpiredText);
    station.expired = false;

    // Each set of keys differs from the order in one point, the stand or the station. Both are
    // refused before a request goes out, so an order is not asked about where it was not placed.
    const int before = station.Requests();
    const Tamsel::IntegrationKeys production = Keys("work");
    const Tamsel::IntegrationKeys otherStation = Keys("sandbox", Connection);
    for (const auto* keys : {&production, &otherStation}) {
        EXPECT_EQ(OrderFailureText<HonestOrders::OrderUnknown>([&] { HonestOrders::Update(connector, *keys, placed, codes.store, {}); }),
            HonestOrders::UnknownText);
    }
    EXPECT_EQ(station.Requests(), before);
}

}
