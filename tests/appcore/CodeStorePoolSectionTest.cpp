// The store's pool section: the station kept per machine, the binding to a workspace, and the codes
// that move between the store and the pool, each change written whole or not at all.
#include "CodeStoreTestSupport.h"

#include "appcore/codes/store/ReprintJob.h"
#include "appcore/pool/WorkspaceFailure.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/json/Json.h"
#include "core/text/GuidText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace CodeStoreTests;
using namespace std::chrono_literals;
using Orvane::Core::Json;
using Tamsel::HonestCodeStore;

namespace {

constexpr const char* PoolOwner = "7707083893";
// Station tests switch between these two to make the store see a different machine.
const std::string MachineA(64, 'a');
const std::string MachineB(64, 'b');
// Const, so tests copy it and change one field at a time; a binding that fails then fails for that
// field alone.
const Json BoundWorkspace {{"id", "ws-1"}, {"salt", "c2FsdC1mb3ItcG9vbA"}, {"epoch", 1}};

// The constructor is not explicit, so a brace list stands for a whole code: {1} is a free local
// one, and {3, "free", "", "", true} is a free test code.
struct PoolCode {
    PoolCode(int number, std::string codeState = "free", std::string mark = "", std::string job = "", bool isTest = false,
        bool inConflict = false)
        : n(number), state(std::move(codeState)), pool(std::move(mark)), poolJob(std::move(job)), test(isTest),
          conflict(inConflict)
    {
    }
    int n;
    std::string state;
    // Empty for a local code, "out" for one on its way to the pool, "taken" for one issued from
    // it, "returning" for one being given back.
    std::string pool;
    // Names the pool job that a taken or returning code came from; codes marked "out" carry none.
    std::string poolJob;
    bool test;
    bool conflict;
};

// The result of Find is dereferenced unchecked, so the code must already be in the first product.
// The reference points into the content passed in, so a change counts only if that content is then
// written.
HonestCodeStore::Entry& EntryOf(HonestCodeStore::Data& content, int n)
{
    return *content.Products.at(0).Codes.Find(StoreKeyOf(n));
}

// The codes added to the store as they are given, and the section changed by `shape`.
void AddCodes(StoreFixture& fixture, const std::vector<PoolCode>& codes, const std::function<void(Json&)>& shape = {})
{
    auto content = fixture.store.ReadForChange();
    content->Organisation = PoolOwner;
    // A second call on the same fixture adds to the product that is already there, so every code
    // made here sits in Products.at(0), where EntryOf and MarkOf look.
    if (content->Products.empty()) {
        content->Products.emplace_back().Gtin = StoreGtin;
    }
    for (const PoolCode& code : codes) {
        HonestCodeStore::Entry entry;
        entry.Code = StoreCodeText(code.n);
        entry.Owner = PoolOwner;
        entry.State = code.state;
        // Only reserved codes name a print job; a printed or free one is stored with an empty job.
        entry.Job = code.state == "reserved" ? "print-0123456789abcdef0123456789abcdef" : "";
        entry.Pool = code.pool;
        entry.PoolJob = code.poolJob;
        entry.Test = code.test;
        entry.Conflict = code.conflict;
        content->Products.at(0).Codes.Add(StoreKeyOf(code.n), std::move(entry));
    }
    if (shape) {
        // The section must exist by now, so a test that passes a shape first calls PoolStation,
        // which creates it.
        shape(*content->Pool);
    }
    fixture.store.Write(content, false);
}

// The mark of code n, or "gone" when the store no longer holds it.
std::string MarkOf(const StoreFixture& fixture, int n)
{
    // The result joins mark and job with a slash: "taken/j1" for an issued code, "out/" for a mark
    // without a job, and "/" for a plain local code.
    const auto content = fixture.store.ReadQuery();
    const auto* entry = content->Products.empty() ? nullptr : content->Products.at(0).Codes.Find(StoreKeyOf(n));
    return entry == nullptr ? "gone" : entry->Pool + "/" + entry->PoolJob;
}

// Whether the next operation writes: the previous copy is made at every write.
struct WriteWatch {
    explicit WriteWatch(const StoreFixture& watched) : fixture(watched)
    {
        // Removing the copy left by earlier writes makes its later existence proof of a write
        // since this point. Create the watch after all setup, or the setup's own writes would
        // count.
        std::filesystem::remove(fixture.store.Previous());
        before = fixture.FileText();
    }
    bool Written() const { return std::filesystem::exists(fixture.store.Previous()); }
    // Both checks are needed: a rewrite with identical content would pass a comparison of the text
    // alone.
    bool Unchanged() const { return !Written() && fixture.FileText() == before; }

    // Held by reference, so the fixture must outlive the watch.
    const StoreFixture& fixture;
    std::string before;
};

// Turns a failure into text a table can compare: the code for the first two kinds, the message for
// invalid data, and an empty string when the call succeeds. Any other exception passes through and
// fails the test.
template <typename Call> std::string PoolFailureOf(Call&& call)
{
    try {
        call();
    } catch (const Tamsel::WorkspaceFailure& failure) {
        return failure.Code();
    } catch (const Tamsel::TamselError& failure) {
        return failure.Code();
    } catch (const Tamsel::InvalidDataError& failure) {
        return failure.what();
    }
    return {};
}

// Gives each queued operation as "type key", in queue order, so one comparison checks kind, code
// and order together.
std::vector<std::string> UnsentTypes(const StoreFixture& fixture)
{
    std::vector<std::string> types;
    // The copy keeps the section alive while the loop walks its array, whatever PoolSnapshot
    // returns.
    const Json section = *fixture.store.PoolSnapshot();
    for (const Json& operation : section.at("unsent")) {
        types.push_back(operation.at("type").get<std::string>() + " " + operation.at("key").get<std::string>());
    }
    return types;
}

}

TEST(CodeStorePoolSection, AStationIsKeptPerMachineAndANewOneLeavesWhatTheOldOneTook)
{
    ClockScope time;
    StoreFixture fixture;
    const std::string first = fixture.store.PoolStation(MachineA, false);
    EXPECT_TRUE(Orvane::Core::GuidText::IsValid(first));
    EXPECT_EQ(first.size(), 36u);
    // Comparing the whole section also proves that a fresh station has no workspace id, salt or
    // epoch; those come with a binding.
    EXPECT_EQ(fixture.store.PoolSnapshot(),
        (Json {{"station", first}, {"machine", MachineA}, {"pending", Json::array()}, {"unsent", Json::array()},
            {"adopted", false}}));
    {
        const WriteWatch watch(fixture);
        EXPECT_EQ(fixture.store.PoolStation(MachineA, false), first);
        EXPECT_TRUE(watch.Unchanged());
    }

    // One code for each case the change of machine must tell apart: unused and used codes under
    // "taken" and "returning", a plain local code, and one marked "out".
    AddCodes(fixture,
        {{1, "free", "taken", "j1"}, {2, "printed", "taken", "j1"}, {3, "free"}, {4, "free", "returning", "j1"},
            {5, "reserved", "returning", "j1"}, {6, "free", "out"}},
        [](Json& section) {
            // Filled with values unlike the defaults, so that the reset under the new station
            // shows.
            section["pending"] = Json::array({Json {{"job", "j1"}}});
            section["unsent"] = Json::array({Json {{"id", "o1"}}});
            section["adopted"] = true;
        });
    const std::string second = fixture.store.PoolStation(MachineB, false);
    EXPECT_NE(second, first);
    const Json section = *fixture.store.PoolSnapshot();
    EXPECT_EQ(section.at("machine"), MachineB);
    EXPECT_EQ(section.at("pending"), Json::array());
    EXPECT_EQ(section.at("unsent"), Json::array());
    EXPECT_EQ(section.at("adopted"), false);
    // Free codes 1 and 4 belonged to the old station's jobs and leave the store. Codes 2 and 5 are
    // printed or reserved, so they stay but lose mark and job. Code 6 keeps "out", as it was never
    // taken from the pool.
    const std::vector<std::string> marks {"gone", "/", "/", "gone", "/", "out/"};
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(MarkOf(fixture, n), marks[n - 1]);
    }
    // Moved: a new station for the same machine.
    const std::string third = fixture.store.PoolStation(MachineB, true);
    EXPECT_NE(third, second);
    // Asking again without the moved flag shows that the replacement was stored, not just
    // returned.
    EXPECT_EQ(fixture.store.PoolStation(MachineB, false), third);
}

TEST(CodeStorePoolSection, BindingMarksFreeLocalCodesOutOncePerEpoch)
{
    ClockScope time;
    StoreFixture fixture;
    const std::string station = fixture.store.PoolStation(MachineA, false);
    // Only code 1 is free, not a test code and not in conflict. Each of the others breaks exactly
    // one of these conditions, so each condition is checked by itself.
    AddCodes(fixture, {{1}, {2, "printed"}, {3, "free", "", "", true}, {4, "free", "", "", false, true}, {5, "reserved"}});
    // Having a station is not enough to be pooled; the section exists here, but no workspace is
    // bound.
    EXPECT_FALSE(fixture.store.Pooled());
    fixture.store.BindPool(station, BoundWorkspace);
    EXPECT_TRUE(fixture.store.Pooled());
    const std::vector<std::string> marks {"out/", "/", "/", "/", "/"};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(MarkOf(fixture, n), marks[n - 1]);
    }
    {
        // Binding again with the same workspace and epoch must not touch the file.
        const WriteWatch watch(fixture);
        fixture.store.BindPool(station, BoundWorkspace);
        EXPECT_TRUE(watch.Unchanged());
    }

    // Uploaded meanwhile, and declared: a new epoch marks what is local again and asks again.
    fixture.store.PoolWrite(station, [](HonestCodeStore::Data& content, Json& section) {
        EntryOf(content, 1).Pool.clear();
        // Set to true so that the return to false after the epoch goes from 1 to 2 can be seen.
        section["adopted"] = true;
        return true;
    });
    Json next = BoundWorkspace;
    next["epoch"] = 2;
    fixture.store.BindPool(station, next);
    EXPECT_EQ(MarkOf(fixture, 1), "out/");
    EXPECT_EQ(fixture.store.PoolSnapshot()->at("adopted"), false);
    EXPECT_EQ(fixture.store.PoolSnapshot()->at("epoch"), 2);

    // Local mode until the next binding, which brings the pool back even for the same epoch.
    fixture.store.PoolLocalFallback();
    EXPECT_FALSE(fixture.store.Pooled());
    // Epoch 2 was already bound above, so the unchanged-epoch shortcut must not apply after a
    // fallback, or the store would stay local.
    fixture.store.BindPool(station, next);
    EXPECT_TRUE(fixture.store.Pooled());
}

TEST(CodeStorePoolSection, ABindingThatDoesNotFitWritesNothing)
{
    // Builds a workspace that differs from the bound one in a single field: a null value removes
    // the field, any other replaces it.
    const auto with = [](const char* name, Json value) {
        Json workspace = BoundWorkspace;
        if (value.is_null()) {
            workspace.erase(name);
        } else {
            workspace[name] = std::move(value);
        }
        return workspace;
    };
    struct Row {
        const char* name;
        Json workspace;
        // When false, the call is made with the station "other", which the store does not hold.
        bool ownStation;
        std::string code;
    };
    // The salt must be base64 in the URL-safe alphabet, so '+' is refused. Five characters are
    // refused because one left over after a group of four cannot make a byte. Missing text fields
    // and a missing epoch fail with different codes.
    const Row rows[] = {
        {"another workspace", with("id", "ws-2"), true, "WORKSPACE_CHANGED"},
        {"another salt", with("salt", "b3RoZXI"), true, "WORKSPACE_CHANGED"},
        {"another station", BoundWorkspace, false, "STATION_MOVED"},
        {"a salt in the standard alphabet", with("salt", "c2F+dA"), true, "INVALID_RESPONSE"},
        {"a salt of five characters", with("salt", "c2Fsd"), true, "INVALID_RESPONSE"},
        {"a salt with padding inside", with("salt", "c2=FsdA"), true, "INVALID_RESPONSE"},
        {"an empty salt", with("salt", ""), true, "INVALID_RESPONSE"},
        {"an epoch as text", with("epoch", "1"), true, "INVALID_RESPONSE"},
        {"an epoch with a fraction", with("epoch", 1.5), true, "INVALID_RESPONSE"},
        {"a workspace that is no object", Json::array(), true, "INVALID_RESPONSE"},
        {"no id", with("id", nullptr), true, "MISSING_STRING"},
        {"no salt", with("salt", nullptr), true, "MISSING_STRING"},
        {"no epoch", with("epoch", nullptr), true, "INVALID_RESPONSE"},
    };
    ClockScope time;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture fixture;
        const std::string station = fixture.store.PoolStation(MachineA, false);
        AddCodes(fixture, {{1}});
        // Bound first only where the row's workspace must clash with a bound one.
        if (row.code == "WORKSPACE_CHANGED") {
            fixture.store.BindPool(station, BoundWorkspace);
        }
        // Made after the first binding, whose write would otherwise be taken for one by the
        // failing call.
        const WriteWatch watch(fixture);
        EXPECT_EQ(PoolFailureOf([&] { fixture.store.BindPool(row.ownStation ? station : "other", row.workspace); }), row.code);
        EXPECT_TRUE(watch.Unchanged());
    }
    // A padded salt is a salt.
    StoreFixture fixture;
    const std::string station = fixture.store.PoolStation(MachineA, false);
    EXPECT_EQ(PoolFailureOf([&] { fixture.store.BindPool(station, with("salt", "c2FsdA==")); }), "");
}

// Codes are told apart by the "at" time of the pending job they name, and a return passes through
// two steps: queued in "unsent" with the mark "returning", then removed from the store on
// confirmation.
TEST(CodeStorePoolSection, UnusedTakenCodesGoBackByTheAgeOfTheirJob)
{
    ClockScope time;
    StoreFixture fixture;
    const std::string station = fixture.store.PoolStation(MachineA, false);
    // Taken from the test clock in milliseconds, the unit of "at", so job ages are exact and do
    // not depend on how long the test runs.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(time.clock->now.time_since_epoch()).count();
    AddCodes(fixture,
        {{1, "free", "taken", "old"}, {2, "free", "taken", "new"}, {3, "free", "taken", "undated"},
            {4, "reserved", "taken", "old"}, {5, "free", "taken", "old", true}, {6}},
        [&](Json& section) {
            // With the ten-minute limit below, "old" at 20 minutes is past it and "new" at 5 is
            // not. "undated" has no time and counts as old enough, so its codes are not held for
            // ever.
            section["pending"] = Json::array({Json {{"job", "old"}, {"at", now - 20 * 60'000}},
                Json {{"job", "new"}, {"at", now - 5 * 60'000}}, Json {{"job", "undated"}}});
        });
    fixture.store.QueueUnusedPoolReturns(station, 10min);
    EXPECT_EQ(UnsentTypes(fixture), (std::vector<std::string> {"return " + StoreKeyOf(1), "return " + StoreKeyOf(3)}));
    const Json operation = fixture.store.PoolSnapshot()->at("unsent").at(0);
    // The id differs from run to run, so it is taken from the operation itself; the other fields
    // are compared in full.
    EXPECT_EQ(operation, (Json {{"id", operation.at("id")}, {"type", "return"}, {"key", StoreKeyOf(1)}, {"job", "old"},
                             {"remark", false}, {"c", StoreCodeText(1)}}));
    EXPECT_EQ(MarkOf(fixture, 1), "returning/old");
    EXPECT_EQ(MarkOf(fixture, 2), "taken/new");

    // With no minimum age, code 2 joins the queue. The count is three, not five, because codes 1
    // and 3 are already "returning" and are not queued twice. Reserved code 4 and test code 5 stay
    // at any age.
    fixture.store.QueueUnusedPoolReturns(station, 0ms);
    EXPECT_EQ(UnsentTypes(fixture).size(), 3u);
    EXPECT_EQ(MarkOf(fixture, 2), "returning/new");
    EXPECT_EQ(MarkOf(fixture, 4), "taken/old");
    EXPECT_EQ(MarkOf(fixture, 5), "taken/old");

    // Confirmed returns leave the store; a code no longer on its way back stays.
    const Json unsent = fixture.store.PoolSnapshot()->at("unsent");
    fixture.store.PoolWrite(station, [](HonestCodeStore::Data& content, Json&) {
        // Code 3 is in use again while its return is still queued, so the confirmation below
        // arrives for a code that must not be removed.
        EntryOf(content, 3).Pool = "taken";
        return true;
    });
    const std::vector<std::string> confirmed {unsent.at(0).at("id").get<std::string>(), unsent.at(1).at("id").get<std::string>()};
    fixture.store.PoolReturned(station, confirmed);
    EXPECT_EQ(MarkOf(fixture, 1), "gone");
    EXPECT_EQ(MarkOf(fixture, 3), "taken/undated");
    // Both confirmed operations leave the queue, even the one whose code stayed; only the return
    // of code 2 still waits.
    EXPECT_EQ(UnsentTypes(fixture), (std::vector<std::string> {"return " + StoreKeyOf(2)}));

    const WriteWatch watch(fixture);
    EXPECT_EQ(PoolFailureOf([&] { fixture.store.QueueUnusedPoolReturns("other", 0ms); }), "STATION_MOVED");
    EXPECT_TRUE(watch.Unchanged());
}

TEST(CodeStorePoolSection, SettledJobsAreForgottenOnceNothingNamesThem)
{
    ClockScope time;
    StoreFixture fixture;
    const std::string station = fixture.store.PoolStation(MachineA, false);
    AddCodes(fixture, {{1, "free", "taken", "a"}, {2, "printed", "taken", "b"}, {3, "reserved", "taken", "e"}},
        [](Json& section) {
            // Received jobs go unless something needs them. Free code 1 holds "a", reserved code 3
            // holds "e", and the unsent operation holds "c". "d" stays because it is not received.
            // "b" goes although code 2 names it, since that code is printed, and nothing names
            // "f".
            section["pending"] = Json::array({Json {{"job", "a"}, {"received", true}}, Json {{"job", "b"}, {"received", true}},
                Json {{"job", "c"}, {"received", true}}, Json {{"job", "d"}}, Json {{"job", "e"}, {"received", true}},
                Json {{"job", "f"}, {"received", true}}});
            section["unsent"] = Json::array({Json {{"id", "o1"}, {"job", "c"}}});
        });
    {
        const WriteWatch watch(fixture);
        // Unlike QueueUnusedPoolReturns, a foreign station raises no failure here; the call simply
        // does nothing.
        fixture.store.ForgetSettledPoolJobs("other");
        EXPECT_TRUE(watch.Unchanged());
    }
    fixture.store.ForgetSettledPoolJobs(station);
    std::vector<std::string> kept;
    const Json section = *fixture.store.PoolSnapshot();
    for (const Json& job : section.at("pending")) {
        kept.push_back(job.at("job").get<std::string>());
    }
    EXPECT_EQ(kept, (std::vector<std::string> {"a", "c", "d", "e"}));
    const WriteWatch watch(fixture);
    fixture.store.ForgetSettledPoolJobs(station);
    EXPECT_TRUE(watch.Unchanged());
}

TEST(CodeStorePoolSection, AJobsIssuedCodesAreStoredAsTakenOnce)
{
    ClockScope time;
    StoreFixture fixture;
    const std::string station = fixture.store.PoolStation(MachineA, false);
    AddCodes(fixture, {{2}}, [](Json& section) {
        // The literals are there to show that storing the job drops them and leaves only its name
        // and the "stored" flag.
        section["pending"] = Json::array({Json {{"job", "j1"}, {"literals", Json::array({"x"})}}});
    });
    const std::string otherGtin = "04600000000015";
    // The literal is split after \x1d because a hex escape takes every hex digit that follows, and
    // "93ABCD" would be read as part of it.
    const std::string foreign = "01" + otherGtin + "21Z1\x1d" + "93ABCD";
    // Three cases in one job: a code new to the store, one already held as a free local code, and
    // one of a product the store does not know. The flag beside the text ends up in the entry's
    // Remark.
    const std::vector<HonestCodeStore::IssuedCode> codes {{StoreCodeText(1), true}, {StoreCodeText(2), false}, {foreign, false}};
    fixture.store.StorePoolJob(station, "j1", "500500100060", codes);
    EXPECT_EQ(MarkOf(fixture, 1), "taken/j1");
    EXPECT_EQ(MarkOf(fixture, 2), "taken/j1");
    const auto content = fixture.store.ReadQuery();
    const auto& added = *content->Products.at(0).Codes.Find(StoreKeyOf(1));
    EXPECT_EQ(added.Owner, "500500100060");
    EXPECT_TRUE(added.Remark);
    EXPECT_EQ(added.State, "free");
    // A code that was already stored gets the mark but keeps its own owner; only added codes take
    // the owner passed in.
    EXPECT_EQ(content->Products.at(0).Codes.Find(StoreKeyOf(2))->Owner, PoolOwner);
    ASSERT_EQ(content->Products.size(), 2u);
    EXPECT_EQ(content->Products.at(1).Gtin, otherGtin);
    EXPECT_EQ(content->Products.at(1).Name, "Название не указано");
    EXPECT_EQ(fixture.store.PoolSnapshot()->at("pending"), (Json::array({Json {{"job", "j1"}, {"stored", true}}})));

    const WriteWatch watch(fixture);
    // The job is already marked stored, so repeating the same call after an interruption is
    // harmless.
    fixture.store.StorePoolJob(station, "j1", "500500100060", codes);
    EXPECT_TRUE(watch.Unchanged());
}

TEST(CodeStorePoolSection, AJobThatDoesNotFitTheStoreStoresNothing)
{
    struct Row {
        const char* name;
        std::vector<PoolCode> stored;
        std::string code;
        Json pending;
    };
    const Json one = Json::array({Json {{"job", "j1"}}});
    // The first three kinds of trouble lie in the code's text or its stored entry, the last two in
    // the pending list: the job must be there exactly once. All of them give the same message.
    const Row rows[] = {
        {"a code that does not parse", {}, "not a code", one},
        {"a stored code of the same key and another text", {}, StoreCodeText(1) + "X", one},
        {"a stored code reserved", {{1, "reserved"}}, StoreCodeText(1), one},
        {"a stored test code", {{1, "free", "", "", true}}, StoreCodeText(1), one},
        {"a stored code in conflict", {{1, "free", "", "", false, true}}, StoreCodeText(1), one},
        {"no such job", {}, StoreCodeText(1), Json::array()},
        {"the job twice", {}, StoreCodeText(1), Json::array({Json {{"job", "j1"}}, Json {{"job", "j1"}}})},
    };
    ClockScope time;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture fixture;
        const std::string station = fixture.store.PoolStation(MachineA, false);
        std::vector<PoolCode> stored = row.stored;
        // This row needs code 1 stored with its usual text, so that the issued text with the added
        // "X" meets the same key with different content.
        if (row.code == StoreCodeText(1) + "X") {
            stored.emplace_back(1);
        }
        AddCodes(fixture, stored, [&](Json& section) { section["pending"] = row.pending; });
        const WriteWatch watch(fixture);
        // The good code comes first, so a store that wrote codes one by one would leave code 2
        // behind and fail the check for no change.
        const std::vector<HonestCodeStore::IssuedCode> codes {{StoreCodeText(2), false}, {row.code, false}};
        EXPECT_EQ(PoolFailureOf([&] { fixture.store.StorePoolJob(station, "j1", PoolOwner, codes); }),
            "Данные изменились. Повторите действие");
        EXPECT_TRUE(watch.Unchanged());
    }
}

TEST(CodeStorePoolSection, CodesOutForThePoolAreListedWithTheirFileAndLeaveOnceAccepted)
{
    ClockScope time;
    StoreFixture fixture;
    const std::string station = fixture.store.PoolStation(MachineA, false);
    AddCodes(fixture, {{1}, {2}, {3}, {4, "printed"}, {5, "reserved"}, {6, "printed", "", "", true}});
    {
        auto content = fixture.store.ReadForChange();
        const auto file = [](const char* id, std::vector<std::string> keys, bool test) {
            Tamsel::HonestFile record;
            record.Id = id;
            record.Inn = PoolOwner;
            record.Keys[StoreGtin] = std::move(keys);
            record.Test = test;
            return record;
        };
        // Code 1 is in a test file and in "b", code 2 in "b" and "c", code 3 in none. The test
        // file is passed over, the first remaining file wins, and a code without a file is listed
        // under "earlier".
        content->Files = {file("0000000000000000000000000000000a", {StoreKeyOf(1)}, true),
            file("0000000000000000000000000000000b", {StoreKeyOf(1), StoreKeyOf(2)}, false),
            file("0000000000000000000000000000000c", {StoreKeyOf(2)}, false)};
        fixture.store.Write(content, false);
    }
    // The binding marks free codes 1, 2 and 3 as "out"; without it the list below would be empty.
    fixture.store.BindPool(station, BoundWorkspace);
    const auto out = fixture.store.PoolEntries(false);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (HonestCodeStore::PoolEntry {StoreKeyOf(1), StoreGtin, StoreCodeText(1), PoolOwner,
                          "0000000000000000000000000000000b", false, "free", "out"}));
    EXPECT_EQ(out[1].File, "0000000000000000000000000000000b");
    EXPECT_EQ(out[2].File, "earlier");
    std::vector<std::string> held;
    // The other list holds codes that are printed or reserved and so not for upload; test code 6
    // appears in neither.
    for (const auto& entry : fixture.store.PoolEntries(true)) {
        held.push_back(entry.Key + " " + entry.State + " " + entry.File);
    }
    EXPECT_EQ(held, (std::vector<std::string> {StoreKeyOf(4) + " printed earlier", StoreKeyOf(5) + " reserved earlier"}));

    // Code 2 was taken for a print meanwhile: it stays; the others now live in the pool.
    fixture.store.PoolWrite(station, [](HonestCodeStore::Data& content, Json&) {
        EntryOf(content, 2).State = "reserved";
        EntryOf(content, 2).Job = "print-0123456789abcdef0123456789abcdef";
        return true;
    });
    // The list was made before code 2 changed, so the store must check each entry against its
    // present state and not remove codes on the list's word.
    fixture.store.Uploaded(station, out);
    EXPECT_EQ(MarkOf(fixture, 1), "gone");
    EXPECT_EQ(MarkOf(fixture, 2), "out/");
    EXPECT_EQ(MarkOf(fixture, 3), "gone");
}

TEST(CodeStorePoolSection, SpentCodesAreToldWithTheLayoutTheirLabelWasPrintedWith)
{
    ClockScope time;
    StoreFixture fixture;
    AddCodes(fixture, {{1, "printed"}, {2, "printed"}, {3, "printed"}, {4, "printed"}, {5, "printed"}});
    const Tamsel::ReprintDocs documents(fixture.vault, fixture.store);
    const std::string folder = fixture.folder.Path("profile/reprint-labels");
    const auto saved = [&](const char* id) {
        return documents.Save(Json {{"id", id}, {"elements", Json::array()}}, false, folder);
    };
    // This and the next are the same GUID in two spellings. Both must come out as the same 32
    // lower-case digits, with 0x0 in the list form padded to 00.
    const std::string hyphenated = saved("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    const std::string list = saved("{0x6f9619ff,0x8b86,0xd011,{0xb4,0x2d,0x0,0xc0,0x4f,0xc9,0x64,0xff}}");
    const std::string noGuid = saved("label-1");
    {
        auto content = fixture.store.ReadForChange();
        const auto label = [](const std::string& doc, std::map<std::string, std::string, std::less<>> codes) {
            Tamsel::ReprintZiver record;
            record.Doc = doc;
            record.Codes = std::move(codes);
            return record;
        };
        Tamsel::ReprintJob job;
        job.Id = "print-0123456789abcdef0123456789abcdef";
        // Code 3 was printed with a document whose id is no GUID, and code 4 with an id not saved
        // here, so neither gets a layout. Code 5 shares the good document of code 1, and only its
        // operation type keeps it out.
        job.Labels = {label(hyphenated, {{"a", StoreCodeText(1)}, {"b", StoreCodeText(5)}}), label(list, {{"a", StoreCodeText(2)}}),
            label(noGuid, {{"a", StoreCodeText(3)}}), label(std::string(32, '0'), {{"a", StoreCodeText(4)}})};
        content->Reprint.push_back(job);
        // Written without a station or binding: the lookup needs only the unsent operations, the
        // print jobs and the saved documents.
        content->Pool = Json {{"unsent", Json::array()}};
        for (int n : {1, 2, 3, 4}) {
            content->Pool->at("unsent").push_back(Json {{"id", "o"}, {"type", "spend"}, {"key", StoreKeyOf(n)}});
        }
        content->Pool->at("unsent").push_back(Json {{"id", "o"}, {"type", "adopt"}, {"key", StoreKeyOf(5)}});
        fixture.store.Write(content, false);
    }
    const std::map<std::string, std::string, std::less<>> expected {
        {StoreKeyOf(1), "6f9619ff8b86d011b42d00c04fc964ff"}, {StoreKeyOf(2), "6f9619ff8b86d011b42d00c04fc964ff"}};
    EXPECT_EQ(fixture.store.PrintedLayouts(), expected);
}
