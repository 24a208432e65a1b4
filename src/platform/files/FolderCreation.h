// Making a folder that may already exist, as the storage layer does for folders it keeps beside files,
// and a new folder closed to other users.
#pragma once

#include <string>

namespace Orvane::Platform::FolderCreation {

// Creates the folder (its parent must exist); an existing folder is no failure. Anything else
// already at the path, a link included, fails with IoError (EEXIST).
void CreateMissing(const std::string& path);

// Creates the folder and every missing folder above it, outermost first, each as CreateMissing does.
void CreateMissingChain(const std::string& path);

// Creates a new folder open to its owner alone (0700) whatever the umask; anything already at the
// path, a link included, fails with IoError (EEXIST).
void CreateOwnerOnly(const std::string& path);

// Creates a folder of a new unique name, the prefix and six random characters, inside `parent`,
// open to its owner alone (mkdtemp: 0700, never an existing entry); returns its path.
std::string CreateUniqueOwnerOnly(const std::string& parent, const std::string& prefix);

}
