// Turning Qt's key events into command keys: the logical key, the key at the physical place, and
// the modifiers.
#pragma once

#include "commands/Key.h"

#include <QtCore/qnamespace.h>

#include <array>
#include <cstdint>

class QKeyEvent;

namespace Tamsel {

// Indexed by the command key's value.
extern const std::array<Qt::Key, KeyCount> KeyQtRows;

namespace KeyEvents {

// QKeyEvent::key() through the table: the keypad flag picks the NumPad keys, Add, Subtract,
// Multiply, Divide and Decimal; shifted symbols fold back to their key ("+" and "=" to OemPlus,
// ")" to D0); a character Qt reports that the table does not hold gives None.
Key Logical(int qtKey, Qt::KeyboardModifiers modifiers);
// A character beyond the Latin letters (Cyrillic, Greek…): such a key has no logical key of its own
// and stands for the key at its place, as a layout's virtual keys do elsewhere.
bool NonLatin(int qtKey);
// The key at the event's place on a US keyboard: nativeScanCode() is the XKB keycode on xcb and
// Wayland. None where the table does not place it.
Key Physical(std::uint32_t nativeScanCode);
// Alt 1, Control 2, Shift 4, Meta (Super) 8; the keypad and AltGr bits are dropped.
std::int32_t Modifiers(Qt::KeyboardModifiers modifiers);

}

}
