// The per-user and per-installation folders the program's files are found in.
#include "platform/system/KnownFolders.h"

#include "platform/IoError.h"
#include "platform/files/PathText.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace Orvane::Platform::KnownFolders {

namespace {

// Finds folders by asking the environment first and then falling back: the data and configuration
// folders to paths under the home folder, the home folder to the password database, the temporary
// folder to a fixed path. An environment value counts only when it is an absolute path. The
// program's own path comes from the kernel instead.
std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && PathText::IsAbsolute(home)) {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    const int status = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
    // A user without an entry leaves the status at 0 and only the pointer null, so the pointer
    // decides and ENOENT stands in for the missing error number.
    if (found == nullptr || !PathText::IsAbsolute(found->pw_dir)) {
        throw IoError::FromErrno(status != 0 ? status : ENOENT, "home folder of the user", "~");
    }
    return found->pw_dir;
}

}

std::string ApplicationData()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && PathText::IsAbsolute(data)) {
        return data;
    }
    return PathText::Join(PathText::Join(HomeFolder(), ".local"), "share");
}

std::string Configuration()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && PathText::IsAbsolute(config)) {
        return config;
    }
    return PathText::Join(HomeFolder(), ".config");
}

std::string Temporary()
{
    if (const char* temporary = std::getenv("TMPDIR"); temporary != nullptr && PathText::IsAbsolute(temporary)) {
        return temporary;
    }
    return "/tmp";
}

std::string ProgramFile()
{
    // Read once and kept; when the read throws, nothing is kept and the next call tries again.
    static const std::string file = [] {
        std::vector<char> buffer(4096);
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        // readlink cuts a long path silently and adds no terminator, so a full buffer may hold a
        // shortened path: 4095 bytes are accepted, 4096 are refused.
        if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
            throw IoError::FromErrno(length < 0 ? errno : ENAMETOOLONG, "readlink", "/proc/self/exe");
        }
        return std::string(buffer.data(), static_cast<std::size_t>(length));
    }();
    return file;
}

std::string Program()
{
    return PathText::Parent(ProgramFile());
}

}
