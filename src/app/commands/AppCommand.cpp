// The display text of a command's first chord.
#include "commands/AppCommand.h"

#include "commands/KeyRows.h"

namespace Tamsel {
namespace {

// Back and Delete share one name here; keys without a case of their own take the general name from
// KeyNames.
std::string MacKeyName(Key key)
{
    switch (key) {
    case Key::Back:
    case Key::Delete: return "Delete";
    case Key::Return: return "Return";
    case Key::Escape: return "Esc";
    case Key::Left: return "←";
    case Key::Up: return "↑";
    case Key::Right: return "→";
    case Key::Down: return "↓";
    case Key::D0: return "0";
    case Key::D1: return "1";
    case Key::D2: return "2";
    case Key::Add:
    case Key::OemPlus: return "+";
    case Key::Subtract:
    case Key::OemMinus: return "-";
    case Key::OemSemicolon: return ";";
    case Key::OemComma: return ",";
    case Key::OemOpenBrackets: return "[";
    case Key::OemCloseBrackets: return "]";
    case Key::OemQuotes: return "'";
    default: return std::string(KeyNames::Name(key));
    }
}

// Takes the whole chord, not just the key, because the plus key reads differently with Shift.
std::string WinKeyName(const CommandKey& chord)
{
    switch (chord.Key) {
    case Key::Left: return "←";
    case Key::Right: return "→";
    case Key::D0: return "0";
    case Key::D1: return "1";
    case Key::D2: return "2";
    case Key::OemSemicolon: return ";";
    // Control and Shift with this key give "Ctrl+Shift+=", Control alone gives "Ctrl++".
    case Key::OemPlus: return (chord.Modifiers & KeyModifiers::Shift) != 0 ? "=" : "+";
    // A real minus sign, unlike the plain hyphen in MacKeyName.
    case Key::OemMinus: return "\u2212";
    case Key::OemOpenBrackets: return "[";
    case Key::OemCloseBrackets: return "]";
    case Key::OemQuotes: return "'";
    default: return std::string(KeyNames::Name(chord.Key));
    }
}

}

namespace ChordDisplay {

// The modifiers come in a fixed order, whatever the chord: Control, Meta and D1 give
// "Ctrl+Super+1".
std::string Win(const CommandKey& chord)
{
    std::string text;
    if ((chord.Modifiers & KeyModifiers::Control) != 0) {
        text += "Ctrl+";
    }
    if ((chord.Modifiers & KeyModifiers::Meta) != 0) {
        text += "Super+";
    }
    if ((chord.Modifiers & KeyModifiers::Alt) != 0) {
        text += "Alt+";
    }
    if ((chord.Modifiers & KeyModifiers::Shift) != 0) {
        text += "Shift+";
    }
    return text + WinKeyName(chord);
}

// The fixed forms must be tried first, since the general form below would also accept these chords
// and write them differently.
std::string Mac(const CommandKey& chord, const std::string& referenceId)
{
    // The general form would give "Shift + ⌘ + +"; this one leaves Shift out, and only for this
    // reference id.
    if (referenceId == "zoomIn" && chord.Key == Key::OemPlus
        && chord.Modifiers == (KeyModifiers::Shift | KeyModifiers::Meta)) {
        return "⌘ + +";
    }
    // Written without the spaced plus: the general form would give "⌘ + 2".
    if (chord.Modifiers == KeyModifiers::Meta && chord.Key == Key::D2) {
        return "⌘2";
    }
    if (chord.Modifiers == KeyModifiers::Meta && chord.Key == Key::OemComma) {
        return "⌘,";
    }
    std::string text;
    // Each part brings its own separator, so the key name can follow directly: Shift, Meta and D0
    // give "Shift + ⌘ + 0".
    const auto part = [&text](const char* name) { text += name; text += " + "; };
    if ((chord.Modifiers & KeyModifiers::Shift) != 0) {
        part("Shift");
    }
    if ((chord.Modifiers & KeyModifiers::Alt) != 0) {
        part("Opt");
    }
    if ((chord.Modifiers & KeyModifiers::Control) != 0) {
        part("Ctrl");
    }
    if ((chord.Modifiers & KeyModifiers::Meta) != 0) {
        part("⌘");
    }
    return text + MacKeyName(chord.Key);
}

}

std::string AppCommand::Display(bool mac) const
{
    const CommandKeys& chords = Chords(mac);
    // Must come before front(), which is undefined on an empty list.
    if (chords.empty()) {
        return "";
    }
    return mac ? ChordDisplay::Mac(chords.front(), ReferenceID) : ChordDisplay::Win(chords.front());
}

// Makes a new list on every call, so two records built from the same chords in separate calls
// compare unequal.
std::shared_ptr<const CommandKeys> AppCommand::Keys(CommandKeys keys)
{
    return std::make_shared<const CommandKeys>(std::move(keys));
}

// One list for all records without chords, so that their defaults compare equal by identity.
std::shared_ptr<const CommandKeys> AppCommand::Empty()
{
    static const auto empty = std::make_shared<const CommandKeys>();
    return empty;
}

}
