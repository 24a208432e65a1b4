// A label document copied to open as another label: a new document id and element ids, groups of
// its own, its data bindings pointed at the copied elements and " копия" after its title.
#pragma once

#include "core/json/JsonFwd.h"

namespace Tamsel {

Orvane::Core::Json DocumentDuplicate(const Orvane::Core::Json& document);

}
