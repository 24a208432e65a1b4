// The store between program copies: a copy holding it makes the other wait and give up with the
// busy text, and a copy killed anywhere in a write leaves the old or the new store, never a part.
#include "CodeStoreTestSupport.h"

#include "core/services/TamselError.h"
#include "support/AtomicKill.h"
#include "support/ChildProcess.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <thread>

#include <sys/types.h>

using namespace CodeStoreTests;
using Tamsel::HonestCodeStore;
namespace ChildProcess = TestSupport::ChildProcess;

namespace {

// The organisation text marks which write a file came from, so "gen-3" read back means that the
// third generation reached the disk. The number of codes sets how much each write has to do.
std::shared_ptr<HonestCodeStore::Data> StoreGeneration(int generation, int codes = 2000)
{
    auto content = std::make_shared<HonestCodeStore::Data>();
    content->Organisation = "gen-" + std::to_string(generation);
    HonestCodeStore::Product product;
    product.Gtin = StoreGtin;
    for (int n = 0; n < codes; ++n) {
        HonestCodeStore::Entry entry;
        entry.Code = StoreCodeText(n);
        product.Codes.Add(StoreKeyOf(n), std::move(entry));
    }
    content->Products.push_back(std::move(product));
    return content;
}

// The organisation of the file as the store reads it, through a store of its own at that path.
std::string OrganisationOfFile(const StoreFixture& fixture, const std::string& path)
{
    // A store object of its own has read nothing before, so the answer comes from the file and not
    // from content kept by the fixture's store.
    const HonestCodeStore reader(path, fixture.services);
    return reader.Parse().content->Organisation;
}

}

TEST(CodeStoreProcesses, ACopyHoldingTheStoreMakesTheOtherWaitAndGiveUp)
{
    StoreFixture fixture;
    fixture.store.Write(StoreGeneration(1, 1), false);
    // The child process takes the lock and pauses inside it, so the lock stays held until Finish
    // is called.
    ChildProcess::Paused holder([&](const std::function<void()>& pause) { fixture.store.WithLock(pause); });
    // Without this wait the parent could ask for the lock before the child has it, and the test
    // would prove nothing.
    ASSERT_TRUE(holder.WaitUntilReached());

    // Time is simulated for the waiting store: each sleep only moves this clock on and counts
    // itself, so the whole wait passes without real delay.
    std::chrono::steady_clock::time_point now {};
    int sleeps = 0;
    HonestCodeStore::Services services = fixture.services;
    services.waiting = {[&] { return now; }, [&](std::chrono::milliseconds pause) {
                            now += pause;
                            ++sleeps;
                        }};
    const HonestCodeStore waiting(fixture.store.Path(), services);
    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { waiting.WithLock([&] { waiting.ReadQuery(); }); }),
        "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы. Закройте её или подождите и повторите.");
    // The waiting copy tries for a bounded number of pauses and then fails with the text above
    // instead of hanging.
    EXPECT_EQ(sleeps, 300);
    // Once the holder has ended, the same store object that gave up must get the lock and read the
    // content.
    EXPECT_EQ(holder.Finish(), ChildProcess::Succeeded);
    EXPECT_EQ(waiting.WithLock([&] { return waiting.ReadQuery()->Organisation; }), "gen-1");
}

TEST(CodeStoreKill, AWriteKilledAtEachStepLeavesTheOldStoreOrTheNew)
{
    // The store's own steps; those of the atomic file write are added from the shared list below.
    const char* steps[] = {"codes.previous-copy", "codes.previous", "codes.seal", "codes.replace"};
    std::vector<std::string> all(std::begin(steps), std::end(steps));
    for (const auto& row : TestSupport::AtomicKillSteps) {
        all.emplace_back(row.Name);
    }
    for (const std::string& step : all) {
        SCOPED_TRACE(step);
        StoreFixture fixture;
        // Two writes are needed so that a previous copy exists: the store is now gen-2 and its
        // previous copy gen-1.
        fixture.store.Write(StoreGeneration(1, 50), false);
        fixture.store.Write(StoreGeneration(2, 50), false);
        // The child must really have been killed, or the step was not reached and the row tests
        // nothing.
        ASSERT_EQ(TestSupport::KilledAt(step, [&] { fixture.store.Write(StoreGeneration(3, 50), false); }), ChildProcess::Killed);

        // Killed early, the pair is gen-2 and gen-1; between copying and replacing, gen-2 and
        // gen-2; after replacing, gen-3 and gen-2. Each file is therefore checked against its own
        // two values.
        EXPECT_TRUE(std::set<std::string>({"gen-2", "gen-3"}).contains(OrganisationOfFile(fixture, fixture.store.Path())));
        EXPECT_TRUE(std::set<std::string>({"gen-1", "gen-2"}).contains(OrganisationOfFile(fixture, fixture.store.Previous())));
        // Whatever the killed write left behind must not stop the next one.
        fixture.store.Write(StoreGeneration(4, 50), false);
        EXPECT_EQ(OrganisationOfFile(fixture, fixture.store.Path()), "gen-4");
    }
}

TEST(CodeStoreKill, TwoHundredCopiesKilledAtRandomMomentsOfTheirWrites)
{
    StoreFixture fixture;
    fixture.store.Write(StoreGeneration(0), false);
    fixture.store.Write(StoreGeneration(0), false);
    // The fixed seed repeats the same delays on every run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delay(0, 15'000);
    for (int child = 0; child < 200; ++child) {
        SCOPED_TRACE(child);
        const pid_t id = ChildProcess::Start([&] {
            // The loop has no end, so a child stops only by being killed, unless a write fails.
            for (int generation = 1;; ++generation) {
                fixture.store.Write(StoreGeneration(generation), false);
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(id, SIGKILL);
        // Collecting the outcome first makes sure the child is gone before its files are read.
        ASSERT_EQ(ChildProcess::Outcome(id), ChildProcess::Killed);
        // The child may have finished several writes or none, so any generation will do as long as
        // the file reads as a whole store.
        ASSERT_TRUE(OrganisationOfFile(fixture, fixture.store.Path()).starts_with("gen-"));
        ASSERT_TRUE(OrganisationOfFile(fixture, fixture.store.Previous()).starts_with("gen-"));
    }
    fixture.store.Write(StoreGeneration(1000), false);
    EXPECT_EQ(fixture.store.ReadQuery()->Organisation, "gen-1000");
}
