// Counting the temporary files that atomic replacement leaves in a folder, for the tests of
// programs that link the storage layer.
#pragma once

#include "documents/paths/Paths.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace TestSupport {

inline std::size_t StagingFiles(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += Tamsel::Paths::StagingName(entry.path().filename().string()) ? 1 : 0;
    }
    return count;
}

}
