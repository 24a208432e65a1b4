// The caps a chord is shown with, and the chord a key press records on any keyboard layout.
#include "shortcuts/RecordedChord.h"
#include "shortcuts/ShortcutKeyCaps.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace Tamsel {
namespace {

// Checks the two directions of a shortcut from tables of cases: a chord turned into the caps shown
// for it, and a key press turned into the chord to record. The caps table joins each result with a
// plus and compares the text, then tries an absent chord and an empty command. The recording table
// builds key events by hand, so no keyboard or window is needed.
TEST(ShortcutKeyCaps, ModifiersInOrderThenTheKeysSign)
{
    // Flags carry no order, so the caps follow a fixed one: Shift | Control still reads
    // "Ctrl+Shift". The main and the keypad minus share one sign, and the plus key joined by a
    // plus gives "Ctrl++".
    const std::vector<std::pair<CommandKey, std::string>> cases = {
        {{Key::S, KeyModifiers::Shift | KeyModifiers::Control}, "Ctrl+Shift+S"},
        {{Key::L, KeyModifiers::Meta | KeyModifiers::Alt}, "Super+Alt+L"},
        {{Key::Up, KeyModifiers::None}, "↑"},
        {{Key::Left, KeyModifiers::Shift}, "Shift+←"},
        {{Key::OemMinus, KeyModifiers::Control}, "Ctrl+−"},
        {{Key::Subtract, KeyModifiers::Control}, "Ctrl+−"},
        {{Key::OemPlus, KeyModifiers::Control}, "Ctrl++"},
        {{Key::OemComma, KeyModifiers::Control}, "Ctrl+,"},
        {{Key::OemQuotes, KeyModifiers::Control}, "Ctrl+'"},
        {{Key::D5, KeyModifiers::Alt}, "Alt+5"},
        {{Key::NumPad0, KeyModifiers::Control}, "Ctrl+0"},
        {{Key::Back, KeyModifiers::None}, "Backspace"},
        {{Key::Return, KeyModifiers::Control}, "Ctrl+Enter"},
        {{Key::Escape, KeyModifiers::None}, "Esc"},
        {{Key::F11, KeyModifiers::None}, "F11"},
        {{Key::PageUp, KeyModifiers::Control}, "Ctrl+PageUp"},
    };
    for (const auto& [chord, caps] : cases) {
        EXPECT_EQ(ShortcutKeyCaps::Joined(ShortcutKeyCaps::Caps(chord), "+"), caps);
    }
    EXPECT_TRUE(ShortcutKeyCaps::Caps(std::nullopt).empty());
    AppCommand none;
    EXPECT_TRUE(ShortcutKeyCaps::CommandCaps(none).empty());
}

// A letter is recorded by the place of its key, so a shortcut stays on the same key in any layout.
// A modifier pressed alone gives no chord.
TEST(RecordedChord, LettersByTheirPlaceAndModifierKeysAlone)
{
    struct Case {
        int QtKey;
        Qt::KeyboardModifiers Modifiers;
        quint32 Keycode;
        QString Text;
        std::optional<CommandKey> Chord;
    };
    // Shift+1 arrives from Qt as an exclamation mark, yet with keycode 10 it is recorded as the
    // digit key D1 with Shift kept among the modifiers.
    const std::vector<Case> cases = {
        // The Russian layout's "ы" sits where S is; "Х" where [ is.
        {0x42B, Qt::ControlModifier, 39, QStringLiteral("ы"), CommandKey {Key::S, KeyModifiers::Control}},
        {0x425, Qt::ControlModifier, 34, QStringLiteral("х"), CommandKey {Key::OemOpenBrackets, KeyModifiers::Control}},
        // A German layout's Z is on the US Y place: the place wins for letters.
        {Qt::Key_Z, Qt::ControlModifier, 29, QStringLiteral("z"), CommandKey {Key::Y, KeyModifiers::Control}},
        // Without a place (no keycode) the key Qt reports.
        {Qt::Key_K, Qt::AltModifier, 0, QStringLiteral("k"), CommandKey {Key::K, KeyModifiers::Alt}},
        {Qt::Key_Exclam, Qt::ShiftModifier | Qt::ControlModifier, 10, QStringLiteral("!"),
            CommandKey {Key::D1, KeyModifiers::Control | KeyModifiers::Shift}},
        {Qt::Key_F4, Qt::AltModifier, 70, QString(), CommandKey {Key::F4, KeyModifiers::Alt}},
        {Qt::Key_Shift, Qt::ShiftModifier, 50, QString(), std::nullopt},
        {Qt::Key_Control, Qt::ControlModifier, 37, QString(), std::nullopt},
        {Qt::Key_Alt, Qt::AltModifier, 64, QString(), std::nullopt},
        {Qt::Key_Super_L, Qt::MetaModifier, 133, QString(), std::nullopt},
        {Qt::Key_Meta, Qt::MetaModifier, 0, QString(), std::nullopt},
        {Qt::Key_AltGr, Qt::NoModifier, 108, QString(), std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Keycode);
        // The keycode goes in as the native scan code; the native virtual key and native modifiers
        // stay 0, so no case depends on them.
        const QKeyEvent event(QEvent::KeyPress, row.QtKey, row.Modifiers, row.Keycode, 0, 0, row.Text);
        EXPECT_EQ(RecordedChord::Of(event), row.Chord);
    }
}

}
}
