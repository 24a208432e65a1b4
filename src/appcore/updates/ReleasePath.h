// Relative paths inside a release's program folder, as its archive and its identity file name them.
#pragma once

#include <string_view>

namespace Tamsel::ReleasePath {

// Parts separated by "/", none empty, "." or "..", and nothing before the first: a path that stays
// inside the folder it is joined to, whatever the folder holds (when it holds no links).
bool IsPlain(std::string_view path);

}
