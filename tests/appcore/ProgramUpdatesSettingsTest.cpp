// The "autoCheck" setting in runtime/profile/updates.json.
#include "appcore/services/ProgramServices.h"
#include "appcore/updates/ProgramUpdates.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Tamsel::ProgramUpdates;

class ProgramUpdatesSettingsTest : public ::testing::Test {
protected:
    std::string File() const { return Tamsel::Paths::At("runtime/profile/updates.json"); }

    void Write(const std::string& content) const
    {
        std::filesystem::create_directories(std::filesystem::path(File()).parent_path());
        std::ofstream(File(), std::ios::binary | std::ios::trunc) << content;
    }

    void TearDown() override { std::filesystem::remove_all(File()); }

    const Tamsel::ProgramServices services_;
};

TEST_F(ProgramUpdatesSettingsTest, WritesTheKeyAloneAndReadsItBack)
{
    std::filesystem::remove_all(Tamsel::Paths::At("runtime/profile/updates.json"));
    EXPECT_TRUE(ProgramUpdates::AutoCheck());
    ProgramUpdates::SetAutoCheck(false);
    EXPECT_EQ(TempFolder::Read(File()), R"({"autoCheck":false})");
    EXPECT_FALSE(ProgramUpdates::AutoCheck());
    ProgramUpdates::SetAutoCheck(true);
    EXPECT_EQ(TempFolder::Read(File()), R"({"autoCheck":true})");
    EXPECT_TRUE(ProgramUpdates::AutoCheck());
}

TEST_F(ProgramUpdatesSettingsTest, AnythingButTheSettingLeavesAutomaticChecksOn)
{
    const std::string padded = R"({"autoCheck":false,"pad":")";
    const struct {
        const char* name;
        std::string content;
        bool autoCheck;
    } rows[] = {
        {"off", R"({"autoCheck":false})", false},
        {"other keys beside", R"({"other":1,"autoCheck":false})", false},
        {"4,096 bytes", padded + std::string(4096 - padded.size() - 2, 'x') + "\"}", false},
        {"4,097 bytes", padded + std::string(4097 - padded.size() - 2, 'x') + "\"}", true},
        {"not JSON", "{autoCheck:false", true},
        {"an array", "[false]", true},
        {"no key", "{}", true},
        {"a text", R"({"autoCheck":"false"})", true},
        {"a number", R"({"autoCheck":0})", true},
        {"the key twice", R"({"autoCheck":false,"autoCheck":false})", true},
        {"empty", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Write(row.content);
        EXPECT_EQ(ProgramUpdates::AutoCheck(), row.autoCheck);
    }
    std::filesystem::remove(File());
    std::filesystem::create_directory(File());
    EXPECT_TRUE(ProgramUpdates::AutoCheck());
}

}
