// Short names for the chord modifiers in the command tests' tables of chords.
#pragma once

#include "commands/CommandKey.h"

namespace Tamsel::ChordModifiers {

inline constexpr auto Alt = KeyModifiers::Alt;
inline constexpr auto Ctrl = KeyModifiers::Control;
inline constexpr auto Shift = KeyModifiers::Shift;
inline constexpr auto Meta = KeyModifiers::Meta;

}
