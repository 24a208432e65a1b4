// Runs the application tests inside one application object, as the program runs its windows.
#include "host/TamselApp.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Tamsel::TamselApp application(argc, argv);
    return RUN_ALL_TESTS();
}
