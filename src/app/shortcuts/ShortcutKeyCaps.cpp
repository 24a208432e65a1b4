// Key caps of chords.
#include "shortcuts/ShortcutKeyCaps.h"

#include "commands/KeyRows.h"

namespace Tamsel::ShortcutKeyCaps {
namespace {

// Turns chords into the short texts shown for them, working from the key enum to cap strings and
// then to one joined string. Caps puts the modifiers in a fixed order and ends with the key's own
// cap, CommandCaps feeds it a command's first chord, and Joined glues the result with any
// separator. A missing chord gives an empty list, which Joined turns into an empty string.
std::string KeyCapOf(Key key)
{
    // The subtraction needs the ten digit keys to be consecutive in the enum: D7 lies seven past
    // D0 and gives "7".
    if (key >= Key::D0 && key <= Key::D9) {
        return std::to_string(static_cast<int>(key) - static_cast<int>(Key::D0));
    }
    if (key >= Key::NumPad0 && key <= Key::NumPad9) {
        return std::to_string(static_cast<int>(key) - static_cast<int>(Key::NumPad0));
    }
    switch (key) {
    case Key::Back: return "Backspace";
    case Key::Return: return "Enter";
    case Key::Escape: return "Esc";
    case Key::Left: return "←";
    case Key::Up: return "↑";
    case Key::Right: return "→";
    case Key::Down: return "↓";
    case Key::Add:
    case Key::OemPlus: return "+";
    case Key::Subtract:
    case Key::OemMinus: return "−";
    case Key::OemSemicolon: return ";";
    case Key::OemComma: return ",";
    case Key::OemPeriod: return ".";
    case Key::OemQuotes: return "'";
    default: return std::string(KeyNames::Name(key));
    }
}

}

std::vector<std::string> Caps(const std::optional<CommandKey>& chord)
{
    if (!chord) {
        return {};
    }
    std::vector<std::string> caps;
    if ((chord->Modifiers & KeyModifiers::Control) != 0) {
        caps.emplace_back("Ctrl");
    }
    // Linux desktops call the Windows key Super.
    if ((chord->Modifiers & KeyModifiers::Meta) != 0) {
        caps.emplace_back("Super");
    }
    if ((chord->Modifiers & KeyModifiers::Alt) != 0) {
        caps.emplace_back("Alt");
    }
    if ((chord->Modifiers & KeyModifiers::Shift) != 0) {
        caps.emplace_back("Shift");
    }
    caps.push_back(KeyCapOf(chord->Key));
    return caps;
}

std::vector<std::string> CommandCaps(const AppCommand& command)
{
    const CommandKeys& chords = command.Chords(false);
    return chords.empty() ? std::vector<std::string>() : Caps(chords.front());
}

std::string Joined(const std::vector<std::string>& caps, const std::string& separator)
{
    std::string joined;
    for (const std::string& cap : caps) {
        // The separator waits until something is written: "Ctrl" and "S" with "+" give "Ctrl+S",
        // and a single cap gets none.
        if (!joined.empty()) {
            joined += separator;
        }
        joined += cap;
    }
    return joined;
}

}
