// A relationship target of the workbook part as the path of a part inside the archive.
#pragma once

#include <string>
#include <string_view>

namespace Tamsel::Xlsx {

// A target from the package root ("/xl/...") or relative to the workbook's folder ("worksheets/..."),
// its "." and empty segments dropped and ".." applied. Fails with InvalidDataError when the target
// holds ":" or "\", climbs above the root, or leaves "xl/".
std::string ResolvePartPath(std::string_view target);

}
