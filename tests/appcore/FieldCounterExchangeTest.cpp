// Counters moved by compare-and-set: stale expectations refused whole, export ranges reserved and
// given back in any order, a write whose replacement was not confirmed taken back, and operations
// nested inside an export's lock sharing the store's lock instead of waiting for it.
#include "appcore/output/FieldCounterFile.h"
#include "appcore/output/FieldCounterLock.h"
#include "appcore/output/FieldCounterStore.h"

#include "support/TempFolder.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/PersistenceProbe.h"
#include "documents/publication/PublicationException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::FieldCounterStore;

constexpr const char* ExchangedId = "bb41912c-39db-4a01-a7d1-cb8019dfd754";
constexpr const char* SecondExchangedId = "22222222-2222-4222-8222-222222222222";
// An export identifier is a word, a dash and 32 digits; a shorter one such as "job-1" is refused
// below. Older and newer refer to the order in which the tests reserve, not to the digits.
constexpr const char* OlderJob = "print-00000000000000000000000000000001";
constexpr const char* NewerJob = "market-00000000000000000000000000000002";

// The start is what the store reports for a counter it does not hold yet, so it is also the number
// a first exchange must expect.
Json ExchangedCounter(const char* id, double start = 5)
{
    return {{"id", id}, {"name", "№"}, {"kind", "counter"}, {"start", start}, {"step", 1}, {"digits", 0}};
}

// The counter file as the store writes it.
std::string WrittenFile(const Json& counters, const Json& outputs = Json::object())
{
    // The outputs key is left out when there are none, since the tests compare the file as text
    // and an empty object would differ.
    Json root {{"version", 1}, {"counters", counters}};
    if (!outputs.empty()) {
        root["outputs"] = outputs;
    }
    // Compact, with characters outside ASCII escaped.
    return root.dump(-1, ' ', true);
}

// Each range runs from its previous number up to the next range, the last one up to next.
// Ranged(15, {{OlderJob, 5}, {NewerJob, 10}}) means that the older export holds 5..9 and the newer
// 10..14. A null previous stands for a counter that was not in the file.
Json Ranged(std::int64_t next, const std::vector<std::pair<std::string, Json>>& ranges)
{
    Json pending = Json::array();
    for (const auto& [job, previous] : ranges) {
        pending.push_back({{"export", job}, {"previous", previous}});
    }
    return {{"next", next}, {"pending", pending}};
}

// The counters are members because a change refers to its counter by pointer, so they must outlive
// every exchange. No file exists when a test starts.
class FieldCounterExchangeTest : public testing::Test {
protected:
    TempFolder folder;
    const std::string path = folder.Path("runtime/profile/field-counters.json");
    const FieldCounterStore store {path};
    const Json counter = ExchangedCounter(ExchangedId);
    const Json second = ExchangedCounter(SecondExchangedId, 100);

    void Write(const std::string& text) const { folder.Write("runtime/profile/field-counters.json", text); }
    std::string File() const { return TempFolder::Read(path); }

    // The observer is set through a static call and would stay after the test, with references to
    // locals that are gone. Clearing it here also covers a test that ends early.
    void TearDown() override { Tamsel::PersistenceProbe::Observe({}); }
};

TEST_F(FieldCounterExchangeTest, WithoutAFileTheStartIsExpectedAndTheFileIsMade)
{
    EXPECT_TRUE(store.Read().empty());
    EXPECT_EQ(store.Next(counter), 5);
    EXPECT_EQ(store.Compared(counter, 9), 5) << "a counter the store lacks compares as its start";
    EXPECT_FALSE(std::filesystem::exists(path)) << "reading makes no file";

    // A change is the counter, the number expected now and the number to store. The counter is
    // absent, so its start, 5, is the right expectation.
    EXPECT_TRUE(store.Exchange({{&counter, 5, 8}}, false));
    EXPECT_EQ(File(), WrittenFile({{ExchangedId, 8}}));
    EXPECT_EQ(store.Next(counter), 8);
    // Once the store holds the counter, Compared gives back the number passed in, where before it
    // gave the start.
    EXPECT_EQ(store.Compared(counter, 9), 9);
}

TEST_F(FieldCounterExchangeTest, AStaleExpectedNumberChangesNothing)
{
    store.Set({{ExchangedId, 7}});
    const std::string before = File();
    struct Row {
        const char* name;
        std::vector<FieldCounterStore::Change> changes;
    };
    // Counter stands at 7 and second is absent, so it counts as its start, 100. In the two-change
    // rows one expectation is right and the other is not, so writing the right one alone would
    // show up in the file.
    const Row rows[] = {
        {"the only change is stale", {{&counter, 6, 9}}},
        {"the second of two is stale", {{&counter, 7, 9}, {&second, 99, 120}}},
        {"the first of two is stale", {{&counter, 5, 9}, {&second, 100, 120}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(store.Exchange(row.changes, true));
        // Naming an export must not leave a reservation behind when the exchange is refused.
        EXPECT_FALSE(store.Exchange(row.changes, true, OlderJob));
        EXPECT_EQ(File(), before);
    }
    EXPECT_TRUE(store.Exchange({{&counter, 7, 9}, {&second, 100, 120}}, true));
    EXPECT_EQ(File(), WrittenFile({{SecondExchangedId, 120}, {ExchangedId, 9}}));
}

TEST_F(FieldCounterExchangeTest, ReservationsGoBackInAnyOrderAndSettlingANewerOneSettlesOlderOnes)
{
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, bool>> settlements;
        std::vector<Json> after;
    };
    // Both ranges stand at the start: A, the older, has 5..9 and B, the newer, 10..14. Returning B
    // moves next back to 10. Returning A first cannot lower next, because B lies above it, so B
    // takes over A's previous number and returning B then goes straight to 5. Settling B leaves a
    // plain 15, even with A still pending; if A was returned before, 5..9 stay unused.
    const Row rows[] = {
        {"return B", {{NewerJob, false}}, {Ranged(10, {{OlderJob, 5}})}},
        {"return A, then B", {{OlderJob, false}, {NewerJob, false}}, {Ranged(15, {{NewerJob, 5}}), 5}},
        {"settle B", {{NewerJob, true}}, {15}},
        {"return A, settle B", {{OlderJob, false}, {NewerJob, true}}, {Ranged(15, {{NewerJob, 5}}), 15}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Setting a plain number also drops the ranges that the row before may have left pending,
        // as the file check below confirms.
        store.Set({{ExchangedId, 5}});
        ASSERT_TRUE(store.Exchange({{&counter, 5, 10}}, false, OlderJob));
        ASSERT_TRUE(store.Exchange({{&counter, 10, 15}}, false, NewerJob));
        ASSERT_EQ(File(), WrittenFile({{ExchangedId, Ranged(15, {{OlderJob, 5}, {NewerJob, 10}})}}));
        for (std::size_t i = 0; i < row.settlements.size(); ++i) {
            store.SettleExport(row.settlements[i].first, row.settlements[i].second);
            EXPECT_EQ(File(), WrittenFile({{ExchangedId, row.after[i]}})) << "after settlement " << i;
        }
    }

    // A counter the store did not hold is removed again and shows its start.
    std::filesystem::remove(path);
    ASSERT_TRUE(store.Exchange({{&counter, 5, 10}}, false, OlderJob));
    // Null records that there was no number before, so giving the range back removes the counter
    // instead of writing 5.
    EXPECT_EQ(File(), WrittenFile({{ExchangedId, Ranged(10, {{OlderJob, nullptr}})}}));
    store.SettleExport(OlderJob, false);
    EXPECT_EQ(File(), WrittenFile(Json::object()));
    EXPECT_EQ(store.Next(counter), 5);
}

TEST_F(FieldCounterExchangeTest, AnExportRecordsItsOutputOnceAndTheOneReservationFormIsWrittenAsTwo)
{
    // A single reservation can also be stored directly on the counter, without a pending list.
    // Here 10..12 are reserved, and the next exchange must carry them over into the list form.
    Write(WrittenFile({{ExchangedId, {{"next", 13}, {"previous", 10}, {"export", OlderJob}}}}));
    // The stage lies in the same folder as the file and has the .tamsel- name with 32 digits; both
    // are checked when the output is recorded.
    const FieldCounterStore::Output output {folder.Path("out/labels.pdf"),
        folder.Path("out/.tamsel-0123456789abcdef0123456789abcdef.tmp"), std::string(64, 'A'), false};
    ASSERT_TRUE(store.Exchange({{&counter, 13, 20}}, false, NewerJob, output));
    const Json outputs {{NewerJob, {{"file", output.File}, {"stage", output.Stage}, {"digest", output.Digest}, {"returning", false}}}};
    // The export's lock keeps the recovery pass of the next exchange away from its output.
    store.WithOutputLock(NewerJob, [&] {
        EXPECT_EQ(File(), WrittenFile({{ExchangedId, Ranged(20, {{OlderJob, 10}, {NewerJob, 13}})}}, outputs));
        const std::string before = File();
        // The export already has an output, so a second one is refused even though the range would
        // be on another counter.
        EXPECT_THROW(store.Exchange({{&second, 100, 101}}, false, std::string(NewerJob), output), Tamsel::InvalidDataError);
        EXPECT_THROW(store.Exchange({{&counter, 20, 21}}, false, std::string(NewerJob)), std::invalid_argument)
            << "a second range of one export on one counter";
        EXPECT_EQ(File(), before);
    });

    EXPECT_THROW(store.Exchange({{&counter, 20, 2'000'000'000'000}}, false), std::invalid_argument);
    EXPECT_THROW(store.Exchange({{&counter, 20, 21}}, false, std::string("job-1")), std::invalid_argument);

    // An output the reader would refuse is never written: the file would read as damaged.
    const std::string before = File();
    for (const std::string& stage : {folder.Path("out/labels.pdf.part"), folder.Path("elsewhere/.tamsel-0123456789abcdef0123456789abcdef.tmp")}) {
        const FieldCounterStore::Output refused {output.File, stage, output.Digest, false};
        // Expecting 0 is stale as well, because second starts at 100. An exception instead of
        // false shows that the output is refused ahead of the comparison.
        EXPECT_THROW(store.Exchange({{&second, 0, 1}}, false, std::string(OlderJob), refused), std::invalid_argument) << stage;
    }
    EXPECT_EQ(File(), before);
    EXPECT_EQ(store.Next(counter), 20);
}

TEST_F(FieldCounterExchangeTest, MoreThanTenThousandCountersAreNeverWritten)
{
    Json counters = Json::object();
    for (int i = 0; i < 10'000; ++i) {
        // 36 characters of identifier and the terminating zero.
        char id[37];
        std::snprintf(id, sizeof id, "%08x-0000-4000-8000-000000000000", i);
        counters[id] = i;
    }
    Write(WrittenFile(counters));
    const std::string before = File();
    try {
        // The file holds exactly 10,000 counters, which is still allowed. This counter is not
        // among them, so the exchange would add number 10,001.
        store.Exchange({{&counter, 5, 6}}, true);
        ADD_FAILURE() << "written";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), "В файле сохранено 10001 счётчиков при пределе 10 000. Обратитесь в поддержку, чтобы сохранить нумерацию.");
    }
    EXPECT_EQ(File(), before);
}

TEST_F(FieldCounterExchangeTest, AnUnconfirmedWriteIsTakenBackOnlyWhenItHappenedAndWasAskedFor)
{
    struct Row {
        const char* name;
        bool renamed;
        bool undo;
        bool newNumbersStay;
    };
    // The first two rows lose the confirmation after the new file is in place, and only the one
    // that asked for undo gets the old content back. In the third the old file was never replaced,
    // so undo must leave it alone.
    const Row rows[] = {
        {"replaced, undone", true, true, false},
        {"replaced, not asked to undo", true, false, true},
        {"never replaced: nothing to undo", false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        store.Set({{ExchangedId, 5}});
        const std::string before = File();
        bool failed = false;
        // Interrupts only the first replacement of the counter file. Without the flag the write
        // that takes the numbers back would fail too, and the first row could not restore
        // anything.
        Tamsel::PersistenceProbe::Observe([&](std::string_view step, const std::string& target) {
            if (failed || step != "private.replace-enter" || target != path) {
                return;
            }
            failed = true;
            if (row.renamed) {
                // The rename went through, then the confirmation was lost.
                for (const auto& entry : std::filesystem::directory_iterator(folder.Path("runtime/profile"))) {
                    if (entry.path().filename().string().starts_with(".tamsel-")) {
                        // Does the store's rename in its place: the temporary file beside the
                        // target becomes the counter file before the exception is thrown.
                        std::filesystem::rename(entry.path(), path);
                    }
                }
            }
            throw std::runtime_error("lost");
        });
        try {
            store.Exchange({{&counter, 5, 10}}, row.undo, OlderJob);
            ADD_FAILURE() << "confirmed";
        } catch (const Tamsel::PublicationException& failure) {
            // The state is Uncertain in all three rows, even where nothing was replaced: the
            // caller learns only that the outcome was not confirmed.
            EXPECT_EQ(failure.State(), Tamsel::PublicationState::Uncertain);
        }
        // The observer refers to this row's flag, and the next row writes through the same path,
        // so it has to go before the row ends.
        Tamsel::PersistenceProbe::Observe({});
        EXPECT_EQ(File(), row.newNumbersStay ? WrittenFile({{ExchangedId, Ranged(10, {{OlderJob, 5}})}}) : before);
    }
}

TEST_F(FieldCounterExchangeTest, OperationsInsideAnExportsLockShareItAndTheLockOrderIsKnown)
{
    store.Set({{ExchangedId, 5}});
    EXPECT_FALSE(Tamsel::FieldCounterLock::HeldOnThisThread());
    const std::int64_t next = store.WithOutputLock(OlderJob, [&] {
        EXPECT_TRUE(Tamsel::FieldCounterLock::HeldOnThisThread());
        bool elsewhere = true;
        // The answer depends on the asking thread, so another one sees false while this one holds
        // the lock. The join comes before the result is read.
        std::thread([&] { elsewhere = Tamsel::FieldCounterLock::HeldOnThisThread(); }).join();
        EXPECT_FALSE(elsewhere);
        // Both writes take the store's lock themselves. If they did not share the one already
        // held, this thread would wait for itself.
        EXPECT_TRUE(store.Exchange({{&counter, 5, 6}}, true));
        store.Set({{ExchangedId, 7}});
        return store.Next(counter);
    });
    EXPECT_EQ(next, 7);
    EXPECT_FALSE(Tamsel::FieldCounterLock::HeldOnThisThread());
    // The callback's exception reaches the caller unchanged, and the lock is released on the way.
    EXPECT_THROW(store.WithOutputLock(OlderJob, [] { throw std::runtime_error("export failed"); }), std::runtime_error);
    EXPECT_FALSE(Tamsel::FieldCounterLock::HeldOnThisThread()) << "released on failure";
}

}
