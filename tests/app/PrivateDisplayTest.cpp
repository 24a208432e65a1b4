// The tests' own display: a window manager that ends at its start is started once more, and one
// that ends twice is reported with what it printed.
#include "support/PrivateDisplay.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TestSupport::PrivateDisplay;
using testing::HasSubstr;

// A line in the log at every start; it prints and ends for its first `failures` starts, and is
// openbox after them.
std::vector<std::string> ManagerEndingAtFirst(const std::string& log, int failures)
{
    return {"sh", "-c",
        "echo start >> \"$0\"; if [ $(wc -l < \"$0\") -gt " + std::to_string(failures)
            + " ]; then exec openbox --sm-disable; fi; echo 'cannot open the display' >&2; exit 1",
        log};
}

TEST(PrivateDisplayStart, AManagerThatEndsIsStartedOnceMoreAndReportedWithItsOutputAfterTheSecond)
{
    if (!PrivateDisplay::Available()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const TempFolder folder;
    const std::string once = folder.Path("once.log");
    {
        const PrivateDisplay display(ManagerEndingAtFirst(once, 1));
        EXPECT_TRUE(display.ManagedWindows().empty());
    }
    EXPECT_EQ(TempFolder::Read(once), "start\nstart\n");

    const std::string always = folder.Path("always.log");
    try {
        const PrivateDisplay display(ManagerEndingAtFirst(always, 2));
        ADD_FAILURE() << "a display whose manager never ran";
    } catch (const std::runtime_error& failure) {
        EXPECT_THAT(failure.what(), HasSubstr("sh did not start on :"));
        EXPECT_THAT(failure.what(), HasSubstr("cannot open the display"));
    }
    EXPECT_EQ(TempFolder::Read(always), "start\nstart\n") << "two starts, no more";
}

}
