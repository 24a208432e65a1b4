// A page's format without its content.
#pragma once

#include "core/json/JsonFwd.h"

namespace Orvane::SheetComposition {

// A deep copy of the page with "placements" emptied and "blockedIndices" emptied, every key in
// its place (format, landscape and cut-border option kept).
Core::Json BlankPage(const Core::Json& page);

}
