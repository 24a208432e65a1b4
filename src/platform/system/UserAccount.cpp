// The account the program runs as.
#include "platform/system/UserAccount.h"

#include "platform/IoError.h"

#include <cerrno>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace Orvane::Platform::UserAccount {

// Looks up the effective user id and returns a copy of the name, because the entry points into the
// local buffer. A lookup that finds no entry without an error is reported as ENOENT.
std::string Name()
{
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    const int status = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
    if (found == nullptr || found->pw_name == nullptr) {
        throw IoError::FromErrno(status != 0 ? status : ENOENT, "account of the user", std::to_string(geteuid()));
    }
    return found->pw_name;
}

}
