// Runs the keyboard-layout tests on an X display of their own, through Qt's xcb platform, with a
// Russian XKB layout set on that display: the keys come from the X server as a user's would.
#include "host/TamselApp.h"
#include "support/PrivateDisplay.h"
#include "support/SpawnedProgram.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display.
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    if (!TestSupport::PrivateDisplay::Available()) {
        std::cout << "Xvfb is not installed: nothing to run." << std::endl;
        return 0;
    }
    const TempFolder dataHome;
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    const TestSupport::PrivateDisplay display;
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    TestSupport::SpawnedProgram layout({"setxkbmap", "-display", display.Name(), "ru"}, {});
    if (layout.WaitFor(std::chrono::seconds(10)) != 0) {
        std::cerr << "setxkbmap failed" << std::endl;
        return 1;
    }
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    return RUN_ALL_TESTS();
}
