// Relative paths inside a release's program folder.
#include "appcore/updates/ReleasePath.h"

namespace Tamsel::ReleasePath {

bool IsPlain(std::string_view path)
{
    // An empty path is one empty part; a leading "/" makes an empty first part.
    while (true) {
        const std::size_t end = path.find('/');
        const std::string_view part = path.substr(0, end);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        path.remove_prefix(end + 1);
    }
}

}
