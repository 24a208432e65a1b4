// The names and US keyboard places of the command keys, and looking them up. No Qt.
#pragma once

#include "commands/Key.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Tamsel {

struct KeyRow {
    // The one name written and read for the value.
    std::string_view Name;
    // The XKB keycode of the key's place on a US keyboard; 0 for a key without one.
    std::uint32_t Keycode;
};

// Indexed by the key's value.
extern const std::array<KeyRow, KeyCount> KeyRows;

namespace KeyNames {

std::string_view Name(Key key);
// The key whose name is exactly the text (case-sensitive); none for any other spelling, numbers included.
std::optional<Key> Parse(std::string_view name);
// The key at that place of a US keyboard; none for a keycode the table does not place.
std::optional<Key> AtKeycode(std::uint32_t keycode);
bool IsLetter(Key key);

}

}
