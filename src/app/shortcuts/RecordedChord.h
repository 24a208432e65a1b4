// The chord a key press records in the shortcuts window, whatever the keyboard layout.
#pragma once

#include "commands/CommandKey.h"

#include <optional>

class QKeyEvent;

namespace Tamsel::RecordedChord {

// The key with the modifiers held. A letter key counts by its place (its XKB keycode), so Ctrl with
// the key that types "ы" records Ctrl+S; a character beyond the Latin letters stands for its place
// too. None for a modifier key alone, or a key the command keys do not name.
std::optional<CommandKey> Of(const QKeyEvent& event);

}
