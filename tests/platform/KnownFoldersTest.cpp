// Where the application-data folder and the program folder are found.
#include "platform/system/KnownFolders.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace KnownFolders = Orvane::Platform::KnownFolders;

using PlatformTestSupport::ScopedVariable;

// Checks the folder lookups against environment variables that the test sets itself. A table pairs
// each XDG variable with its lookup and the fallback expected under HOME, which stays
// /home/someone for the whole loop. The second test compares the program's folder and file with
// canonical paths.
TEST(KnownFolders, DataAndConfigurationFollowTheXdgRule)
{
    const struct {
        const char* variable;
        std::string (*folder)();
        const char* fallback;
    } folders[] = {
        {"XDG_DATA_HOME", &KnownFolders::ApplicationData, "/home/someone/.local/share"},
        {"XDG_CONFIG_HOME", &KnownFolders::Configuration, "/home/someone/.config"},
    };
    ScopedVariable home("HOME", "/home/someone");
    for (const auto& row : folders) {
        SCOPED_TRACE(row.variable);
        {
            ScopedVariable set(row.variable, "/chosen/place");
            EXPECT_EQ(row.folder(), "/chosen/place");
        }
        // An unset, an empty and a relative value all count as no choice: for XDG_DATA_HOME each
        // of them gives /home/someone/.local/share.
        for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/place"}) {
            SCOPED_TRACE(ignored ? ignored : "(unset)");
            ScopedVariable set(row.variable, ignored);
            EXPECT_EQ(row.folder(), row.fallback);
        }
    }
}

TEST(KnownFolders, ProgramIsTheFolderOfTheRunningFile)
{
    EXPECT_EQ(KnownFolders::Program(), std::filesystem::canonical(ZQ_BIN_DIR).string());
    EXPECT_EQ(KnownFolders::ProgramFile(), std::filesystem::canonical("/proc/self/exe").string());
}
