// The private data root of the preflight tests: a fresh folder, named before the root is first asked for.
#include "BarcodePreflightTestSupport.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace PreflightTests {
namespace {

// Removed when the process ends.
std::unique_ptr<TempFolder> dataFolder;

class Environment : public ::testing::Environment {
public:
    void SetUp() override { DataHome(); }
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new Environment);

}

std::string DataHome()
{
    if (!dataFolder) {
        dataFolder = std::make_unique<TempFolder>();
        // The data root is computed once per process: before the first test asks for it.
        setenv("XDG_DATA_HOME", dataFolder->Path().c_str(), 1);
    }
    return dataFolder->Path();
}

}
