// New identifiers for pages, placements and sources.
#pragma once

#include <string>

namespace Orvane::SheetComposition {

// A random version 4 GUID in the lower-case hyphenated form (8-4-4-4-12).
std::string FreshGuid();

}
