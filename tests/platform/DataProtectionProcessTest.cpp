// The master key in a Secret Service of the test's own (GNOME Keyring on a private bus), the key
// file when no unlocked default collection answers, a recorded keyring that falls silent, and
// processes killed at each step of making the key. Every protection runs in a child process of
// its own, so that no connection to a bus outlives the bus it was made on.
#include "platform/protection/DataProtection.h"

#include "ProtectionTestSupport.h"
#include "platform/protection/ProtectionSteps.h"
#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/PrivateKeyring.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>

namespace DataProtectionProcessTests {

namespace DataProtection = Orvane::Platform::DataProtection;
namespace ChildProcess = TestSupport::ChildProcess;
using ProtectionTestSupport::Bytes;
using ProtectionTestSupport::TextOf;
using TestSupport::PrivateKeyring;
using TestSupport::PrivateSessionBus;

namespace {

const std::string Unprotect(DataProtection::UnprotectFailure);

// A configuration folder, and the bus a child process sees (none: no bus at all).
class KeyringProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PrivateKeyring::Available()) {
            GTEST_SKIP() << "gnome-keyring-daemon, dbus-daemon or dbus-send is not installed";
        }
        bus_ = std::make_unique<PrivateSessionBus>();
    }

public:
    void StartKeyring(PrivateKeyring::Login login)
    {
        keyring_.reset();
        keyring_ = std::make_unique<PrivateKeyring>(*bus_, folder_.Path("keyring"), login);
    }
    void StopKeyring() { keyring_.reset(); }

protected:
    std::string Keys() const { return folder_.Path("config/ziver-quorin/keys"); }
    std::string Record() const { return TestSupport::ReadFileOrEmpty(Keys() + "/master.place"); }
    bool KeyFile() const { return std::filesystem::exists(Keys() + "/master.key"); }

    // Runs the action in a child that sees the test's configuration folder and bus; the child's
    // outcome (ChildProcess::Succeeded when the action returned).
    int InChild(const std::function<void()>& action, bool bus = true) const
    {
        return ChildProcess::Run([&] {
            setenv("XDG_CONFIG_HOME", folder_.Path("config").c_str(), 1);
            if (bus) {
                setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
            } else {
                unsetenv("DBUS_SESSION_BUS_ADDRESS");
                setenv("XDG_RUNTIME_DIR", folder_.Folder("no-bus").c_str(), 1);
            }
            action();
        });
    }

    // A child protects the bytes and leaves the blob in a file; none when it failed.
    std::optional<std::vector<unsigned char>> Protected(std::string_view text, bool bus = true) const
    {
        const std::string file = folder_.Path("blob");
        std::filesystem::remove(file);
        const int outcome = InChild(
            [&] {
                const auto blob = DataProtection::Run(Bytes(text), true);
                std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(blob.data()), blob.size());
            },
            bus);
        if (outcome != ChildProcess::Succeeded) {
            return std::nullopt;
        }
        return TestSupport::ReadBytes(file);
    }

    // What a child makes of the blob: the plain text or the failure's text.
    std::string Opened(const std::vector<unsigned char>& blob, bool bus = true) const
    {
        const std::string file = folder_.Path("opened");
        std::filesystem::remove(file);
        InChild(
            [&] {
                std::string text;
                const std::string failure = TextOf([&] {
                    const auto plain = DataProtection::Run(blob, false);
                    text.assign(plain.begin(), plain.end());
                });
                std::ofstream(file) << (failure == "ok" ? text : failure);
            },
            bus);
        return TestSupport::ReadFileOrEmpty(file);
    }

    TempFolder folder_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::unique_ptr<PrivateKeyring> keyring_;
};

class DataProtectionProcess : public KeyringProcess {};
class DataProtectionKill : public KeyringProcess {};

}

TEST_F(DataProtectionProcess, AnUnlockedKeyringKeepsTheKeyAndNoKeyFileIsWritten)
{
    StartKeyring(PrivateKeyring::Login::Unlocked);
    const auto blob = Protected("token 1");
    ASSERT_TRUE(blob);
    EXPECT_FALSE(KeyFile());
    EXPECT_TRUE(Record().starts_with("secret-service ")) << Record();
    EXPECT_EQ(Opened(*blob), "token 1");
    // The same key again from a later process.
    const auto second = Protected("token 2");
    ASSERT_TRUE(second);
    EXPECT_EQ(Opened(*second), "token 2");
    EXPECT_EQ(Opened(*blob), "token 1");
}

TEST_F(DataProtectionProcess, ARecordedKeyringThatFallsSilentFailsAndMakesNoSecondKey)
{
    StartKeyring(PrivateKeyring::Login::Unlocked);
    const auto blob = Protected("kept in the keyring");
    ASSERT_TRUE(blob);
    const std::string record = Record();
    for (const bool bus : {true, false}) {
        SCOPED_TRACE(bus ? "the keyring gone from the bus" : "no bus at all");
        StopKeyring();
        EXPECT_EQ(Opened(*blob, bus), Unprotect);
        EXPECT_EQ(InChild([&] {
            if (TextOf([] { DataProtection::Run(Bytes("new"), true); }) != Unprotect) {
                throw std::runtime_error("protected without the recorded key");
            }
        }, bus),
            ChildProcess::Succeeded);
        EXPECT_FALSE(KeyFile());
        EXPECT_EQ(Record(), record);
    }
    // The same login again: the key is there as it was.
    StartKeyring(PrivateKeyring::Login::Unlocked);
    EXPECT_EQ(Opened(*blob), "kept in the keyring");
}

TEST_F(DataProtectionProcess, WithoutAnUnlockedDefaultCollectionTheKeyGoesToTheKeyFile)
{
    struct Case {
        const char* what;
        std::function<void(DataProtectionProcess&)> prepare;
        bool bus;
    };
    const Case cases[] = {
        {"a keyring with no default collection", [](DataProtectionProcess& test) {
             test.StartKeyring(PrivateKeyring::Login::Locked);
         }, true},
        {"a locked login keyring", [](DataProtectionProcess& test) {
             test.StartKeyring(PrivateKeyring::Login::Unlocked);
             test.StopKeyring();
             test.StartKeyring(PrivateKeyring::Login::Locked);
         }, true},
        {"no Secret Service on the bus", [](DataProtectionProcess& test) { test.StopKeyring(); }, true},
        {"no bus", [](DataProtectionProcess& test) { test.StopKeyring(); }, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(folder_.Path("config"));
        std::filesystem::remove_all(folder_.Path("keyring"));
        row.prepare(*this);
        const auto blob = Protected("in the file", row.bus);
        ASSERT_TRUE(blob);
        EXPECT_TRUE(KeyFile());
        EXPECT_EQ(Record(), "file");
        EXPECT_EQ(Opened(*blob, row.bus), "in the file");
    }
}

TEST_F(DataProtectionKill, AKilledKeyMakerLeavesNoKeyOrTheWholeKey)
{
    struct Step {
        const char* step;
        // The end of the path the step is reached for ("" for any).
        const char* path;
        bool keyring;
    };
    const Step steps[] = {
        {"master.locked", "", false},
        {"master.drawn", "", false},
        {"private.staged", "master.key", false},
        {"private.flushed", "master.key", false},
        {"private.replaced", "master.key", false},
        {"master.stored", "", false},
        {"private.staged", "master.place", false},
        {"private.replaced", "master.place", false},
        {"master.recorded", "", false},
        {"master.stored", "", true},
        {"master.recorded", "", true},
    };
    for (const Step& row : steps) {
        SCOPED_TRACE(std::string(row.step) + " " + row.path + (row.keyring ? " (keyring)" : ""));
        std::filesystem::remove_all(folder_.Path("config"));
        std::filesystem::remove_all(folder_.Path("keyring"));
        if (row.keyring) {
            StartKeyring(PrivateKeyring::Login::Unlocked);
        } else {
            StopKeyring();
        }
        const std::string step = row.step;
        const std::string end = row.path;
        EXPECT_EQ(InChild([&] {
            Orvane::Platform::ProtectionSteps::Observe([&](std::string_view reached, const std::string& path) {
                if (reached == step && path.ends_with(end)) {
                    raise(SIGKILL);
                }
            });
            DataProtection::Run(Bytes("never finished"), true);
        }),
            ChildProcess::Killed);
        const std::string left = TestSupport::ReadFileOrEmpty(Keys() + "/master.key");
        EXPECT_TRUE(left.empty() || left.size() == 32) << left.size();
        const auto blob = Protected("after the kill");
        ASSERT_TRUE(blob);
        EXPECT_EQ(Opened(*blob), "after the kill");
        if (!left.empty()) {
            // A whole key left behind is the key: it opens, so it is never replaced.
            EXPECT_EQ(TestSupport::ReadFileOrEmpty(Keys() + "/master.key"), left);
        }
    }
}

}
