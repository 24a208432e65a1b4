// A program killed at any step of writing, resetting or restoring the recovery folder never loses
// the last good generation: the folder reads back as the old state or the new one, each index
// names a whole generation, and the next write goes through.
#include "documents/recovery/RecoveryFiles.h"

#include "RecoveryTestSupport.h"
#include "StoreChildProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

using Orvane::Core::Json;
using RecoveryTestSupport::Documents;
using RecoveryTestSupport::RecoveryFolderFixture;
using RecoveryTestSupport::Tabs;
using Tamsel::RecoveryFiles;

namespace {

using Generation = std::vector<Json>;

// The folder before the operation: generation A in "previous.json", B in "current.json".
struct Prepared {
    Generation a;
    Generation b;
    std::optional<std::string> indexHash;
};

Prepared Prepare(RecoveryFolderFixture& folder)
{
    const auto a = Tabs("a", 2, 4000);
    const auto b = Tabs("b", 2, 4000);
    folder.Write(a);
    folder.Write(b);
    return {Documents(a), Documents(b), RecoveryFiles::IndexHash(folder.Load())};
}

using Operation = std::function<void(const RecoveryFiles& files, const std::string& root, const Prepared& prepared)>;

struct Scenario {
    const char* name;
    Operation operation;
    // The states "current/previous" the folder may be left in when the operation is stopped anywhere.
    std::vector<std::string> allowed;
};

const auto C = Tabs("c", 3, 4000);

std::string Label(const Generation& generation, const Prepared& prepared)
{
    if (generation == prepared.a) {
        return "A";
    }
    if (generation == prepared.b) {
        return "B";
    }
    if (generation == Documents(C)) {
        return "C";
    }
    return generation.empty() ? "empty" : "other";
}

std::vector<Scenario> Scenarios()
{
    return {
        {"write",
            [](const RecoveryFiles& files, const std::string& root, const Prepared& prepared) {
                files.Write(root, C, C[1].Id, prepared.indexHash, true, {});
            },
            {"B/A", "C/A", "C/B"}},
        {"start afresh",
            [](const RecoveryFiles& files, const std::string& root, const Prepared&) {
                files.StartFreshPreserving(root, std::nullopt);
            },
            {"B/A", "B/B", "empty/B"}},
        {"go back",
            [](const RecoveryFiles& files, const std::string& root, const Prepared&) {
                files.RestorePreviousPreserving(root, std::nullopt);
            },
            {"B/A", "A/A"}},
    };
}

// The steps the operation passes, in order, from a run that is not stopped.
std::vector<std::string> StepsOf(const Scenario& scenario)
{
    RecoveryFolderFixture folder;
    const Prepared prepared = Prepare(folder);
    std::vector<std::string> steps;
    const RecoveryFiles recording(
        [&](std::string_view step, const std::string& target) { steps.push_back(std::string(step) + " " + target); });
    scenario.operation(recording, folder.Root(), prepared);
    return steps;
}

}

TEST(RecoveryKill, AnOperationKilledAtAnyStepLeavesAWholeGeneration)
{
    for (const Scenario& scenario : Scenarios()) {
        const std::vector<std::string> steps = StepsOf(scenario);
        ASSERT_FALSE(steps.empty());
        for (std::size_t k = 0; k < steps.size(); ++k) {
            SCOPED_TRACE(std::string(scenario.name) + ", killed at step " + std::to_string(k) + ": " + steps[k]);
            RecoveryFolderFixture folder;
            const Prepared prepared = Prepare(folder);
            const int outcome = StoreChildProcess::Run([&] {
                std::size_t reached = 0;
                const RecoveryFiles stopping([&](std::string_view, const std::string&) {
                    if (reached++ == k) {
                        raise(SIGKILL);
                    }
                });
                scenario.operation(stopping, folder.Root(), prepared);
            });
            ASSERT_EQ(outcome, StoreChildProcess::Killed);

            const auto current = folder.Load();
            ASSERT_TRUE(current);
            const Generation found = Documents(current->Tabs);
            const std::string state = Label(found, prepared) + "/" + Label(Documents(folder.LoadPrevious().Tabs), prepared);
            EXPECT_THAT(scenario.allowed, testing::Contains(state));

            // The program goes on writing over what it finds. After a finished reset the generation
            // it called available stays the one to go back to; otherwise the one found is.
            const Generation previous = Documents(folder.LoadPrevious().Tabs);
            const auto d = Tabs("d", 1);
            RecoveryFiles().Write(folder.Root(), d, std::nullopt, RecoveryFiles::IndexHash(current), true, {});
            EXPECT_EQ(Documents(folder.Load()->Tabs), Documents(d));
            EXPECT_EQ(Documents(folder.LoadPrevious().Tabs), state == "empty/B" ? previous : found);
        }
    }
}
