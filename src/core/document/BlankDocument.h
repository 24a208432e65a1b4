// A new empty label document of a given size, made from the templates of the schema policy.
#pragma once

#include "core/json/JsonFwd.h"

#include <chrono>

namespace Orvane::Core {

// The label named by its size ("58 × 40 мм", numbers in the current culture's shortest form),
// title "Без названия", a new id, no elements, created and modified at `now` (UTC, whole seconds).
// The editor's new documents and any export that builds a document of its own start here.
// Fails as ValueRules::Policy fails before a policy is installed.
Json BlankDocument(double widthMM, double heightMM, std::chrono::system_clock::time_point now);

}
