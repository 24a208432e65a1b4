// The account the program runs as.
#pragma once

#include <string>

namespace Orvane::Platform::UserAccount {

// The account name of the effective user (from the password database), without any domain.
// Fails with IoError when the database has no entry for the user.
std::string Name();

}
