// The classes of files dropped on a window, told by their extension.
#pragma once

#include <string_view>

namespace Tamsel::FileDrops {

// ".png", ".jpg", ".jpeg", ".pdf" in any letter case.
bool Picture(std::string_view path);
// The old table formats ".xls" and ".ods" in any letter case.
bool OldTable(std::string_view path);

}
