// Every marking code printed exactly once whatever moment a copy is killed at: drivers print to a
// printer on 127.0.0.1 and export to files, are killed at random moments or at a step of a write,
// and the next copy settles what they left; after every run each code reached the printer or a
// file at most once, and exactly the printed ones did, but for one attempt step of a killed print
// or an export killed before its staging file existed.
#include "HonestStoreKillSupport.h"

#include "support/AtomicKill.h"
#include "support/Files.h"

#include "appcore/codes/store/StoreRecords.h"
#include "documents/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HonestStoreKillTests {
namespace {

using namespace std::chrono_literals;
using StoreKill::Statistics;
using StoreKill::StoreLane;

constexpr int Runs = 300;
constexpr int ImportKills = 100;
// Lanes of runs side by side, each over stores of its own.
constexpr int Lanes = 3;
constexpr int StoreCodes = 5000;
constexpr int JobsPerRun = 2;
// 2 jobs of up to 200 labels of up to 3 codes.
constexpr int CodesPerRun = JobsPerRun * 600;
constexpr int ImportCodes = 500'000;
constexpr int MaxHit = 16;
// Imports side by side: each driver holds about 500 MB, the test's read of the store as much.
constexpr int ImportLanes = 4;
// Every so many kills the import runs again to its end.
constexpr int AgainEvery = 10;

using LaneRuns = std::function<void(StoreLane& lane, int runs, Statistics& statistics)>;

// The runs shared out over the lanes, each in a thread of its own; the statistics of all.
Statistics RunLanes(const char* name, int runs, int lanes, const LaneRuns& body)
{
    const auto started = std::chrono::steady_clock::now();
    std::vector<Statistics> each(static_cast<std::size_t>(lanes));
    {
        std::vector<std::jthread> threads;
        for (int lane = 0; lane < lanes; ++lane) {
            threads.emplace_back([&, lane] {
                StoreLane own(20261220u + static_cast<unsigned>(lane));
                body(own, runs / lanes + (lane < runs % lanes ? 1 : 0), each[static_cast<std::size_t>(lane)]);
            });
        }
    }
    Statistics all;
    for (const Statistics& statistics : each) {
        all.Add(statistics);
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    std::cout << name << ": " << all.Text() << " in " << seconds.count() << " s\n";
    return all;
}

// How long the lane's driver takes for the jobs of one run, from a run nobody kills.
std::chrono::microseconds Calibrated(StoreLane& lane, Statistics& statistics)
{
    const std::string trace = lane.NewTrace();
    const auto started = std::chrono::steady_clock::now();
    lane.RunToEnd(lane.Jobs(JobsPerRun, true), trace);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    lane.Settle();
    lane.Check({trace}, statistics);
    return took;
}

void EnoughCodes(StoreLane& lane)
{
    if (lane.FreeCodes() < CodesPerRun) {
        lane.FreshStore(StoreCodes);
    }
}

std::chrono::microseconds Somewhen(StoreLane& lane, std::chrono::microseconds within)
{
    return std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, within.count())(lane.Random()));
}

// The steps of a store write and of the atomic replacement under it, in the order a write passes them.
std::vector<std::string> WriteSteps()
{
    std::vector<std::string> steps {"codes.previous-copy", "codes.previous", "codes.seal", "codes.replace"};
    for (const auto& step : TestSupport::AtomicKillSteps) {
        steps.emplace_back(step.Name);
    }
    return steps;
}

int Hits(const std::string& trace, const std::string& step)
{
    const std::vector<std::string> lines = TestSupport::ReadLines(trace);
    return static_cast<int>(std::ranges::count_if(lines, [&](const std::string& line) { return line.starts_with("step " + step + " "); }));
}

TEST(HonestStoreKill, PrintsAndExportsKilledAtRandomMomentsReachThePrinterOrAFileOnce)
{
    const Statistics all = RunLanes("random moments", Runs, Lanes, [](StoreLane& lane, int runs, Statistics& statistics) {
        lane.FreshStore(StoreCodes);
        const std::chrono::microseconds took = Calibrated(lane, statistics);
        for (int run = 1; run < runs && !testing::Test::HasFailure(); ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            EnoughCodes(lane);
            const std::string trace = lane.NewTrace();
            const auto driver = lane.Start(lane.Jobs(JobsPerRun, true), trace);
            const StoreKill::Ending ending = StoreLane::KillAfter(*driver, Somewhen(lane, took));
            EXPECT_TRUE(ending.killed || ending.status == 0) << "the driver ended with " << ending.status;
            statistics.killed += ending.killed ? 1 : 0;
            lane.Settle();
            lane.Check({trace}, statistics);
        }
    });
    EXPECT_EQ(all.runs, Runs);
    EXPECT_GT(all.killed, Runs / 3);
}

TEST(HonestStoreKill, PrintsAndExportsKilledAtEachStepOfAWriteReachThePrinterOrAFileOnce)
{
    const std::vector<std::string> steps = WriteSteps();
    const Statistics all = RunLanes("write steps", Runs, Lanes, [&](StoreLane& lane, int runs, Statistics& statistics) {
        lane.FreshStore(StoreCodes);
        for (int run = 0; run < runs && !testing::Test::HasFailure(); ++run) {
            const std::string& step = steps[static_cast<std::size_t>(run) % steps.size()];
            SCOPED_TRACE("run " + std::to_string(run) + " at " + step);
            EnoughCodes(lane);
            // Two jobs pass each step once per store write, and a print writes once per attempt step:
            // a hit beyond the run's writes lets the run end unkilled.
            const std::string hit = std::to_string(1 + lane.Random()() % MaxHit);
            const std::string trace = lane.NewTrace();
            const auto driver = lane.Start(lane.Jobs(JobsPerRun, true), trace, step + ":" + hit);
            const StoreKill::Ending ending = StoreLane::End(*driver);
            EXPECT_TRUE(ending.killed || ending.status == 0) << "the driver ended with " << ending.status;
            statistics.killed += ending.killed ? 1 : 0;
            if (ending.killed) {
                EXPECT_GT(Hits(trace, step), 0) << "killed elsewhere than at the step";
            }
            lane.Settle();
            lane.Check({trace}, statistics);
        }
    });
    EXPECT_EQ(all.runs, Runs);
    EXPECT_GT(all.killed, Runs / 3);
}

TEST(HonestStoreKill, TwoCopiesKilledApartReachThePrinterOnceAndLeaveEachOthersJobs)
{
    const Statistics all = RunLanes("two copies", Runs, Lanes, [](StoreLane& lane, int runs, Statistics& statistics) {
        lane.FreshStore(StoreCodes);
        const std::chrono::microseconds took = Calibrated(lane, statistics);
        for (int run = 1; run < runs && !testing::Test::HasFailure(); ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            if (lane.FreeCodes() < 2 * CodesPerRun) {
                lane.FreshStore(StoreCodes);
            }
            const std::string first = lane.NewTrace();
            const std::string second = lane.NewTrace();
            const auto one = lane.Start(lane.Jobs(JobsPerRun, false), first);
            const auto other = lane.Start(lane.Jobs(JobsPerRun, false), second);
            // The first copy killed, and a new one settles while the second still prints.
            const StoreKill::Ending killed = StoreLane::KillAfter(*one, Somewhen(lane, took));
            const std::string settling = lane.NewTrace();
            lane.RunToEnd({"settle"}, settling);
            const StoreKill::Ending living = StoreLane::KillAfter(*other, Somewhen(lane, took));
            for (const StoreKill::Ending& ending : {killed, living}) {
                EXPECT_TRUE(ending.killed || ending.status == 0) << "a copy ended with " << ending.status
                                                                 << " (3: its job was settled by the other)";
                statistics.killed += ending.killed ? 1 : 0;
            }
            lane.Settle();
            lane.Check({first, second, settling}, statistics);
        }
    });
    EXPECT_EQ(all.runs, Runs);
}

TEST(HonestStoreKill, AnImportKilledLeavesTheOldStoreOrTheWholeImportAndImportingAgainGivesTheSame)
{
    const Statistics all = RunLanes("import", ImportKills, ImportLanes, [](StoreLane& lane, int runs, Statistics& statistics) {
        // The store's codes are the file's first ones: the whole import holds the 500,000 codes the
        // limit allows.
        const char batch = lane.FreshStore(StoreCodes);
        const std::string file = lane.Folder().Write("large.csv", StoreKill::CodeFile(batch, ImportCodes));
        const std::string store = lane.StorePath();
        const std::string old = TempFolder::Read(store);
        // The old store alone again: what a killed import left beside it (staging files of 110 MB,
        // the previous copy) goes, so that a hundred kills do not fill the disk.
        const auto putBack = [&] {
            const std::filesystem::path folder = std::filesystem::path(store).parent_path();
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (Tamsel::Paths::StagingName(name) || name.starts_with("honest-codes.json.previous")) {
                    std::filesystem::remove(entry.path());
                }
            }
            lane.Folder().Write(std::filesystem::relative(store, lane.Folder().Path()).string(), old);
        };
        const auto started = std::chrono::steady_clock::now();
        lane.RunToEnd(lane.Import(file), lane.NewTrace());
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        const std::shared_ptr<const Tamsel::HonestCodeStore::Data> whole = lane.Content();
        ASSERT_EQ(whole->Products.front().Codes.size(), static_cast<std::size_t>(ImportCodes));
        for (int run = 0; run < runs && !testing::Test::HasFailure(); ++run) {
            SCOPED_TRACE("import " + std::to_string(run));
            putBack();
            const std::string trace = lane.NewTrace();
            const auto begun = std::chrono::steady_clock::now();
            const auto driver = lane.Start(lane.Import(file), trace);
            // Most of an import is reading and checking lines; the write is its last part. An
            // import that ends first tells how long imports take now, on a machine shared with others.
            const auto delay = took * 6 / 10 + std::chrono::duration_cast<std::chrono::milliseconds>(Somewhen(lane, took * 55 / 100));
            StoreKill::Ending ending;
            if (driver->WaitFor(delay)) {
                ending = StoreLane::End(*driver);
                took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
            } else {
                ending = StoreLane::KillAfter(*driver, {});
            }
            EXPECT_TRUE(ending.killed || ending.status == 0) << "the import ended with " << ending.status;
            statistics.killed += ending.killed ? 1 : 0;
            ++statistics.runs;
            const std::vector<std::string> lines = TestSupport::ReadLines(trace);
            if (!lines.empty() && lines.back().starts_with("step ") && !lines.back().starts_with("step private.published")) {
                ++statistics.insideWrites;
            }
            if (TempFolder::Read(store) != old) {
                ASSERT_EQ(lane.Content()->Products, whole->Products) << "neither the old store nor the whole import";
            }
            if (run % AgainEvery == 0) {
                lane.RunToEnd(lane.Import(file), lane.NewTrace());
                EXPECT_EQ(lane.Content()->Products, whole->Products) << "importing again gave another store";
            }
        }
    });
    EXPECT_EQ(all.runs, ImportKills);
}

}
}
