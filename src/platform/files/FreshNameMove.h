// Moving a file to a name that must not be taken: the move never replaces what is already there.
#pragma once

#include <string>

namespace Orvane::Platform::FreshNameMove {

// Renames `source` to `target` unless an entry named `target` exists, in one atomic step, then
// flushes both folders. False (and nothing moved) when the name is taken; other failures throw IoError.
bool Move(const std::string& source, const std::string& target);

}
