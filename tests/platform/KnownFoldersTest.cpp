// Where the application-data folder and the program folder are found.
#include "platform/KnownFolders.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace KnownFolders = Orvane::Platform::KnownFolders;

using PlatformTestSupport::ScopedVariable;

TEST(KnownFolders, ApplicationDataFollowsTheXdgRule)
{
    ScopedVariable home("HOME", "/home/someone");
    {
        ScopedVariable data("XDG_DATA_HOME", "/data/place");
        EXPECT_EQ(KnownFolders::ApplicationData(), "/data/place");
    }
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        SCOPED_TRACE(ignored ? ignored : "(unset)");
        ScopedVariable data("XDG_DATA_HOME", ignored);
        EXPECT_EQ(KnownFolders::ApplicationData(), "/home/someone/.local/share");
    }
}

TEST(KnownFolders, ConfigurationFollowsTheXdgRule)
{
    ScopedVariable home("HOME", "/home/someone");
    {
        ScopedVariable config("XDG_CONFIG_HOME", "/config/place");
        EXPECT_EQ(KnownFolders::Configuration(), "/config/place");
    }
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        SCOPED_TRACE(ignored ? ignored : "(unset)");
        ScopedVariable config("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(KnownFolders::Configuration(), "/home/someone/.config");
    }
}

TEST(KnownFolders, ProgramIsTheFolderOfTheRunningFile)
{
    EXPECT_EQ(KnownFolders::Program(), std::filesystem::canonical(ZQ_BIN_DIR).string());
    EXPECT_EQ(KnownFolders::ProgramFile(), std::filesystem::canonical("/proc/self/exe").string());
}
