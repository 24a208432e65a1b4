// What the property inspector edits on each element kind, and how element flags are read.
#pragma once

#include "core/json/JsonFwd.h"

#include <span>
#include <string_view>

namespace Orvane::Core {

class AuthoringValues {
public:
    // The keys the inspector edits for the kind, in display order; empty for an unknown kind.
    static std::span<const std::string_view> Fields(std::string_view kind);

    // A present, non-null value as a boolean (the JSON library's type error otherwise); an absent
    // or null key gives `fallback`, except "fillEnabled", which then follows the fill's opacity.
    static bool Flag(const Json& element, std::string_view key, bool fallback);

    // False for locked and hidden elements and for the label fill.
    static bool Editable(const Json& element);
};

}
