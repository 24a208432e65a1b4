// Every counter number and marking code output once at most, whatever moment a numbering copy is
// killed at: drivers print (values logged durably at output) and export files with counters and
// codes, are killed at a step of a write or at a random moment, and a fresh copy recovers; after
// each recovery every output value belongs to one run, every output code is printed, none stays
// reserved, and the counter has moved past every output number. Two copies numbering at once
// against the same stores output nothing twice either.
#include "CodeStoreTestSupport.h"

#include "support/AtomicKill.h"
#include "support/Files.h"
#include "support/SpawnedProgram.h"
#include "support/TempFolder.h"

#include "appcore/codes/store/StoreRecords.h"
#include "appcore/output/FieldCounterStore.h"
#include "core/json/Json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TestSupport::SpawnedProgram;

constexpr int NumberingStoreCodes = 4000;
constexpr int NumberingRunsPerDriver = 6;
constexpr int NumberingRandomKills = 200;
constexpr int NumberingStepHits = 8;

// One profile's two stores, the output log of its drivers and the files they exported.
class NumberingLane {
public:
    NumberingLane()
    {
        EXPECT_EQ(Run({"import", std::to_string(NumberingStoreCodes)}), 0);
    }

    std::unique_ptr<SpawnedProgram> Start(std::vector<std::string> command, const std::optional<std::string>& killAt = {})
    {
        std::vector<std::string> arguments {ZQ_BIN_DIR "/numbering_driver", profile_, log_};
        if (killAt) {
            arguments.insert(arguments.end(), {"--kill-at", *killAt});
        }
        arguments.insert(arguments.end(), command.begin(), command.end());
        return std::make_unique<SpawnedProgram>(arguments, SpawnedProgram::Variables {{"XDG_DATA_HOME", folder_.Path("data")}},
            folder_.Path("driver.txt"));
    }
    // The driver's status, its signal negated.
    int Run(std::vector<std::string> command, const std::optional<std::string>& killAt = {})
    {
        return Start(std::move(command), killAt)->WaitFor(60s).value_or(-SIGKILL);
    }
    std::string DriverOutput() const { return TestSupport::ReadFileOrEmpty(folder_.Path("driver.txt")); }

    // Every value output so far -> the runs that output it, from the log and the exported files.
    std::map<std::string, std::set<std::string>> Outputs() const
    {
        std::vector<std::string> lines = TestSupport::ReadLines(log_);
        const std::string exports = profile_ + "/exports";
        if (std::filesystem::exists(exports)) {
            for (const auto& file : std::filesystem::directory_iterator(exports)) {
                if (!file.path().filename().string().starts_with(".")) {
                    const auto exported = TestSupport::ReadLines(file.path().string());
                    lines.insert(lines.end(), exported.begin(), exported.end());
                }
            }
        }
        std::map<std::string, std::set<std::string>> outputs;
        for (const std::string& line : lines) {
            std::istringstream words(line);
            std::string run, kind, value;
            if (words >> run >> kind >> value) {
                outputs[kind + " " + value].insert(run);
            }
        }
        return outputs;
    }

    // The checks after a recovery; the codes neither output nor free (cut between reservation and output).
    int Check() const
    {
        const auto outputs = Outputs();
        std::int64_t largest = 0;
        for (const auto& [value, runs] : outputs) {
            EXPECT_EQ(runs.size(), 1u) << value << " output by " << *runs.begin() << " and " << *runs.rbegin();
            if (value.starts_with("number ")) {
                largest = std::max<std::int64_t>(largest, std::stoll(value.substr(7)));
            }
        }
        const Tamsel::FieldCounterStore counters(profile_ + "/field-counters.json");
        const Orvane::Core::Json counter {{"kind", "counter"}, {"id", "11111111-1111-4111-8111-111111111111"}, {"start", 1}, {"step", 1}};
        EXPECT_GT(counters.Next(counter), largest) << "an output number would be handed out again";

        const auto content = store_.ReadQuery();
        int unused = 0;
        for (const auto& [key, entry] : content->Products.at(0).Codes) {
            const bool output = outputs.contains("code " + entry.Code);
            EXPECT_NE(entry.State, "reserved") << entry.Code;
            if (output) {
                EXPECT_EQ(entry.State, "printed") << entry.Code << " was output";
            } else if (entry.State != "free") {
                ++unused;
            }
        }
        EXPECT_TRUE(content->PendingPrints.empty());
        EXPECT_TRUE(content->Exports.empty());
        return unused;
    }

private:
    TempFolder folder_;
    std::string profile_ = folder_.Path("profile");
    std::string log_ = folder_.Path("output.log");
    CodeStoreTests::FramingVault vault_;
    CodeStoreTests::Gs1Rules rules_;
    Tamsel::HonestCodeStore::Services services_ {vault_, rules_, nullptr, [] { return std::string("test"); }};
    Tamsel::HonestCodeStore store_ {profile_ + "/honest-codes.json", services_};
};

TEST(NumberingKill, EveryNumberAndCodeIsOutputOnceOrGivenBackWhereverACopyDies)
{
    NumberingLane lane;
    std::mt19937 random(20261220u);
    std::vector<std::optional<std::string>> kills;
    for (const auto& step : TestSupport::AtomicKillSteps) {
        for (int hit = 1; hit <= NumberingStepHits; ++hit) {
            kills.push_back(std::string(step.Name) + ":" + std::to_string(hit));
        }
    }
    kills.resize(kills.size() + NumberingRandomKills);
    int seed = 0;
    int killed = 0;
    int unused = 0;
    for (const auto& killAt : kills) {
        SCOPED_TRACE(killAt.value_or("a random moment"));
        const auto driver = lane.Start({"work", std::to_string(++seed), std::to_string(NumberingRunsPerDriver)}, killAt);
        if (!killAt) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 400'000));
            ::kill(driver->Id(), SIGKILL);
        }
        const std::optional<int> status = driver->WaitFor(60s);
        ASSERT_TRUE(status == 0 || status == -SIGKILL) << lane.DriverOutput();
        killed += status == -SIGKILL ? 1 : 0;
        ASSERT_EQ(lane.Run({"recover"}), 0) << lane.DriverOutput();
        unused = lane.Check();
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    EXPECT_GT(killed, static_cast<int>(kills.size()) / 2);
    std::cout << killed << " of " << kills.size() << " copies killed; " << lane.Outputs().size() << " values output; "
              << unused << " codes taken by runs cut before their output\n";
}

TEST(NumberingKill, TwoCopiesNumberingAtOnceOutputNothingTwice)
{
    NumberingLane lane;
    const auto first = lane.Start({"work", "1001", "25"});
    const auto second = lane.Start({"work", "1002", "25"});
    EXPECT_EQ(first->WaitFor(120s), 0) << lane.DriverOutput();
    EXPECT_EQ(second->WaitFor(120s), 0) << lane.DriverOutput();
    EXPECT_EQ(lane.Check(), 0);
    std::map<std::string, std::set<std::string>> runsOf;
    for (const auto& [value, by] : lane.Outputs()) {
        for (const std::string& run : by) {
            runsOf[run.substr(0, run.find('-'))].insert(run);
        }
    }
    // A run that lost the race to the other copy is refused whole; most are not.
    EXPECT_GT(runsOf["r1001"].size(), 10u);
    EXPECT_GT(runsOf["r1002"].size(), 10u);
}

}
