// The per-user private folder for the files that live only while the program runs (the lock and
// the socket of the running copy): only this user may reach what is inside.
#pragma once

#include <string>

namespace Orvane::Platform::RuntimeFolder {

// $XDG_RUNTIME_DIR when it is set to an absolute path (the XDG rule), otherwise `fallback`.
std::string Choose(const std::string& fallback);

// Creates the folder with mode 0700 when it is missing (the folders above it as needed), then
// refuses it with IoError unless it is a folder itself (ELOOP for a link, ENOTDIR for anything
// else), owned by the effective user (EPERM) and closed to group and others (EACCES).
void Prepare(const std::string& folder);

}
