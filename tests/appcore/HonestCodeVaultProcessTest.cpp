// Copies of the program sealing at once on a fresh profile share one key, and a copy killed at
// any step of making the key leaves no key file or the whole key.
#include "appcore/codes/HonestCodeVault.h"

#include "OwnProfileProcess.h"
#include "documents/paths/Paths.h"
#include "documents/paths/PersistenceProbe.h"
#include "platform/protection/MasterKey.h"
#include "platform/protection/ProtectionSteps.h"
#include "support/AtomicKill.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Tamsel::HonestCodeVaultProcessTests {
namespace {

namespace ChildProcess = TestSupport::ChildProcess;
using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;

// Used for the number of children and for the number of sealed files each child waits for, so the
// two must stay equal.
constexpr int Copies = 20;

Bytes BytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Polls once a millisecond and throws after 60 seconds, so a child whose sibling died ends with a
// failure instead of hanging the test.
void WaitFor(const std::function<bool()>& ready)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("waited too long");
        }
        std::this_thread::sleep_for(1ms);
    }
}

// Readers wait for the final name to exist, so the bytes go to a ".part" file first and the rename
// shows them whole. The temporary stream closes at the end of its statement, before the rename.
void Write(const std::string& path, const Bytes& bytes)
{
    const std::string staged = path + ".part";
    std::ofstream(staged, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::filesystem::rename(staged, path);
}

std::string KeyFile()
{
    return Paths::At(HonestCodeVault::KeyFile);
}

// The entries of the profile and key folders that are neither data nor locks: left temporary files.
std::vector<std::string> Leftovers()
{
    std::vector<std::string> left;
    for (const std::string& folder : {Paths::At("runtime/profile"), Orvane::Platform::MasterKey::Folder()}) {
        // Both folders must exist by now, because directory_iterator throws on a missing one.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".tmp")) {
                left.push_back(name);
            }
        }
    }
    return left;
}

}

TEST(HonestCodeVaultProcess, TwentyCopiesSealingAtOnceOnAFreshProfileShareOneKey)
{
    const TempFolder folder;
    IN_OWN_PROFILE(folder, [&] {
        // The start signal: children wait until this file exists, so their first Seal calls fall
        // close together and compete to make the key.
        const std::string go = folder.Path("go");
        const auto sealedBy = [&](int copy) { return folder.Path("sealed-" + std::to_string(copy)); };
        std::vector<pid_t> children;
        for (int copy = 0; copy < Copies; ++copy) {
            // The copy number is captured by value because the loop goes on changing it; the rest
            // is shared by reference.
            children.push_back(ChildProcess::Start([&, copy] {
                WaitFor([&] { return std::filesystem::exists(go); });
                Write(sealedBy(copy), HonestCodeVault::Seal(BytesOf("codes of copy " + std::to_string(copy))));
                // Every copy opens what every other sealed, with the key it holds.
                for (int other = 0; other < Copies; ++other) {
                    WaitFor([&] { return std::filesystem::exists(sealedBy(other)); });
                    if (HonestCodeVault::Open(TestSupport::ReadBytes(sealedBy(other)), "sealed")
                        != BytesOf("codes of copy " + std::to_string(other))) {
                        throw std::runtime_error("another key");
                    }
                }
            }));
        }
        std::ofstream(go) << "go";
        for (const pid_t child : children) {
            // A child that threw, whether for another key or for waiting too long, does not count
            // as succeeded.
            EXPECT_EQ(ChildProcess::Outcome(child), ChildProcess::Succeeded);
        }
        // One key file under one master key, and nothing half-written beside them.
        ASSERT_TRUE(HonestCodeVault::Load());
        EXPECT_TRUE(std::filesystem::exists(Orvane::Platform::MasterKey::Folder() + "/master.key"));
        EXPECT_EQ(TestSupport::ReadFile(Orvane::Platform::MasterKey::Folder() + "/master.place"), "file");
        EXPECT_EQ(Leftovers(), std::vector<std::string>());
    });
}

// Each step gets a fresh profile, so the Seal call in the child has to make the key and pass
// through the step. The child kills itself from an observer, then the parent checks what is left
// and a second child tries to go on from it.
TEST(HonestCodeVaultKill, ACopyKilledWhileMakingTheKeyLeavesNoKeyOrTheWholeKey)
{
    struct Step {
        const char* step;
        // Where the step is reached: the vault's key file, or the platform's master key.
        bool master;
    };
    std::vector<Step> steps;
    // These steps belong to writing the vault's key file and are seen through PersistenceProbe.
    // The master key's steps below come through ProtectionSteps, hence the flag.
    for (const auto& atomic : TestSupport::AtomicKillSteps) {
        steps.push_back({atomic.Name, false});
    }
    for (const char* step : {"master.locked", "private.flushed", "master.stored", "master.recorded"}) {
        steps.push_back({step, true});
    }
    for (const Step& row : steps) {
        SCOPED_TRACE(std::string(row.step) + (row.master ? " (master key)" : " (vault key)"));
        const TempFolder folder;
        IN_OWN_PROFILE(folder, [&] {
            const std::string at = row.step;
            EXPECT_EQ(ChildProcess::Run([&] {
                if (row.master) {
                    Orvane::Platform::ProtectionSteps::Observe([&](std::string_view reached, const std::string& path) {
                        // "private.flushed" does not name the master key, so its path must end in
                        // master.key; otherwise the flush of another file could trigger the kill.
                        // Steps starting with "master." need no such check.
                        if (reached == at && (at.starts_with("master.") || path.ends_with("master.key"))) {
                            // SIGKILL cannot be caught, so no destructor or handler tidies up, as
                            // in a real sudden death.
                            raise(SIGKILL);
                        }
                    });
                } else {
                    PersistenceProbe::Observe([&](std::string_view reached, const std::string& target) {
                        if (reached == at && target.ends_with("honest-codes.key")) {
                            raise(SIGKILL);
                        }
                    });
                }
                // If the step is never reached, this call returns and the child is not killed, so
                // a renamed step fails the test instead of passing unnoticed.
                HonestCodeVault::Seal(BytesOf("never sealed"));
            }),
                ChildProcess::Killed);
            const std::optional<HonestCodeVault::KeyBytes> left = HonestCodeVault::Load();
            // Three states are accepted: a key that loads, no key file, or an empty one. A file
            // with bytes in it that gives no key is the failure.
            EXPECT_TRUE(left || !std::filesystem::exists(KeyFile()) || TestSupport::ReadBytes(KeyFile()).empty())
                << "a key file that does not open was left";
            // The next copy seals and opens, with the key left behind when there was one.
            EXPECT_EQ(ChildProcess::Run([&] {
                const Bytes sealed = HonestCodeVault::Seal(BytesOf("after the kill"));
                // When a key survived the kill, the next copy must still hold that same key after
                // sealing; a new one would leave earlier sealed files unopenable.
                if (HonestCodeVault::Open(sealed, "after") != BytesOf("after the kill") || (left && HonestCodeVault::Load() != left)) {
                    throw std::runtime_error("not the key left behind");
                }
            }),
                ChildProcess::Succeeded);
        });
    }
}

}
