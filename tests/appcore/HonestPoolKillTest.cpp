// Copies of the program, each a computer of one workspace, killed while they synchronise their code
// stores with the pool and take codes from it: just after an "add" was answered, after a "take" was
// answered and before the store recorded its codes, before "received", and at random. Started again,
// they leave every code usable in one place only (the pool's stock, or taken in one store), handed
// out once, and none the pool holds still out in a store. Two copies taking from a small stock at
// once never get the same code.
#include "CodeStoreTestSupport.h"
#include "PoolStandIn.h"
#include "WorkspaceStandIn.h"

#include "support/SpawnedProgram.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace PoolKillTests {

using namespace std::chrono_literals;
using namespace CodeStoreTests;
using Tamsel::HonestCodeStore;
using WorkspaceTests::PoolStandIn;
using WorkspaceTests::WorkspaceStandIn;

constexpr const char* Owner = "7707083893";
constexpr const char* Salt = "c2FsdC1mb3ItcG9vbA";
constexpr int Killed = -SIGKILL;
constexpr int Short = 5;

std::string D(std::string_view text)
{
    return HonestCodeStore::PoolDigest(Salt, text);
}

// A copy is killed as the nth operation of the name since its start arrives at the stand-in: the
// one before it was answered, this one applied with its answer never read, or lost on the way.
struct Moment {
    std::string name;
    int nth = 1;
    bool lost = false;
};

struct Computer {
    explicit Computer(std::string name) : device(std::move(name)) {}

    std::string device;
    StoreFixture store;
};

class PoolLane {
public:
    PoolLane()
    {
        for (Computer* computer : {&a, &b}) {
            standIn.devices[computer->device] = {};
        }
        // Several pages a job.
        service.page = 3;
        service.arriving = [this](const std::string& name) { return Arriving(name); };
        // A killed copy's connection is closed under the stand-in's answer.
        std::signal(SIGPIPE, SIG_IGN);
    }

    // Codes first to last imported into the computer's store, as a code list is loaded.
    void Import(Computer& computer, int first, int last)
    {
        if (computer.store.store.ReadQuery()->Organisation.empty()) {
            auto content = computer.store.store.ReadForChange();
            content->Organisation = Owner;
            computer.store.store.Write(content, false);
        }
        std::vector<std::string> lines;
        for (int n = first; n <= last; ++n) {
            lines.push_back(StoreCodeText(n));
            imported_.push_back(StoreKeyOf(n));
        }
        const Tamsel::HonestImport result = computer.store.store.Import("codes.csv", lines, {});
        ASSERT_TRUE(result.Errors.empty());
    }

    // The copy started with the command, killed at the moment when one is given.
    std::unique_ptr<TestSupport::SpawnedProgram> Start(const Computer& computer, const std::vector<std::string>& command,
        const std::optional<Moment>& moment = std::nullopt)
    {
        std::vector<std::string> call {ZQ_BIN_DIR "/pool_driver", computer.store.store.Path(),
            "127.0.0.1:" + std::to_string(standIn.server.Port()), standIn.server.AuthorityFile(), computer.device};
        call.insert(call.end(), command.begin(), command.end());
        {
            const std::scoped_lock guard(service.lock);
            moment_ = moment;
            seen_.clear();
            fired_ = false;
        }
        const std::scoped_lock guard(pidLock_);
        auto copy = std::make_unique<TestSupport::SpawnedProgram>(call, TestSupport::SpawnedProgram::Variables {}, output_);
        pid_ = copy->Id();
        pidKnown_.notify_all();
        return copy;
    }
    // How the copy ended: its status, or the signal negated.
    int End(TestSupport::SpawnedProgram& copy)
    {
        const std::optional<int> status = copy.WaitFor(30s);
        const std::scoped_lock guard(pidLock_);
        pid_ = 0;
        return status.value_or(-1);
    }
    // Whether the last copy was killed at its moment.
    bool Fired() const
    {
        const std::scoped_lock guard(service.lock);
        return fired_;
    }
    std::string Output() const { return TempFolder::Read(output_); }
    // The computer's codes still out to the pool.
    static int Out(const Computer& computer)
    {
        int out = 0;
        for (const auto& product : computer.store.store.ReadQuery()->Products) {
            for (const auto& [key, entry] : product.Codes) {
                out += entry.Pool == "out" ? 1 : 0;
            }
        }
        return out;
    }

    // Every check over both stores and the pool; the name of the state the checks ran on.
    void Check(const std::string& when)
    {
        SCOPED_TRACE(when);
        const std::set<std::string> free = service.FreeKeys();
        const auto handedOut = service.HandedOut();
        std::map<std::string, std::vector<std::string>> usableIn;
        for (const Computer* computer : {&a, &b}) {
            const auto content = computer->store.store.ReadQuery();
            for (const auto& product : content->Products) {
                for (const auto& [key, entry] : product.Codes) {
                    EXPECT_NE(entry.Pool, "") << key << " local in a pooled store";
                    EXPECT_NE(entry.Pool, "out") << key << " still out in " << computer->device;
                    if (entry.Pool != "taken") {
                        continue;
                    }
                    usableIn[key].push_back(computer->device);
                    const auto given = handedOut.find(D(key));
                    ASSERT_NE(given, handedOut.end()) << key << " taken in " << computer->device << ", never handed out";
                    EXPECT_EQ(given->second, std::vector<std::string> {entry.PoolJob}) << key;
                }
            }
            for (const auto& job : content->Pool->at("pending")) {
                EXPECT_EQ(job.value("stored", false) && job.value("received", false), true) << job.dump();
            }
        }
        for (const std::string& key : imported_) {
            const auto taken = usableIn.find(key);
            const std::size_t places = (free.contains(D(key)) ? 1 : 0) + (taken == usableIn.end() ? 0 : taken->second.size());
            EXPECT_EQ(places, 1u) << key;
        }
        for (const auto& [k, jobs] : handedOut) {
            EXPECT_EQ(jobs.size(), 1u) << k << " handed out more than once";
            EXPECT_FALSE(free.contains(k)) << k << " handed out and still free";
        }
    }

    PoolStandIn service;
    WorkspaceStandIn standIn {service.Operations()};
    Computer a {"dev-a"};
    Computer b {"dev-b"};

private:
    // False when the operation is lost with its copy.
    bool Arriving(const std::string& name)
    {
        if (!moment_ || fired_ || name != moment_->name || ++seen_[name] != moment_->nth) {
            return true;
        }
        std::unique_lock guard(pidLock_);
        pidKnown_.wait(guard, [this] { return pid_ != 0; });
        ::kill(pid_, SIGKILL);
        fired_ = true;
        return !moment_->lost;
    }

    TempFolder folder_;
    std::string output_ = folder_.Path("copy.log");
    std::vector<std::string> imported_;
    // Under the service's lock.
    std::optional<Moment> moment_;
    std::map<std::string, int> seen_;
    bool fired_ = false;
    std::mutex pidLock_;
    std::condition_variable pidKnown_;
    pid_t pid_ = 0;
};

TEST(HonestPoolKill, CopiesKilledAtAnyStepAndStartedAgainHoldEveryCodeInOnePlaceAndNeverHandItOutTwice)
{
    PoolLane lane;
    lane.Import(lane.a, 1, 400);
    lane.Import(lane.b, 1001, 1400);
    // Each round's copy runs a cycle (its new codes uploaded in chunks of 150) and three jobs of
    // seven codes, fetched three a page.
    const std::vector<std::string> work {"take", "7", "3"};
    const std::vector<Moment> moments {{"adopt", 1}, {"add", 1}, {"add", 2}, {"add", 3}, {"add", 2, true}, {"take", 1},
        {"take", 1, true}, {"fetch", 1}, {"fetch", 3}, {"received", 1}, {"received", 1, true}, {"take", 2}, {"fetch", 5},
        {"received", 3}};
    std::mt19937_64 random(20261221);
    int fired = 0;
    int randomKills = 0;
    int next = 2001;
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t round = 0; round < 2 * moments.size() && !testing::Test::HasFailure(); ++round) {
        Computer& computer = round % 2 == 0 ? lane.a : lane.b;
        const Moment& moment = moments[round / 2];
        SCOPED_TRACE(computer.device + " killed at " + moment.name + " " + std::to_string(moment.nth) + (moment.lost ? ", lost" : ""));
        if (moment.name == "add") {
            lane.Import(computer, next, next + 319);
            next += 320;
        }
        const auto killed = lane.Start(computer, work, moment);
        const int status = lane.End(*killed);
        ASSERT_TRUE(lane.Fired()) << "ended with " << status << " before its moment: " << lane.Output();
        EXPECT_EQ(status, Killed);
        ++fired;

        // Started again: to the end, or killed once more at a random moment.
        const auto resumed = lane.Start(computer, work);
        if (std::bernoulli_distribution(0.5)(random)) {
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 150'000)(random)));
            ::kill(resumed->Id(), SIGKILL);
        }
        const int again = lane.End(*resumed);
        randomKills += again == Killed ? 1 : 0;
        EXPECT_TRUE(again == 0 || again == Killed) << "resumed, ended with " << again << ": " << lane.Output();
        if (again == 0) {
            EXPECT_EQ(PoolLane::Out(computer), 0) << "a whole cycle left codes out";
        }
    }
    // The next cycle of each computer completes what its copies left.
    for (const Computer* computer : {&lane.a, &lane.b}) {
        const auto copy = lane.Start(*computer, {"sync"});
        EXPECT_EQ(lane.End(*copy), 0) << lane.Output();
    }
    lane.Check("after the next cycles");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::cout << "killed at their moments: " << fired << ", at random: " << randomKills << ", codes handed out: "
              << lane.service.HandedOut().size() << ", in " << took.count() << " ms\n";
}

TEST(HonestPoolKill, TwoCopiesTakingFromASmallStockAtOnceNeverGetTheSameCode)
{
    PoolLane lane;
    lane.Import(lane.a, 1, 40);
    // Of the same organisation, with no codes of its own.
    lane.Import(lane.b, 1, 0);
    for (const Computer* computer : {&lane.a, &lane.b}) {
        const auto copy = lane.Start(*computer, {"sync"});
        ASSERT_EQ(lane.End(*copy), 0) << lane.Output();
    }
    ASSERT_EQ(lane.service.FreeKeys().size(), 40u);
    const std::vector<std::string> work {"take", "3", "100"};
    auto first = lane.Start(lane.a, work);
    auto second = lane.Start(lane.b, work);
    EXPECT_EQ(first->WaitFor(30s), Short);
    EXPECT_EQ(second->WaitFor(30s), Short);
    lane.Check("after both ran short");
    // Thirteen jobs of three, one code left.
    EXPECT_EQ(lane.service.HandedOut().size(), 39u);
    EXPECT_EQ(lane.service.FreeKeys().size(), 1u);
}

}
