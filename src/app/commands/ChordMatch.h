// Whether a pressed key chord is one of a command's chords. No Qt.
#pragma once

#include "commands/AppCommand.h"

namespace Tamsel::ChordMatch {

// The punctuation keys whose place, not their character, names the chord.
bool PhysicalPunctuation(Key key);

// A chord matches when its modifiers are exactly the given ones and its key is the physical key
// (for a Plain command, a letter or a physical punctuation key) or else the logical key.
bool Matches(const AppCommand& command, Key logical, Key physical, std::int32_t modifiers, bool mac);

}
