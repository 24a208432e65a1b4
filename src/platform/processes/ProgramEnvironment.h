// The argument and environment vectors a started program gets: exec's NULL-ended pointer arrays over
// texts the caller keeps alive.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Orvane::Platform {

// The current environment with the given variables in place of any of the same name.
std::vector<std::string> ChildEnvironment(const std::vector<std::pair<std::string, std::string>>& overrides);

// Pointers to the texts, then a null pointer; valid while the texts are neither changed nor moved.
std::vector<char*> NullEndedPointers(std::vector<std::string>& texts);

}
