// The order list and the order's small texts without a station: the GTIN check, the state texts,
// the file written oldest first and read newest first, the old "earlier" counts, and a damaged
// list set aside at the next save while one that could not be read stays as it is.
#include "appcore/markingsystem/HonestOrders.h"

#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using Tamsel::CodeOrders::HonestOrders;
using Order = HonestOrders::Order;

// 12:00 UTC, 15:00 at the clock's +03:00.
class OrderListClock final : public Tamsel::TimeProvider {
public:
    // A fixed time makes the names of files set aside predictable, and makes two saves in one test
    // fall in the same second.
    std::chrono::system_clock::time_point UtcNow() const override
    {
        return std::chrono::sys_days {std::chrono::year(2026) / std::chrono::March / 20} + std::chrono::hours(12);
    }
    std::chrono::seconds LocalOffset(std::chrono::system_clock::time_point) const override { return std::chrono::hours(3); }
};

// Fields not set here keep the defaults of Order; tests that need others set them afterwards. The
// quantity of 100 is what the received counts in the state table are measured against.
Order SampleOrder(std::string id, std::int64_t at)
{
    Order order;
    order.Id = std::move(id);
    order.Connection = "honest-sign";
    order.At = at;
    order.Gtin = "04607004650642";
    order.Quantity = 100;
    order.Group = "toys";
    order.State = "PENDING";
    order.Stand = "sandbox";
    return order;
}

class HonestOrderListTest : public ::testing::Test {
protected:
    // The clock is shared by the whole process, so the destructor takes this one off again and
    // later tests do not run on the fixed time.
    HonestOrderListTest() { Tamsel::PrintClock::Replace(std::make_shared<OrderListClock>()); }
    ~HonestOrderListTest() override { Tamsel::PrintClock::Replace(nullptr); }

    std::vector<std::string> Ids(const std::vector<Order>& orders) const
    {
        std::vector<std::string> ids;
        for (const Order& order : orders) {
            ids.push_back(order.Id);
        }
        return ids;
    }

    // Matches by prefix so that a file with an unexpected time stamp shows up too. The order of a
    // directory listing is unspecified, so a test expecting several names would have to sort them.
    std::vector<std::string> AsideFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            if (entry.path().filename().string().starts_with("honest-orders.json.damaged-")) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    TempFolder folder;
    // Initialised from the folder, so it must stay declared after it: members are built in the
    // order of declaration.
    std::string list = folder.Path("honest-orders.json");
};

// Spaces are trimmed and 13 digits get a leading zero; 12 digits, a letter or a full-width digit
// are a format problem. The check digit comes last: for 0460700465064, weights 3 and 1 in turn
// from the left give 88, and 2 brings it to 90, so a final 3 is refused.
TEST_F(HonestOrderListTest, TheTypedGtinIsNormalisedAndChecked)
{
    const std::string format = "GTIN — 14 цифр (или 13 цифр штрихкода EAN-13). Проверьте номер в Национальном каталоге.";
    const std::string check = "Неверная контрольная цифра GTIN. Проверьте номер в Национальном каталоге.";
    struct Row {
        const char* typed;
        const char* normalised;
        std::optional<std::string> problem;
    };
    const Row rows[] {
        {"04607004650642", "04607004650642", std::nullopt},
        {" 4607004650642 ", "04607004650642", std::nullopt},
        {"460700465064", "460700465064", format},
        {"04607004650A42", "04607004650A42", format},
        {"４607004650642", "４607004650642", format},
        {"04607004650643", "04607004650643", check},
        {"4607004650643", "04607004650643", check},
        {"", "", format},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        std::string normalised;
        EXPECT_EQ(HonestOrders::GtinProblem(row.typed, normalised), row.problem);
        // The normalised text is filled in even when there is a problem, and a text of the wrong
        // format comes back as typed.
        EXPECT_EQ(normalised, row.normalised);
    }
}

TEST_F(HonestOrderListTest, TheStateTextFollowsTheFirstRuleThatApplies)
{
    struct Row {
        const char* state;
        int received;
        int rejected;
        std::string text;
    };
    // The order is for 100 codes. UNKNOWN and REJECTED win even with 100 received. Then 100 or 120
    // with nothing rejected is complete, while 40, or 100 with 3 rejected, is partial. With
    // nothing received the state decides between closed and in progress.
    const Row rows[] {
        {"UNKNOWN", 100, 0, HonestOrders::UnknownText},
        {"REJECTED", 100, 0, "Отклонён"},
        {"ACTIVE", 100, 0, "Получен"},
        {"EXHAUSTED", 120, 0, "Получен"},
        {"ACTIVE", 100, 3, "Получен частично"},
        {"ACTIVE", 40, 0, "Получен частично"},
        {"EXHAUSTED", 0, 0, "Закрыт"},
        {"CLOSED", 0, 0, "Закрыт"},
        {"PENDING", 0, 0, "В обработке"},
        {"ACTIVE", 0, 0, "В обработке"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + " " + row.state);
        Order order = SampleOrder(HonestOrders::Short("x"), 0);
        order.State = row.state;
        order.Received = row.received;
        order.Rejected = row.rejected;
        EXPECT_EQ(HonestOrders::StateText(order), row.text);
    }
    Order none = SampleOrder("id", 0);
    // Zero received would equal zero ordered, but an order for nothing must not count as done.
    none.Quantity = 0;
    EXPECT_FALSE(HonestOrders::Done(none));
    // The short form is the first eight characters, with the question mark of an unknown order
    // counted among them; shorter ids stay whole.
    EXPECT_EQ(HonestOrders::Short("?0123456789abcdef"), "?0123456");
    EXPECT_EQ(HonestOrders::Short("abc"), "abc");
    // 21:30 UTC on the 19th is already the 20th at +03:00.
    const std::int64_t lateEvening = 1'773'955'800'000;
    EXPECT_EQ(HonestOrders::FileName(SampleOrder("1a2b3c4d-0000-4000-8000-000000000000", lateEvening)), "Заказ 1a2b3c4d от 20.03.2026");
}

TEST_F(HonestOrderListTest, TheFileListsOrdersOldestFirstWithItsKeysInOrder)
{
    Order older = SampleOrder("11111111-1111-4111-8111-111111111111", 1000);
    older.Inn = "7707083893";
    older.Release = "IMPORT";
    older.Interrupted = true;
    const Order newer = SampleOrder("22222222-2222-4222-8222-222222222222", 2000);
    // The newer order is saved first, so the order in the file has to come from the times and not
    // from the sequence of saves.
    HonestOrders::SaveOrder(newer, newer.Id, list);
    HonestOrders::SaveOrder(older, older.Id, list);

    // ordered_json keeps the keys as the file has them; the plain json type would sort them and
    // hide a change of order.
    const nlohmann::ordered_json file = nlohmann::ordered_json::parse(TempFolder::Read(list));
    ASSERT_EQ(file.size(), 2U);
    EXPECT_EQ(file[0]["id"], older.Id);
    std::vector<std::string> keys;
    for (const auto& item : file[0].items()) {
        keys.push_back(item.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string> {"id", "connection", "at", "gtin", "quantity", "group", "state", "received", "file",
                        "reason", "inn", "stand", "participant", "station", "release", "earlier", "rejected", "details",
                        "interrupted", "printed"}));
    // An unset optional field is written as null and not left out, so an entry has the same keys
    // either way.
    EXPECT_TRUE(file[0]["participant"].is_null());
    EXPECT_EQ(TempFolder::Read(list).find('\n'), std::string::npos);

    const HonestOrders::Listing read = HonestOrders::Read(list);
    EXPECT_TRUE(read.Readable);
    EXPECT_EQ(Ids(read.Orders), (std::vector<std::string> {newer.Id, older.Id}));
    EXPECT_EQ(read.Orders[1], older);

    // Replacing an entry keeps one of it.
    Order placed = SampleOrder("33333333-3333-4333-8333-333333333333", 1500);
    // The second argument names the entry to replace, which need not be the new order's own id.
    // This is how an entry kept under one id becomes the order under another. Its time of 1500
    // puts it after the one of 2000 in the list read newest first.
    HonestOrders::SaveOrder(placed, older.Id, list);
    EXPECT_EQ(Ids(HonestOrders::Read(list).Orders), (std::vector<std::string> {newer.Id, placed.Id}));
    // A missing file is an empty list, not an unreadable one, so a first save is not blocked.
    EXPECT_EQ(HonestOrders::Read(folder.Path("missing.json")).Readable, true);
}

TEST_F(HonestOrderListTest, OldCountsFoldAndAnyFaultMakesTheWholeListUnreadable)
{
    // The time of 5.9 is read as 5. The tail adds the fields under test, and an entry without
    // "received" is itself invalid.
    const auto entry = [](const std::string& tail) {
        return R"({"id":"a","connection":"c","at":5.9,"gtin":"g","quantity":150,"group":"toys","state":"ACTIVE",)"
               R"("file":"","reason":"","rejected":0,"details":"","printed":0)"
            + tail + "}";
    };
    struct Row {
        std::string text;
        bool readable;
        int received;
        int earlier;
    };
    // Without "earlier" all 100 received count as earlier. With 30 the count folds to 100 - 30 =
    // 70 and earlier becomes 0. When both are 100 they stay, and an explicit 0 changes nothing.
    // One bad element, a wrong type or a number too large spoils the whole list, even next to a
    // good entry.
    const Row rows[] {
        {"[" + entry(R"(,"received":100)") + "]", true, 100, 100},
        {"[" + entry(R"(,"received":100,"earlier":30)") + "]", true, 70, 0},
        {"[" + entry(R"(,"received":100,"earlier":100)") + "]", true, 100, 100},
        {"[" + entry(R"(,"received":100,"earlier":0,"inn":null,"interrupted":false)") + "]", true, 100, 0},
        {"[" + entry(R"(,"received":100)") + ",5]", false, 0, 0},
        {"[" + entry(R"(,"received":"100")") + "]", false, 0, 0},
        {"[" + entry(R"(,"received":100,"inn":5)") + "]", false, 0, 0},
        {"[" + entry(R"(,"received":100,"interrupted":1)") + "]", false, 0, 0},
        {"[" + entry(R"(,"received":1e12)") + "]", false, 0, 0},
        {"[" + entry("") + "]", false, 0, 0},
        {R"({"orders":[]})", false, 0, 0},
        {"[", false, 0, 0},
        {"[]", true, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        folder.Write("honest-orders.json", row.text);
        const HonestOrders::Listing read = HonestOrders::Read(list);
        EXPECT_EQ(read.Readable, row.readable);
        if (row.readable && !read.Orders.empty()) {
            EXPECT_EQ(read.Orders[0].At, 5);
            EXPECT_EQ(read.Orders[0].Received, row.received);
            EXPECT_EQ(read.Orders[0].Earlier, row.earlier);
        } else {
            // A fault must not leave the entries before it in the result: a caller saving such a
            // partial list would drop the rest.
            EXPECT_TRUE(read.Orders.empty());
        }
    }
    folder.Write("honest-orders.json", std::string(HonestOrders::FileLimit + 1, ' '));
    EXPECT_FALSE(HonestOrders::Read(list).Readable);
}

TEST_F(HonestOrderListTest, ADamagedListIsSetAsideAtTheNextSave)
{
    // Valid JSON whose entry lacks required fields, so the file can be read and its content is
    // what is wrong.
    const std::string damaged = R"([{"id":"a","connection":"c"}])";
    folder.Write("honest-orders.json", damaged);
    const Order order = SampleOrder("44444444-4444-4444-8444-444444444444", 10);
    HonestOrders::SaveOrder(order, order.Id, list);
    // 12:00 UTC plus three hours gives the 150000 in the name: the stamp uses local time, to the
    // second.
    EXPECT_EQ(AsideFiles(), (std::vector<std::string> {"honest-orders.json.damaged-20260320-150000"}));
    EXPECT_EQ(TempFolder::Read(folder.Path("honest-orders.json.damaged-20260320-150000")), damaged);
    EXPECT_EQ(Ids(HonestOrders::Read(list).Orders), (std::vector<std::string> {order.Id}));

    // A second damaged list within the same second finds the name taken: the save fails, nothing moves.
    folder.Write("honest-orders.json", damaged);
    EXPECT_ANY_THROW(HonestOrders::SaveOrder(order, order.Id, list));
    // The damaged list is still in place after the failed save, so it was neither overwritten by
    // the new order nor lost.
    EXPECT_EQ(TempFolder::Read(list), damaged);
}

TEST_F(HonestOrderListTest, AListThatCannotBeReadStaysAsItIsAndTheSaveFails)
{
    // A link where the list should be is refused by the read itself: nothing says the list is bad.
    const Order earlier = SampleOrder("66666666-6666-4666-8666-666666666666", 5);
    const std::string real = folder.Path("elsewhere.json");
    // The list behind the link is valid, so the refusal below comes from the link and not from the
    // content.
    HonestOrders::Write({earlier}, real);
    const std::string before = TempFolder::Read(real);
    std::filesystem::create_symlink(real, list);
    EXPECT_FALSE(HonestOrders::Read(list).Readable);
    const Order order = SampleOrder("55555555-5555-4555-8555-555555555555", 10);
    try {
        HonestOrders::SaveOrder(order, order.Id, list);
        ADD_FAILURE() << "saved";
    } catch (const Tamsel::InvalidDataError& failure) {
        // The failure carries the text of an unknown order, the same one StateText gives for
        // UNKNOWN.
        EXPECT_STREQ(failure.what(), HonestOrders::UnknownText);
    }
    // The link and its target are checked apart: a save could replace the link with a file, or
    // write through it into the other list.
    EXPECT_TRUE(std::filesystem::is_symlink(list));
    EXPECT_EQ(TempFolder::Read(real), before);
    EXPECT_TRUE(AsideFiles().empty());
}

}
