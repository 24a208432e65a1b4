// Addresses of Unix domain sockets inside a folder, whatever the length of the folder's path.
#pragma once

#include "platform/files/FileDescriptor.h"

#include <string>

#include <sys/un.h>

namespace Orvane::Platform::LocalAddress {

// The folder opened as a handle for naming entries inside it (never through a final link).
FileDescriptor OpenFolder(const std::string& folder);

// The address of `name` inside the opened folder. A socket path is limited to sizeof sun_path
// (108 bytes), which deep folders exceed, so the address goes through the kernel's link to the
// open handle, "/proc/self/fd/<handle>/<name>"; that also keeps to the folder that was opened
// even when its path is later made to name another one. IoError ENAMETOOLONG for a too long name.
sockaddr_un Inside(const FileDescriptor& folder, const std::string& name);

}
