// The device identity: an id made once and kept, also when two threads make it at once, and a
// fingerprint that names the machine without showing its machine id.
#include "platform/system/DeviceIdentity.h"

#include "core/text/GuidText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace DeviceIdentity = Orvane::Platform::DeviceIdentity;

TEST(DeviceIdentity, TheDeviceIdIsMadeOnceAndADamagedOneReplaced)
{
    TempFolder folder;
    const std::string path = folder.Path("device-id");
    const std::string made = DeviceIdentity::DeviceId(path);
    EXPECT_TRUE(Orvane::Core::GuidText::IsValid(made));
    EXPECT_EQ(DeviceIdentity::DeviceId(path), made);
    EXPECT_EQ(TempFolder::Read(path), made + "\n");

    for (const char* damaged : {"", "not-a-guid\n", "6f9619ff-8b86-d011-b42d"}) {
        SCOPED_TRACE(damaged);
        folder.Write("device-id", damaged);
        const std::string again = DeviceIdentity::DeviceId(path);
        EXPECT_TRUE(Orvane::Core::GuidText::IsValid(again));
        EXPECT_EQ(DeviceIdentity::DeviceId(path), again);
    }
    // Nothing staged is left beside it and its lock.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

TEST(DeviceIdentity, ThreadsMakingTheIdAtOnceKeepOne)
{
    TempFolder folder;
    const std::string path = folder.Path("device-id");
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    for (auto& id : ids) {
        threads.emplace_back([&id, &path] { id = DeviceIdentity::DeviceId(path); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 1u);
    EXPECT_EQ(TempFolder::Read(path), ids.front() + "\n");
}

TEST(DeviceIdentity, TheFingerprintNamesTheMachineWithoutItsId)
{
    TempFolder folder;
    const std::string machineId = "0123456789abcdef0123456789abcdef";
    const std::string fingerprint = DeviceIdentity::Fingerprint(folder.Write("machine-id", machineId + "\n"));
    EXPECT_EQ(fingerprint.size(), 64u);
    EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(fingerprint.find(machineId), std::string::npos);
    EXPECT_EQ(DeviceIdentity::Fingerprint(folder.Write("same", machineId)), fingerprint);
    EXPECT_NE(DeviceIdentity::Fingerprint(folder.Write("other", "fedcba9876543210fedcba9876543210\n")), fingerprint);
    EXPECT_EQ(DeviceIdentity::Fingerprint(folder.Path("missing")), "");
    EXPECT_EQ(DeviceIdentity::Fingerprint(folder.Write("empty", "\n")), "");
    EXPECT_FALSE(DeviceIdentity::DeviceName().empty());
}
