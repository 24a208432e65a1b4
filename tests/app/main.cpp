// Runs the application tests inside one application object set up as the program sets it up, each
// test program with a private data root of its own: test programs run side by side, and the
// program's files there (the fault log among them) must not be shared.
#include "host/TamselApp.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Before anything asks for the data root: it is computed once per process.
    const TempFolder dataHome;
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    return RUN_ALL_TESTS();
}
