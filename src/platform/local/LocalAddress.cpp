// Addresses of Unix domain sockets inside a folder, whatever the length of the folder's path.
#include "platform/local/LocalAddress.h"

#include "platform/IoError.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>

namespace Orvane::Platform::LocalAddress {

FileDescriptor OpenFolder(const std::string& folder)
{
    // O_PATH gives a handle that only locates the folder, and O_NOFOLLOW refuses a link as the
    // last component.
    const int fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        throw IoError::FromErrno(errno, "open folder", folder);
    }
    return FileDescriptor(fd, folder);
}

sockaddr_un Inside(const FileDescriptor& folder, const std::string& name)
{
    // Going through the descriptor keeps the path short, but the address works only in this
    // process and while the folder stays open.
    const std::string path = "/proc/self/fd/" + std::to_string(folder.Get()) + "/" + name;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Equal length fails too, as the terminating zero needs a byte.
    if (path.size() >= sizeof address.sun_path) {
        throw IoError::FromErrno(ENAMETOOLONG, "socket address", folder.Path() + "/" + name);
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

}
