// The code pool against the workspace stand-in: opening and adoption in chunks, uploads, take jobs
// with their pages and literals, reports and returns, the change feed, the last flush before a
// session ends, the printed codes, and two computers sharing a small stock.
#include "CodeStoreTestSupport.h"
#include "PoolStandIn.h"
#include "WorkspaceStandIn.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/pool/DefaultCodePool.h"
#include "appcore/pool/HonestPool.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "core/services/ScopedServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace CodeStoreTests;
using namespace std::chrono_literals;
using Orvane::Core::Json;
using Tamsel::HonestCodeStore;
using Tamsel::HonestPool;
using WorkspaceTests::PoolStandIn;
using WorkspaceTests::WorkspaceStandIn;

namespace {

// The organisation of the stores that Add fills. On the wire it appears as its digest, so expected
// requests carry D(Owner) and not this text.
constexpr const char* Owner = "7707083893";
// D digests with this salt, so an expected key or tag matches a sent one only while the bound
// store digests with the same salt.
constexpr const char* Salt = "c2FsdC1mb3ItcG9vbA";

// The eleven fixed characters plus two digits make a serial of 13, which holds for n from 0 to 89:
// LabelSerial(7) is "5GjdOJ+X1aD17".
std::string LabelSerial(int n)
{
    return "5GjdOJ+X1aD" + std::to_string(10 + n);
}

// Every key, tag, organisation and file id the tests expect in a request goes through here, by the
// same function the store offers, so the tests compare digests without fixing how they are made.
std::string D(std::string_view text)
{
    return HonestCodeStore::PoolDigest(Salt, text);
}

// A code the program's own rules take for a marking code, as the labels' literal codes must be.
std::string LabelCode(int n)
{
    // GTIN under 01, serial under 21, then the separator that ends the serial and the 93 part. The
    // separator is a literal of its own because "93Ab1c" consists of hex digits: written in one
    // literal, \x1d would swallow them.
    return std::string("01") + StoreGtin + "21" + LabelSerial(n) + "\x1d" + "93Ab1c";
}

PoolStandIn::Stock Regular()
{
    return {D(Owner), StoreGtin, D("regular")};
}

// One computer: a store of its own and a pool over it, known to the stand-in by its device id.
struct Computer {
    explicit Computer(const std::string& device)
        : identity(Json {{"deviceId", device}, {"fingerprint", "fp-" + device}, {"name", "PC-" + device}})
    {
    }

    // Codes first to last added in the given state, local to this store.
    void Add(int first, int last, const std::string& state = "free")
    {
        // Writes entries straight into the store with an empty pool mark, whether or not the store
        // is bound yet; the next cycle has to find them. With last below first, as in Add(1, 0),
        // no code is added, but the store still gets its organisation and product.
        auto content = store.store.ReadForChange();
        content->Organisation = Owner;
        if (content->Products.empty()) {
            // The product is created once, so a second Add puts its codes next to the earlier ones
            // in Products.at(0).
            content->Products.emplace_back().Gtin = StoreGtin;
        }
        for (int n = first; n <= last; ++n) {
            HonestCodeStore::Entry entry;
            entry.Code = StoreCodeText(n);
            entry.Owner = Owner;
            entry.State = state;
            content->Products.at(0).Codes.Add(StoreKeyOf(n), std::move(entry));
        }
        store.store.Write(content, false);
    }
    // A loaded file of the organisation listing codes first to last.
    Tamsel::HonestFile File(const std::string& id, int first, int last, bool test = false)
    {
        // Lists keys without adding codes, so the codes must come from Add. The returned copy is
        // what RemoveFile is given later; a test may change it without touching the store.
        Tamsel::HonestFile file;
        file.Id = id;
        file.Organisation = Owner;
        file.Test = test;
        for (int n = first; n <= last; ++n) {
            file.Keys[StoreGtin].push_back(StoreKeyOf(n));
        }
        auto content = store.store.ReadForChange();
        content->Files.push_back(file);
        store.store.Write(content, false);
        return file;
    }
    // The codes the store holds with that pool mark.
    std::vector<std::string> Marked(const std::string& mark) const
    {
        // Reads a fresh view on each call, so the result shows the store after the last finished
        // write. Keys come in the order of the store's products and codes.
        std::vector<std::string> keys;
        const auto content = store.store.ReadQuery();
        for (const auto& product : content->Products) {
            for (const auto& [key, entry] : product.Codes) {
                if (entry.Pool == mark) {
                    keys.push_back(key);
                }
            }
        }
        return keys;
    }
    // A copy of the pool section as it is now: values kept from it do not follow later cycles, so
    // the tests call this again after each step. There must be a snapshot to dereference.
    Json Section() const { return *store.store.PoolSnapshot(); }
    // The id that PoolEdit, Recover and the flushes are given. It throws while the section has no
    // "station", so tests read it after a first cycle with a session.
    std::string Station() const { return Section().at("station").get<std::string>(); }

    // Declared before the pool, so it is destroyed after it; the pool refers to this store without
    // owning it.
    StoreFixture store;
    Json identity;
    // The time the workspace client is given. It stands still; the age of taken codes is moved
    // through the fixture's clock instead.
    std::int64_t now = 5'000'000;
    // The empty owner makes a shared_ptr that points at the store but never deletes it, so the
    // store must outlive the pool and any worker still using it. Both lambdas hold "this" and read
    // the members at each call: a changed identity counts from the next call, and a Computer must
    // not be copied or moved.
    std::shared_ptr<HonestPool> pool = std::make_shared<HonestPool>(
        std::shared_ptr<const HonestCodeStore>(std::shared_ptr<void>(), &store.store),
        Tamsel::WorkspaceClient::Services {[this] { return std::optional<Json>(identity); }, [this] { return now; }});
};

struct PoolFixture {
    PoolFixture()
    {
        standIn.devices["dev-a"] = {};
        standIn.devices["dev-b"] = {};
        Tamsel::WorkspaceSettings::Configure(standIn.Settings());
    }

    // The failure's code; "" when the call succeeded.
    template <typename Call> static std::string CodeOf(Call&& call)
    {
        // Catches WorkspaceFailure alone: any other exception passes through and fails the test
        // instead of being read as a code.
        try {
            call();
        } catch (const Tamsel::WorkspaceFailure& failure) {
            return failure.Code();
        }
        return {};
    }
    // The sizes of the named operation's array member, in order.
    std::vector<std::size_t> Sizes(const std::string& name, const std::string& member) const
    {
        // Counts from the fixture's start, not from the last step, so expected lists include the
        // requests of earlier cycles. A request of that name without the member throws.
        std::vector<std::size_t> sizes;
        for (const auto& [op, body] : service.Received()) {
            if (op == name) {
                sizes.push_back(body.at(member).size());
            }
        }
        return sizes;
    }
    // Asks for codes of the one product without a remark, which go out under the "regular" tag,
    // and with no local job id, so the pool's own job id stands in for it.
    HonestPool::JobResult Take(Computer& computer, int count)
    {
        const std::vector<HonestPool::Item> items {{StoreGtin, false, count}};
        return computer.pool->Prepare(items, {}, {}, std::nullopt);
    }

    // Kept as the first member so that everything below is built and destroyed inside this scope.
    const Orvane::Core::ScopedServices services;
    ClockScope clock;
    PoolStandIn service;
    WorkspaceStandIn standIn {service.Operations()};
    Computer a {"dev-a"};
    Computer b {"dev-b"};
};

}

// Printed codes are only made known to the pool by key, while free ones are handed over with their
// text. Adoption closes after both, because an interrupted cycle must still find it open and go
// on.
TEST(HonestPool, TheFirstCycleAdoptsInChunksUploadsClosesAdoptionAndReadsTheFeedFromTheStart)
{
    PoolFixture fixture;
    // 4500 printed codes go in chunks of 2000: 2000, 2000 and 500. The 301 free codes below go in
    // chunks of 150: 150, 150 and 1.
    fixture.a.Add(1, 4500, "printed");
    fixture.a.Add(5001, 5301);
    // What the feed will answer. The cycle should keep these products as "counts" and the number 7
    // as the place to read on from.
    fixture.service.products = Json::array({Json {{"org", D(Owner)}, {"g", StoreGtin}, {"tag", D("regular")}, {"free", 301}, {"issued", 0}}});
    fixture.service.seq = 7;
    fixture.a.pool->Synchronize(true, {});

    EXPECT_EQ(fixture.service.Names(), (std::vector<std::string> {"adopt", "adopt", "adopt", "add", "add", "add", "adopt", "changes"}));
    // The fourth "adopt" has no keys: it is the request that closes adoption.
    EXPECT_EQ(fixture.Sizes("adopt", "keys"), (std::vector<std::size_t> {2000, 2000, 500, 0}));
    EXPECT_EQ(fixture.Sizes("add", "codes"), (std::vector<std::size_t> {150, 150, 1}));
    const auto received = fixture.service.Received();
    EXPECT_EQ(received[0].second.at("keys").at(0),
        (Json {{"k", D(StoreKeyOf(1))}, {"g", StoreGtin}, {"org", D(Owner)}, {"tag", D("regular")}}));
    EXPECT_EQ(received[3].second.at("org"), D(Owner));
    // Codes that no loaded file lists are uploaded under the digest of "earlier" in place of a
    // file id.
    EXPECT_EQ(received[3].second.at("file"), D("earlier"));
    EXPECT_EQ(received[3].second.at("codes").at(0),
        (Json {{"g", StoreGtin}, {"k", D(StoreKeyOf(5001))}, {"tag", D("regular")}, {"c", StoreCodeText(5001)}}));
    // A store that has read no feed asks from -1, sent as text; after this answer it asks from 7.
    EXPECT_EQ(received.back().second.at("since"), "-1");
    EXPECT_EQ(fixture.service.FreeIn(Regular()), 301);
    EXPECT_TRUE(fixture.a.Marked("out").empty());
    EXPECT_EQ(fixture.a.Section().at("adopted"), true);
    EXPECT_EQ(fixture.a.Section().at("seq"), 7);
    EXPECT_EQ(fixture.a.Section().at("counts"), fixture.service.products);

    // Adopted: the next cycle sends nothing and writes no store; without refresh it never reads the feed.
    const std::string sealed = TempFolder::Read(fixture.a.store.store.Path());
    // The count stays the same: with everything uploaded and adopted, a cycle without refresh has
    // no request to make.
    fixture.a.pool->Synchronize(false, {});
    EXPECT_EQ(fixture.service.Received().size(), received.size());
    fixture.a.pool->Synchronize(true, {});
    EXPECT_EQ(fixture.service.Received().size(), received.size() + 1);
    EXPECT_EQ(fixture.service.Received().back().second.at("since"), "7");
    // Compares the store file's bytes, so even a rewrite with the same content would be noticed.
    // The feed brought nothing new, and the cycle must then leave the file alone.
    EXPECT_EQ(TempFolder::Read(fixture.a.store.store.Path()), sealed);
}

// With no session the result is empty in all three members, so a caller can tell "the pool did not
// take part" from a shortage or a refusal. Nothing may be sent in finding that out.
TEST(HonestPool, WithoutASessionACycleAndAPrepareDoNothing)
{
    PoolFixture fixture;
    fixture.a.identity["deviceId"] = "unknown";
    fixture.a.Add(1, 3);
    fixture.a.pool->Synchronize(true, {});
    const HonestPool::JobResult result = fixture.Take(fixture.a, 1);
    EXPECT_EQ(result.Job, std::nullopt);
    EXPECT_EQ(result.Short, std::nullopt);
    EXPECT_FALSE(result.Refused);
    EXPECT_TRUE(fixture.service.Received().empty());
    EXPECT_TRUE(fixture.a.pool->Printed({}).empty());
    EXPECT_TRUE(fixture.service.Received().empty());
}

TEST(HonestPool, PrepareTakesFetchesPagesStoresTheCodesAsTakenAndTellsTheServiceTheyArrived)
{
    PoolFixture fixture;
    fixture.a.Add(1, 8);
    fixture.a.pool->Synchronize(false, {});
    // Five codes at three a page need two fetches. The second asks from 3, the number already
    // read.
    fixture.service.page = 3;
    const std::size_t before = fixture.service.Received().size();

    const HonestPool::JobResult result = fixture.Take(fixture.a, 5);
    ASSERT_TRUE(result.Job);
    EXPECT_EQ(result.Short, std::nullopt);
    const auto received = fixture.service.Received();
    std::vector<std::string> names;
    for (std::size_t i = before; i < received.size(); ++i) {
        names.push_back(received[i].first);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"take", "fetch", "fetch", "received"}));
    // The request carries the job id chosen on this side, which is what lets a repeated "take" be
    // recognised as the same job.
    EXPECT_EQ(received[before].second,
        (Json {{"job", *result.Job}, {"org", D(Owner)}, {"items", Json::array({Json {{"g", StoreGtin}, {"tag", D("regular")}, {"n", 5}}})}}));
    EXPECT_EQ(received[before + 2].second.at("from"), 3);
    EXPECT_EQ(fixture.a.Marked("taken").size(), 5u);
    // The finished job stays in "pending" while its codes are still marked taken, now with both
    // marks set: "stored" once the codes are in this store, "received" once the service was told
    // so.
    const Json pending = fixture.a.Section().at("pending");
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].at("job"), *result.Job);
    // Without a local job id from the caller, the job's own id is recorded as the local one.
    EXPECT_EQ(pending[0].at("localJob"), *result.Job);
    EXPECT_EQ(pending[0].at("owner"), Owner);
    EXPECT_EQ(pending[0].at("stored"), true);
    EXPECT_EQ(pending[0].at("received"), true);

    // Completing a job already stored and received sends nothing.
    fixture.a.pool->Recover(fixture.a.Station(), Salt, pending[0], {});
    // Recover goes by the two marks, so running it on a finished job is harmless: it repeats
    // neither the fetch nor "received".
    EXPECT_EQ(fixture.service.Received().size(), received.size());

    // More than the pool has: the job is forgotten and the shortage passed on.
    const HonestPool::JobResult lacking = fixture.Take(fixture.a, 4);
    // Eight codes less the five taken leave three, so a request for four is one short. The pool
    // hands out nothing of it, and only the first job remains pending.
    EXPECT_EQ(lacking.Job, std::nullopt);
    EXPECT_EQ(lacking.Short, Json::array({Json {{"g", StoreGtin}, {"n", 1}, {"tag", D("regular")}}}));
    EXPECT_EQ(fixture.a.Section().at("pending").size(), 1u);
}

TEST(HonestPool, AnEmptyShortageIsAShortageAndForgetsTheJob)
{
    PoolFixture fixture;
    fixture.a.pool->Synchronize(false, {});
    // The scripted answer has a "short" list with nothing in it. The presence of the list decides,
    // not its length: the result must hold an empty array, not nullopt, and the job must leave
    // "pending" as with any shortage.
    fixture.service.takeAnswer = Json {{"short", Json::array()}};
    const HonestPool::JobResult result = fixture.Take(fixture.a, 2);
    EXPECT_EQ(result.Job, std::nullopt);
    EXPECT_EQ(result.Short, Json::array());
    EXPECT_TRUE(fixture.a.Section().at("pending").empty());
}

// Each row asks for four codes and gets one wrong answer. The job has to stay pending, as the
// service may already have set codes aside for its id, but no code of a doubtful answer may reach
// the store, not even those of a good first page.
TEST(HonestPool, AnswersThatCannotBeTrustedFailTheJobAndLeaveItPendingWithNothingStored)
{
    // Builds one code of a page. With k left empty the digest fits the code; a row passes its own
    // k or g to make just that member wrong.
    const auto code = [](int n, std::string k = "", std::string g = StoreGtin) {
        return Json {{"c", StoreCodeText(n)}, {"k", k.empty() ? D(StoreKeyOf(n)) : k}, {"g", g}, {"tag", D("regular")}};
    };
    const auto page = [](std::vector<Json> codes) { return Json {{"codes", codes}}; };
    struct Row {
        const char* name;
        int total;
        std::vector<Json> pages;
    };
    // The counts behind the rows: a total of 5 against four asked for, pages of 3 and 2 that add
    // up to 5 of 4, and pages of 2 and 2 that hold four codes but three different ones.
    const std::vector<Row> rows {
        {"total differs from the items' sum", 5, {}},
        {"an empty page", 4, {page({})}},
        {"a page past the total", 4, {page({code(1), code(2), code(3)}), page({code(4), code(5)})}},
        {"a digest of another key", 4, {page({code(1, D(StoreKeyOf(9)))})}},
        {"another GTIN", 4, {page({code(1, "", "04600000000000")})}},
        {"the same code twice", 4, {page({code(1), code(2)}), page({code(3), code(1)})}},
        {"codes that are no array", 4, {Json {{"codes", "none"}}}},
    };
    // A fixture for each row, so a job left pending by one row cannot be completed in the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PoolFixture fixture;
        fixture.a.pool->Synchronize(false, {});
        fixture.service.takeAnswer = Json {{"total", row.total}};
        fixture.service.pages = std::deque<nlohmann::json>(row.pages.begin(), row.pages.end());
        EXPECT_EQ(PoolFixture::CodeOf([&] { fixture.Take(fixture.a, 4); }), "INVALID_RESPONSE");
        const Json pending = fixture.a.Section().at("pending");
        ASSERT_EQ(pending.size(), 1u);
        // The mark must be absent, since the next cycle tells by it whether the codes still have
        // to be fetched.
        EXPECT_FALSE(pending[0].contains("stored"));
        EXPECT_TRUE(fixture.a.Marked("taken").empty());
    }
}

// The id is written to "pending" before the service is asked, so a failed job can be asked for
// again under the same id and get the codes already set aside.
TEST(HonestPool, AJobLeftPendingByALostAnswerIsCompletedByTheNextCycleUnderItsOwnId)
{
    PoolFixture fixture;
    fixture.a.Add(1, 4);
    fixture.a.pool->Synchronize(false, {});
    // The fetched page is lost once; the service keeps the job's codes.
    fixture.service.pages = std::deque<nlohmann::json> {{{"codes", nlohmann::json::array()}}};
    EXPECT_EQ(PoolFixture::CodeOf([&] { fixture.Take(fixture.a, 3); }), "INVALID_RESPONSE");
    // Ends the scripted pages; from here the service answers with the job's real codes.
    fixture.service.pages.reset();
    const std::string job = fixture.a.Section().at("pending").at(0).at("job");
    fixture.a.pool->Synchronize(false, {});
    EXPECT_EQ(fixture.a.Marked("taken").size(), 3u);
    EXPECT_EQ(fixture.a.Section().at("pending").at(0).at("received"), true);
    int takes = 0;
    for (const auto& [name, body] : fixture.service.Received()) {
        if (name == "take") {
            EXPECT_EQ(body.at("job"), job);
            ++takes;
        }
    }
    // Two takes under one id, yet only three codes leave the stock: 4 less 3 is the 1 checked
    // below. A new id for the second try would have claimed another set.
    EXPECT_EQ(takes, 2);
    EXPECT_EQ(fixture.service.FreeIn(Regular()), 1);
}

// Literals are codes the caller already has in hand, so the job asks for exactly those by digest
// and needs no "fetch". Here the pool does not have them yet, and their texts follow in "add"
// requests under the job.
TEST(HonestPool, LiteralsAreTakenExactlyAddedInChunksAndStoredAsRegularCodesUnlessRefused)
{
    PoolFixture fixture;
    fixture.a.pool->Synchronize(false, {});
    std::vector<std::string> literals;
    // 151 is one more than an "add" carries, which gives requests of 150 and 1.
    for (int n = 1; n <= 151; ++n) {
        literals.push_back(StoreCodeText(n));
    }
    const std::size_t before = fixture.service.Received().size();
    const HonestPool::JobResult result = fixture.a.pool->Prepare({}, literals, {}, std::string("print-local"));
    ASSERT_TRUE(result.Job);
    EXPECT_FALSE(result.Refused);
    const auto received = fixture.service.Received();
    std::vector<std::string> names;
    for (std::size_t i = before; i < received.size(); ++i) {
        names.push_back(received[i].first);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"exact", "add", "add", "received"}));
    // The claim names only digest and GTIN; the code's text is sent after the claim has been
    // accepted.
    EXPECT_EQ(received[before].second.at("codes").at(0), (Json {{"k", D(StoreKeyOf(1))}, {"g", StoreGtin}}));
    EXPECT_EQ(fixture.Sizes("add", "codes"), (std::vector<std::size_t> {150, 1}));
    EXPECT_EQ(received[before + 1].second.at("job"), *result.Job);
    EXPECT_EQ(received[before + 1].second.at("file"), D("earlier"));
    EXPECT_EQ(fixture.a.Marked("taken").size(), 151u);
    // The caller's own id is kept beside the job's, so the taken codes can be traced to the print
    // they were meant for.
    EXPECT_EQ(fixture.a.Section().at("pending").at(0).at("localJob"), "print-local");

    // Refused: forgotten, nothing stored, nothing added.
    fixture.service.refuse.insert(D(StoreKeyOf(200)));
    const std::vector<std::string> refused {StoreCodeText(200), StoreCodeText(201)};
    const HonestPool::JobResult no = fixture.a.pool->Prepare({}, refused, {}, std::nullopt);
    EXPECT_TRUE(no.Job);
    EXPECT_TRUE(no.Refused);
    EXPECT_EQ(fixture.service.Names().back(), "exact");
    EXPECT_EQ(fixture.a.Marked("taken").size(), 151u);
    EXPECT_EQ(fixture.a.Section().at("pending").size(), 1u);
}

TEST(HonestPool, UnusedTakenCodesGoBackAfterTenMinutesAndSpentOnesAreReported)
{
    PoolFixture fixture;
    fixture.a.Add(1, 3);
    fixture.a.pool->Synchronize(false, {});
    const HonestPool::JobResult result = fixture.Take(fixture.a, 3);
    const std::string station = fixture.a.Station();
    // The report names key 9, which this store does not hold. It needs no entry to be sent, and it
    // shows that reports go out while the taken codes wait.
    fixture.a.store.store.PoolEdit(station, [&](Json& section) {
        HonestCodeStore::Queue(section, "unsent").push_back(Json {{"id", "report-1"}, {"type", "spend"}, {"key", StoreKeyOf(9)},
            {"job", *result.Job}, {"remark", false}, {"owner", Owner}});
        return true;
    });

    // One millisecond before the limit the cycle sends the report but leaves the three codes
    // taken, as a print may still use them.
    fixture.clock.clock->now += 10min - 1ms;
    fixture.a.pool->Synchronize(false, {});
    EXPECT_EQ(fixture.service.Names().back(), "spend");
    EXPECT_EQ(fixture.service.Received().back().second, (Json {{"keys", Json::array({D(StoreKeyOf(9))})}}));
    EXPECT_EQ(fixture.a.Marked("taken").size(), 3u);
    EXPECT_TRUE(fixture.a.Section().at("unsent").empty());

    // At exactly ten minutes the codes go back: the limit itself counts as reached. Marking,
    // sending and clearing the marks all happen within this one cycle.
    fixture.clock.clock->now += 1ms;
    fixture.a.pool->Synchronize(false, {});
    EXPECT_EQ(fixture.service.Names().back(), "return");
    EXPECT_EQ(fixture.service.Received().back().second.at("job"), *result.Job);
    EXPECT_EQ(fixture.Sizes("return", "codes"), (std::vector<std::size_t> {3}));
    EXPECT_TRUE(fixture.a.Marked("taken").empty());
    EXPECT_TRUE(fixture.a.Marked("returning").empty());
    EXPECT_EQ(fixture.service.FreeIn(Regular()), 3);
    // Settled: the job leaves "pending" once nothing names it.
    EXPECT_TRUE(fixture.a.Section().at("pending").empty());
}

// A return has to name the job that took the code. Without one there is nothing to give back, so
// the report is dropped and the code treated as any free code of this store.
TEST(HonestPool, AReturnWithoutAJobIsNeverSentAndItsCodeStaysAFreeLocalCodeThatTheUploadGivesThePool)
{
    PoolFixture fixture;
    fixture.a.Add(1, 1);
    fixture.a.pool->Synchronize(false, {});
    fixture.a.Add(2, 2);
    {
        auto content = fixture.a.store.store.ReadForChange();
        // Sets the mark and queues the report in one write, so the store never shows a code on its
        // way back without its report.
        content->Products.at(0).Codes.Find(StoreKeyOf(2))->Pool = "returning";
        HonestCodeStore::Queue(*content->Pool, "unsent").push_back(Json {{"id", "report-2"}, {"type", "return"},
            {"key", StoreKeyOf(2)}, {"job", ""}, {"remark", false}, {"c", StoreCodeText(2)}});
        fixture.a.store.store.Write(content, false);
    }
    fixture.a.pool->Synchronize(false, {});
    const auto names = fixture.service.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "return"), 0);
    EXPECT_TRUE(fixture.a.Section().at("unsent").empty());
    // Not lost: out to the pool again, and uploaded by the same cycle.
    EXPECT_EQ(names.back(), "add");
    EXPECT_EQ(fixture.service.Received().back().second.at("codes").at(0).at("k"), D(StoreKeyOf(2)));
    // The first code and this one, each held once: the upload is what brought the second into the
    // stock.
    EXPECT_EQ(fixture.service.FreeIn(Regular()), 2);
}

TEST(HonestPool, AReturnTheServiceDidNotAnswerStaysQueued)
{
    PoolFixture fixture;
    fixture.a.Add(1, 2);
    fixture.a.pool->Synchronize(false, {});
    fixture.Take(fixture.a, 2);
    // An age of zero makes the codes just taken count as unused, so the test need not move the
    // clock.
    fixture.a.store.store.QueueUnusedPoolReturns(fixture.a.Station(), 0ms);
    fixture.standIn.refusals = 2;
    EXPECT_EQ(PoolFixture::CodeOf([&] { fixture.a.pool->FlushReturns(fixture.a.Station(), Salt, {}); }), "AUTH_EXPIRED");
    // The marks and the queued reports must both outlast the failure: the mark keeps the codes
    // from being used here, and the report is what a later flush sends.
    EXPECT_EQ(fixture.a.Marked("returning").size(), 2u);
    EXPECT_EQ(fixture.a.Section().at("unsent").size(), 2u);
}

TEST(HonestPool, TheLastFlushBeforeSignOutGivesBackEveryUnusedCodeWithinItsLimit)
{
    PoolFixture fixture;
    fixture.a.Add(1, 2);
    fixture.a.pool->Synchronize(false, {});
    fixture.Take(fixture.a, 2);
    // The flush's worker ends with these services, before the store it works on.
    const Orvane::Core::ScopedServices flushing;
    Tamsel::WorkspaceSettings::Configure(fixture.standIn.Settings());
    HonestPool::ReplaceDefault(fixture.a.pool);
    std::vector<std::chrono::milliseconds> limits;
    // A timer that does not fire: it notes the limit it was given and returns an empty thread, so
    // the flush ends by finishing its work and no real time passes.
    const HonestPool::Timer never = [&](std::chrono::milliseconds after, std::stop_source) {
        limits.push_back(after);
        return std::jthread();
    };

    // Another workspace's session: nothing at all.
    HonestPool::BeforeSignOut("ws-2", never);
    EXPECT_TRUE(limits.empty());
    EXPECT_EQ(fixture.a.Marked("taken").size(), 2u);

    // Fresh codes too, whatever their age.
    HonestPool::BeforeSignOut("ws-1", never);
    EXPECT_EQ(limits, (std::vector<std::chrono::milliseconds> {5000ms}));
    EXPECT_EQ(fixture.service.Names().back(), "return");
    EXPECT_TRUE(fixture.a.Marked("taken").empty());
    EXPECT_EQ(fixture.service.FreeIn(Regular()), 2);
}

TEST(HonestPool, TheLastFlushReturnsWhenItsLimitPassesWhileTheServiceHoldsItsAnswer)
{
    PoolFixture fixture;
    fixture.a.Add(1, 2);
    fixture.a.pool->Synchronize(false, {});
    fixture.Take(fixture.a, 2);
    // Read from the timer's thread while the flush works, so it takes a new snapshot each time it
    // is asked.
    const auto unsent = [&] { return fixture.a.store.store.PoolSnapshot()->at("unsent").size(); };
    {
        // The flush's worker ends with these services, before the store it works on.
        const Orvane::Core::ScopedServices flushing;
        Tamsel::WorkspaceSettings::Configure(fixture.standIn.Settings());
        HonestPool::ReplaceDefault(fixture.a.pool);
        // Must come before the flush starts; otherwise the return could be answered before the
        // limit passes.
        fixture.standIn.Hold();
        // The limit passes once the returns are queued and their request is on its way.
        const HonestPool::Timer queued = [&](std::chrono::milliseconds, std::stop_source source) {
            return std::jthread([&unsent, source](std::stop_token) mutable {
                const auto deadline = std::chrono::steady_clock::now() + 30s;
                while (unsent() < 2 && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(1ms);
                }
                source.request_stop();
            });
        };
        HonestPool::BeforeSignOut("ws-1", queued);
        // Let go before the services end, so the worker waiting for its answer can finish and the
        // scope can close.
        fixture.standIn.Release();
    }
    // Queued, never answered: the codes are still here, on their way back.
    EXPECT_EQ(fixture.a.Marked("returning").size(), 2u);
    // BeforeSignOut came back without the answer, so the reports stay queued and can be sent
    // again.
    EXPECT_EQ(unsent(), 2u);
}

TEST(HonestPool, PrintedListsTheWorkspacesCodesPageByPageEachKeyOnceAndKnowsItsOwnStation)
{
    struct Row {
        int count;
        int requests;
    };
    // A page holds 2000 entries. 1999 is less than a page, so one request is enough; 2000 fills
    // it, and only a second request can tell whether more follow.
    for (const Row row : {Row {1999, 1}, Row {2000, 2}}) {
        SCOPED_TRACE(row.count);
        PoolFixture fixture;
        fixture.a.Add(1, 0);
        fixture.a.pool->Synchronize(false, {});
        const std::string own = fixture.a.Station();
        // Even entries belong to this station and odd ones to another, which is why entry 0 is
        // OwnStation and entry 1 is not.
        for (int n = 0; n < row.count; ++n) {
            Json code {{"k", "k" + std::to_string(n)}, {"g", StoreGtin}, {"at", 1'700'000'000'000 + n},
                {"computer", "PC-" + std::to_string(n % 2)}, {"station", n % 2 == 0 ? own : "other-station"}};
            // "job" and "serial" may be missing: entry 1 has them, entry 0 does not, and its Job
            // reads as empty text.
            if (n == 1) {
                code["job"] = "job-1";
                code["serial"] = "S1";
            }
            fixture.service.printed.push_back(code);
        }
        // The service now holds 2001 entries of 2000 different keys, so the second page repeats
        // one and the listing must leave it out.
        if (row.count == 2000) {
            // The same key again on the next page.
            fixture.service.printed.push_back(fixture.service.printed.front());
        }
        const std::size_t before = fixture.service.Received().size();
        const auto printed = fixture.a.pool->Printed({});
        EXPECT_EQ(fixture.service.Received().size() - before, static_cast<std::size_t>(row.requests));
        EXPECT_EQ(printed.size(), static_cast<std::size_t>(row.count));
        EXPECT_EQ(fixture.service.Received()[before].second, (Json {{"since", 0}, {"org", D(Owner)}}));
        if (row.requests == 2) {
            EXPECT_EQ(fixture.service.Received().back().second.at("since"), 2000);
        }
        ASSERT_GE(printed.size(), 2u);
        EXPECT_TRUE(printed[0].OwnStation);
        EXPECT_FALSE(printed[1].OwnStation);
        EXPECT_EQ(printed[0].Job, "");
        EXPECT_EQ(printed[1].Job, "job-1");
        EXPECT_EQ(printed[1].Serial, "S1");
        EXPECT_EQ(printed[1].Computer, "PC-1");
        EXPECT_EQ(printed[1].Owner, Owner);
        // Entry 1 is one millisecond after the round moment, so the expected text also shows that
        // the milliseconds survive.
        EXPECT_EQ(printed[1].At.RoundTrip(), "2023-11-14T22:13:20.0010000+00:00");
    }
}

// One bad entry fails the whole call instead of being left out, since a shortened listing would
// look complete to its reader.
TEST(HonestPool, APrintedAnswerMissingAMemberOrWithAMomentNoTextCarriesFailsTheWholeListing)
{
    // These five are required of each entry. The check accepts any exception, so it does not fix
    // which type reports a missing member.
    for (const char* missing : {"k", "g", "at", "computer", "station"}) {
        SCOPED_TRACE(missing);
        PoolFixture fixture;
        fixture.a.pool->Synchronize(false, {});
        Json code {{"k", "k1"}, {"g", StoreGtin}, {"at", 1}, {"computer", "PC"}, {"station", "s"}};
        code.erase(missing);
        fixture.service.printed = {code};
        EXPECT_ANY_THROW(fixture.a.pool->Printed({}));
    }
    // Milliseconds since 1970: the first moment of the year 10000, one before the year 1, and one
    // whose 100 ns ticks would overflow.
    for (const std::int64_t at : {253'402'300'800'000LL, -62'135'596'800'001LL, 9'000'000'000'000'000LL}) {
        SCOPED_TRACE(at);
        PoolFixture fixture;
        fixture.a.pool->Synchronize(false, {});
        fixture.service.printed = {Json {{"k", "k1"}, {"g", StoreGtin}, {"at", at}, {"computer", "PC"}, {"station", "s"}}};
        EXPECT_EQ(PoolFixture::CodeOf([&] { fixture.a.pool->Printed({}); }), "INVALID_RESPONSE");
    }
    // The last millisecond of the year 9999 still reads.
    PoolFixture fixture;
    fixture.a.pool->Synchronize(false, {});
    // One millisecond less than the first refused value above, which pins the upper bound from
    // both sides.
    fixture.service.printed = {Json {{"k", "k1"}, {"g", StoreGtin}, {"at", 253'402'300'799'999LL}, {"computer", "PC"}, {"station", "s"}}};
    const auto printed = fixture.a.pool->Printed({});
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].At.RoundTrip(), "9999-12-31T23:59:59.9990000+00:00");
}

// Active looks at the store and not at whether a pool object is set: after ReplaceDefault alone it
// is still false. The first cycle with a session binds the store, even one without codes.
TEST(HonestPool, ActiveFollowsTheDefaultStoresBinding)
{
    PoolFixture fixture;
    HonestPool::ReplaceDefault(fixture.a.pool);
    EXPECT_FALSE(HonestPool::Active());
    fixture.a.pool->Synchronize(false, {});
    EXPECT_TRUE(HonestPool::Active());
}

// What a numbering run short of codes sees of the profile's pool: codes taken under the run's job
// id, what the pool lacks by GTIN (also when it names nothing), and a lost connection as a failure.
TEST(HonestPool, TheDefaultPoolTakesARunsMissingCodesAndTellsWhatItLacks)
{
    // Computer a fills the pool with eight codes; b has the organisation but no codes, so whatever
    // it holds later came from the pool.
    PoolFixture fixture;
    fixture.a.Add(1, 8);
    fixture.b.Add(1, 0);
    fixture.a.pool->Synchronize(false, {});
    HonestPool::ReplaceDefault(fixture.b.pool);
    Tamsel::DefaultCodePool pool;
    EXPECT_FALSE(pool.Pooled()) << "bound at its first cycle";
    fixture.b.pool->Synchronize(false, {});
    ASSERT_TRUE(pool.Pooled());

    const std::vector<Tamsel::CodePool::Need> five {{StoreGtin, false, 5}};
    // Five of the eight, which leaves three for the request below.
    const Tamsel::CodePool::JobResult taken = pool.Prepare(five, {}, "run-1", {});
    EXPECT_FALSE(taken.Job.empty());
    EXPECT_TRUE(taken.Short.empty());
    EXPECT_FALSE(taken.Refused);
    EXPECT_EQ(fixture.b.Marked("taken").size(), 5u);
    ASSERT_FALSE(fixture.b.Section().at("pending").empty());
    EXPECT_EQ(fixture.b.Section().at("pending").back().at("localJob"), "run-1");

    const std::vector<Tamsel::CodePool::Need> four {{StoreGtin, false, 4}};
    // Four asked for with three left: one is lacking, given by GTIN.
    EXPECT_EQ(pool.Prepare(four, {}, "run-2", {}).Short, (std::map<std::string, int, std::less<>> {{StoreGtin, 1}}));
    // An entry that is no object names no GTIN, but the result must not be empty, or the caller
    // would take the run for covered.
    fixture.service.takeAnswer = Json {{"short", Json::array({"?"})}};
    EXPECT_FALSE(pool.Prepare(four, {}, "run-3", {}).Short.empty()) << "a list naming nothing is still a shortage";
    EXPECT_EQ(fixture.b.Marked("taken").size(), 5u);

    Tamsel::WorkspaceSettings lost = fixture.standIn.Settings();
    lost.Host = "127.0.0.1:1";
    lost.Timeout = std::chrono::seconds(5);
    Tamsel::WorkspaceSettings::Configure(lost);
    EXPECT_THROW(pool.Prepare(four, {}, "run-4", {}), Tamsel::WorkspaceFailure);
    // The default would otherwise go on naming a pool whose store belongs to this fixture.
    HonestPool::ReplaceDefault(nullptr);
}

// The service has to settle each take as a whole. Ten codes at two a job make five jobs between
// the computers, in whatever split, and each loop ends at its first result without a job.
TEST(HonestPool, TwoComputersTakingFromASmallStockAtOnceNeverGetTheSameCode)
{
    PoolFixture fixture;
    fixture.a.Add(1, 10);
    fixture.b.Add(1, 0);
    fixture.a.pool->Synchronize(false, {});
    fixture.b.pool->Synchronize(false, {});
    const auto takeAll = [&fixture](Computer& computer) {
        while (fixture.Take(computer, 2).Job) {
        }
    };
    std::jthread first([&] { takeAll(fixture.a); });
    std::jthread second([&] { takeAll(fixture.b); });
    // Both threads must be over before the stores are read, so no job is counted half done.
    first.join();
    second.join();
    std::vector<std::string> taken = fixture.a.Marked("taken");
    const auto more = fixture.b.Marked("taken");
    taken.insert(taken.end(), more.begin(), more.end());
    EXPECT_EQ(taken.size(), 10u);
    // A code handed to both would appear twice in the list but once in the set.
    EXPECT_EQ(std::set<std::string>(taken.begin(), taken.end()).size(), taken.size());
    EXPECT_EQ(fixture.service.FreeIn(Regular()), 0);
}

// A request names one file for all its codes, so codes of different files cannot share one even
// when few: four codes make three requests. Code 4 is in no file and goes last, under "earlier".
TEST(HonestPool, CodesOfEachFileGoInRequestsOfTheirOwn)
{
    PoolFixture fixture;
    fixture.a.Add(1, 4);
    fixture.a.File("0000000000000000000000000000000a", 1, 2);
    fixture.a.File("0000000000000000000000000000000b", 3, 3);
    fixture.a.pool->Synchronize(false, {});
    std::vector<Json> files;
    for (const auto& [name, body] : fixture.service.Received()) {
        if (name == "add") {
            files.push_back(body.at("file"));
        }
    }
    EXPECT_EQ(files, (std::vector<Json> {D("0000000000000000000000000000000a"), D("0000000000000000000000000000000b"), D("earlier")}));
    EXPECT_EQ(fixture.Sizes("add", "codes"), (std::vector<std::size_t> {2, 1, 1}));
}

TEST(HonestPool, AnUploadWhoseAnswerIsLostKeepsTheAnsweredChunksUploadedAndSendsTheRestAgainToBeHeldOnce)
{
    PoolFixture fixture;
    fixture.a.Add(1, 400);
    // 400 codes make chunks of 150, 150 and 100. The service takes in the third as well, but its
    // answer is lost, so this store must go on treating those 100 as not uploaded.
    fixture.service.answeredAdds = 2;
    EXPECT_EQ(PoolFixture::CodeOf([&] { fixture.a.pool->Synchronize(false, {}); }), "INVALID_RESPONSE");
    EXPECT_EQ(fixture.a.Marked("out").size(), 100u);
    EXPECT_EQ(fixture.service.FreeIn(Regular()), 400);
    // Adoption stays open, since closing it now would declare the upload complete with 100 codes
    // unconfirmed.
    EXPECT_EQ(fixture.a.Section().at("adopted"), false);

    fixture.service.answeredAdds = SIZE_MAX;
    fixture.a.pool->Synchronize(false, {});
    // The same 100 were sent again and the stock is still 400: the service knows them by key,
    // which is what makes repeating an unanswered chunk harmless.
    EXPECT_TRUE(fixture.a.Marked("out").empty());
    EXPECT_EQ(fixture.service.FreeIn(Regular()), 400);
    EXPECT_EQ(fixture.Sizes("add", "codes"), (std::vector<std::size_t> {150, 150, 100, 100}));
}

TEST(HonestPool, ReportsGoByTypeInChunksOfAThousandAndASpentCodeNamesTheLayoutItWasPrintedWith)
{
    PoolFixture fixture;
    fixture.a.Add(1, 2, "printed");
    fixture.a.pool->Synchronize(false, {});
    const std::size_t before = fixture.service.Received().size();
    // The saved document ties a printed code to its layout: the report's key leads to the print
    // job's label, the label to its document, and the document to the id below.
    const Tamsel::ReprintDocs documents(fixture.a.store.vault, fixture.a.store.store);
    const std::string document = documents.Save(Json {{"id", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}, {"elements", Json::array()}},
        false, fixture.a.store.folder.Path("profile/reprint-labels"));
    {
        auto content = fixture.a.store.store.ReadForChange();
        Tamsel::ReprintZiver label;
        label.Doc = document;
        // Only the first code is on a label, so its report carries a layout; the second has none
        // and goes as a bare digest.
        label.Codes = {{"a", StoreCodeText(1)}};
        Tamsel::ReprintJob job;
        job.Id = "print-0123456789abcdef0123456789abcdef";
        job.Labels = {label};
        content->Reprint.push_back(job);
        // The queue has a spend, 1001 adopts and another spend. Grouping by type brings both
        // spends into one request, and the adopts split into 1000 and 1.
        Json& unsent = HonestCodeStore::Queue(*content->Pool, "unsent");
        unsent.push_back(Json {{"id", "spend-1"}, {"type", "spend"}, {"key", StoreKeyOf(1)}});
        for (int n = 0; n < 1001; ++n) {
            unsent.push_back(Json {{"id", "adopt-" + std::to_string(n)}, {"type", "adopt"}, {"key", StoreKeyOf(100 + n)},
                {"owner", Owner}, {"remark", n == 0}});
        }
        unsent.push_back(Json {{"id", "spend-2"}, {"type", "spend"}, {"key", StoreKeyOf(2)}});
        fixture.a.store.store.Write(content, false);
    }
    fixture.a.pool->FlushPrinted(fixture.a.Station(), Salt, {});

    const auto received = fixture.service.Received();
    ASSERT_EQ(received.size() - before, 3u);
    // The layout is the document's id in lower case and without its dashes.
    EXPECT_EQ(received[before].first, "spend");
    EXPECT_EQ(received[before].second.at("keys"),
        Json::array({Json {{"k", D(StoreKeyOf(1))}, {"layout", "6f9619ff8b86d011b42d00c04fc964ff"}}, D(StoreKeyOf(2))}));
    EXPECT_EQ(received[before + 1].first, "adopt");
    EXPECT_EQ(received[before + 1].second.at("keys").size(), 1000u);
    // The first adopt was queued with its remark set, which gives it the "remark" tag in place of
    // "regular".
    EXPECT_EQ(received[before + 1].second.at("keys").at(0),
        (Json {{"k", D(StoreKeyOf(100))}, {"g", StoreGtin}, {"org", D(Owner)}, {"tag", D("remark")}}));
    EXPECT_EQ(received[before + 2].second.at("keys").size(), 1u);
    EXPECT_TRUE(fixture.a.Section().at("unsent").empty());
}

TEST(HonestPool, RemovingAFileAsksThePoolFirstUnlessItIsATestFileOrThereIsNoSession)
{
    PoolFixture fixture;
    // Makes the service ask for a confirmation before it removes a file.
    fixture.service.confirmRemoval = true;
    fixture.a.Add(1, 3, "printed");
    const Tamsel::HonestFile pooled = fixture.a.File("0000000000000000000000000000000a", 1, 2);
    const Tamsel::HonestFile test = fixture.a.File("0000000000000000000000000000000b", 3, 3, true);
    fixture.a.pool->Synchronize(false, {});
    std::size_t before = fixture.service.Received().size();

    // A test file never reaches the service.
    EXPECT_TRUE(fixture.a.pool->RemoveFile(test, true, {}));
    EXPECT_EQ(fixture.service.Received().size(), before);

    // The pool asks first; confirmed, the file goes.
    EXPECT_FALSE(fixture.a.pool->RemoveFile(pooled, false, {}));
    EXPECT_EQ(fixture.service.Names().back(), "remove");
    EXPECT_EQ(fixture.service.Received().back().second, (Json {{"org", D(Owner)}, {"file", D(pooled.Id)}, {"confirmed", false}}));
    EXPECT_EQ(fixture.a.store.store.ReadQuery()->Files.size(), 1u);
    EXPECT_TRUE(fixture.a.pool->RemoveFile(pooled, true, {}));
    EXPECT_EQ(fixture.service.Received().back().second.at("confirmed"), true);
    EXPECT_TRUE(fixture.a.store.store.ReadQuery()->Files.empty());

    // Another organisation's file: refused before anything is sent.
    Tamsel::HonestFile other = pooled;
    // The id is still that of the file removed above, but the organisation no longer fits the
    // store. The mismatch must be found before the request, or the pool would be asked to remove
    // something this store does not stand for.
    other.Organisation = "7728168971";
    before = fixture.service.Received().size();
    try {
        fixture.a.pool->RemoveFile(other, true, {});
        ADD_FAILURE() << "removed";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), "Данные изменились. Повторите действие");
    }
    EXPECT_EQ(fixture.service.Received().size(), before);

    // Without a session the file goes locally.
    fixture.b.identity["deviceId"] = "unknown";
    fixture.b.Add(1, 1, "printed");
    const Tamsel::HonestFile local = fixture.b.File("0000000000000000000000000000000c", 1, 1);
    EXPECT_TRUE(fixture.b.pool->RemoveFile(local, true, {}));
    EXPECT_TRUE(fixture.b.store.store.ReadQuery()->Files.empty());
    EXPECT_EQ(fixture.service.Received().size(), before);
}

TEST(HonestPool, ATickStartedWhileAnotherRunsDoesNothing)
{
    PoolFixture fixture;
    fixture.a.Add(1, 1);
    // The feed is read once at the end of a refreshing cycle, so the number of "changes" requests
    // is the number of cycles that ran through.
    const auto changes = [&] {
        const auto names = fixture.service.Names();
        return std::count(names.begin(), names.end(), "changes");
    };
    {
        // The ticks end with these services, before the store they work on.
        const Orvane::Core::ScopedServices ticking;
        Tamsel::WorkspaceSettings::Configure(fixture.standIn.Settings());
        HonestPool::ReplaceDefault(fixture.a.pool);
        // Keeps the first tick waiting for its answer, so that the second surely starts while it
        // runs. Without this the first could finish in time and two cycles would be correct.
        fixture.standIn.Hold();
        HonestPool::Tick(true);
        HonestPool::Tick(true);
        fixture.standIn.Release();
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (changes() < 1 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
    }
    // Every tick is over now: one cycle ran.
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(fixture.service.Names().front(), "add");
    EXPECT_EQ(fixture.a.Section().at("adopted"), true);
}

TEST(HonestPool, TheProgramsOwnTickAsksNothingUntilTheStoreIsBoundAndThenReportsWithoutTheFeed)
{
    PoolFixture fixture;
    fixture.a.Add(1, 1);
    const auto sent = [&](const std::string& name) {
        const auto names = fixture.service.Names();
        return std::count(names.begin(), names.end(), name);
    };
    // A tick stops with these services: each waits here for what its tick does.
    const auto tickUntil = [&](const std::function<bool()>& done, std::chrono::milliseconds limit) {
        // Each call has a scope of its own, and the closing scope ends the tick, so two calls
        // cannot overlap.
        const Orvane::Core::ScopedServices ticking;
        Tamsel::WorkspaceSettings::Configure(fixture.standIn.Settings());
        HonestPool::ReplaceDefault(fixture.a.pool);
        HonestPool::TickIfBound();
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
        }
    };
    // There is no event to wait for when nothing should happen, so the wait runs its full 300 ms
    // and the check follows.
    tickUntil([] { return false; }, 300ms);
    // Even asking whether there is a session would be a request, so the store's binding has to be
    // looked at first.
    EXPECT_EQ(fixture.standIn.Count("session"), 0) << "a computer outside a workspace never asks the network";

    fixture.a.pool->Synchronize(false, {});
    const HonestPool::JobResult result = fixture.Take(fixture.a, 1);
    // A bound store now has a report waiting, which gives the tick something to send.
    fixture.a.store.store.PoolEdit(fixture.a.Station(), [&](Json& section) {
        HonestCodeStore::Queue(section, "unsent").push_back(Json {{"id", "report-1"}, {"type", "spend"}, {"key", StoreKeyOf(9)},
            {"job", *result.Job}, {"remark", false}, {"owner", Owner}});
        return true;
    });
    tickUntil([&] { return sent("spend") == 1; }, 60s);
    EXPECT_EQ(sent("spend"), 1) << "the printed code reported with the codes window closed";
    EXPECT_EQ(sent("changes"), 0) << "no feed";
}

TEST(HonestPool, LiteralsAreCoveredOnceWhenThePooledStoreCannotUseThem)
{
    PoolFixture fixture;
    const Orvane::Core::ScopedServices covering;
    Tamsel::WorkspaceSettings::Configure(fixture.standIn.Settings());
    HonestPool::ReplaceDefault(fixture.a.pool);
    // Five texts with two different codes: 7 comes three times and "no code" is no marking code.
    // The request must hold 7 and 8 once each, in the order they first appear.
    const std::vector<std::string> literals {LabelCode(7), "no code", LabelCode(7), LabelCode(8), LabelCode(7)};

    // Not bound: nothing.
    HonestPool::CoverLiterals(literals, {});
    EXPECT_TRUE(fixture.service.Received().empty());

    fixture.a.pool->Synchronize(false, {});
    std::size_t before = fixture.service.Received().size();
    HonestPool::CoverLiterals(literals, {});
    const auto received = fixture.service.Received();
    ASSERT_GT(received.size(), before);
    EXPECT_EQ(received[before].first, "exact");
    EXPECT_EQ(received[before].second.at("codes"),
        Json::array({Json {{"k", D(std::string(StoreGtin) + "/" + LabelSerial(7))}, {"g", StoreGtin}},
            Json {{"k", D(std::string(StoreGtin) + "/" + LabelSerial(8))}, {"g", StoreGtin}}}));
    EXPECT_EQ(fixture.a.Marked("taken").size(), 2u);

    // Taken now, so usable here: nothing more to cover.
    before = fixture.service.Received().size();
    // The two codes are marked taken in this store, which makes them usable here, so no second
    // claim may be made for them.
    HonestPool::CoverLiterals(literals, {});
    EXPECT_EQ(fixture.service.Received().size(), before);

    // A refusal does not stop the caller.
    fixture.service.refuse.insert(D(std::string(StoreGtin) + "/" + LabelSerial(9)));
    const std::vector<std::string> refused {LabelCode(9)};
    // Covering is an attempt made ahead of the caller's own work: on a refusal the code stays
    // uncovered and nothing is stored, but the caller goes on.
    EXPECT_NO_THROW(HonestPool::CoverLiterals(refused, {}));
    EXPECT_EQ(fixture.service.Names().back(), "exact");
    EXPECT_EQ(fixture.a.Marked("taken").size(), 2u);
}
