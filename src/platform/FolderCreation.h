// Making a folder that may already exist, as the storage layer does for folders it keeps beside files.
#pragma once

#include <string>

namespace Orvane::Platform::FolderCreation {

// Creates the folder (its parent must exist); an existing folder is no failure. Anything else
// already at the path, a link included, fails with IoError (EEXIST).
void CreateMissing(const std::string& path);

// Creates the folder and every missing folder above it, outermost first, each as CreateMissing does.
void CreateMissingChain(const std::string& path);

}
