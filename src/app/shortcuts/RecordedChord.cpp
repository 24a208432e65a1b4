// Chords recorded from key presses.
#include "shortcuts/RecordedChord.h"

#include "commands/KeyQtRows.h"
#include "commands/KeyRows.h"

#include <QKeyEvent>

namespace Tamsel::RecordedChord {
namespace {

// Turns a key press into a chord that stays the same across keyboard layouts. Of finds the key by
// its place and by its meaning, chooses between them, and drops modifier keys and unnamed keys.
bool RecordedModifierKey(Key key, int qtKey)
{
    switch (key) {
    case Key::LWin:
    case Key::RWin:
    case Key::LeftShift:
    case Key::RightShift:
    case Key::LeftCtrl:
    case Key::RightCtrl:
    case Key::LeftAlt:
    case Key::RightAlt: return true;
    default: break;
    }
    // Qt names Super "Meta" on some desktops; the table has no row for it.
    return qtKey == Qt::Key_Meta || qtKey == Qt::Key_Hyper_L || qtKey == Qt::Key_Hyper_R;
}

}

std::optional<CommandKey> Of(const QKeyEvent& event)
{
    const Key placed = KeyEvents::Physical(event.nativeScanCode());
    const Key logical = KeyEvents::NonLatin(event.key()) ? placed : KeyEvents::Logical(event.key(), event.modifiers());
    // Letters go by place, so the S key typing "ы" gives S; other Latin keys keep their meaning in
    // the layout.
    const Key key = KeyNames::IsLetter(placed) ? placed : logical;
    // Both keys are tested, since a modifier may show in just one.
    if (RecordedModifierKey(key, event.key()) || RecordedModifierKey(placed, event.key()) || key == Key::None) {
        return std::nullopt;
    }
    return CommandKey {key, KeyEvents::Modifiers(event.modifiers())};
}

}
