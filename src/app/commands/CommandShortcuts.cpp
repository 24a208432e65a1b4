// Applying the user's chords and the rules for changing them.
#include "commands/CommandShortcuts.h"

#include "commands/CommandTable.h"
#include "core/services/TamselError.h"
#include "localization/UiLanguage.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <stdexcept>

namespace Tamsel {
namespace {

bool Holds(const CommandKeys& chords, const CommandKey& chord)
{
    return std::find(chords.begin(), chords.end(), chord) != chords.end();
}

bool Shaped(const CommandKey& chord)
{
    // Modifier keys alone and the keys that move through, confirm or cancel dialogs cannot be the
    // key of a user's chord.
    switch (chord.Key) {
    case Key::None:
    case Key::Tab:
    case Key::Return:
    case Key::Escape:
    case Key::LWin:
    case Key::RWin:
    case Key::LeftShift:
    case Key::RightShift:
    case Key::LeftCtrl:
    case Key::RightCtrl:
    case Key::LeftAlt:
    case Key::RightAlt: return false;
    default: break;
    }
    // The first test turns away unknown bits such as 16; the second allows two modifiers at most,
    // so Ctrl+Alt+Shift, 2 | 1 | 4 = 7 with three bits set, is refused.
    return (chord.Modifiers & ~KeyModifiers::All) == 0 && std::popcount(static_cast<unsigned>(chord.Modifiers)) <= 2;
}

bool Ignored(const std::vector<std::string>& ignore, const std::string& id)
{
    return std::find(ignore.begin(), ignore.end(), id) != ignore.end();
}

}

// Members are initialised in the order of their declaration, so defaults_ is filled before
// current_ copies it; declaring them the other way round would copy an unfilled vector.
CommandShortcuts::CommandShortcuts(std::vector<AppCommand> defaults, ShortcutProfile& profile)
    : defaults_(std::move(defaults)), current_(defaults_), profile_(profile)
{
    Apply();
}

// Starts from the defaults each time, so a chord dropped from the profile does not linger. The
// list is built aside, and a throw in Resolve leaves current_ as it was. Pointers into Current()
// taken earlier are no longer valid afterwards.
void CommandShortcuts::Apply()
{
    std::vector<AppCommand> applied;
    applied.reserve(defaults_.size());
    for (const AppCommand& defaults : defaults_) {
        AppCommand command = defaults;
        command.Mac = profile_.Resolve(defaults, true);
        command.Win = profile_.Resolve(defaults, false);
        applied.push_back(std::move(command));
    }
    current_ = std::move(applied);
}

bool CommandShortcuts::Editable(const AppCommand& command)
{
    static const std::vector<std::string> fixed = {"pan", "tab", "backtab", "accept", "cancel", "minimize",
        "fullscreen", "quit"};
    // Commands without a metadata row get no ReferenceID from CommandTable and so cannot be
    // changed either.
    return !command.ReferenceID.empty() && !Ignored(fixed, command.Id);
}

// No full stop at the end: the callers here put the text into a sentence and add one.
std::string CommandShortcuts::FixedReason(const AppCommand& command)
{
    if (command.Id == "minimize" || command.Id == "fullscreen" || command.Id == "quit") {
        return "Системная команда окна";
    }
    return "Системная навигация полей и жесты холста";
}

const AppCommand& CommandShortcuts::Default(const std::string& id) const
{
    const AppCommand* command = CommandTable::Find(defaults_, id);
    if (command == nullptr) {
        throw std::out_of_range("no command " + id);
    }
    return *command;
}

ShortcutVerdict CommandShortcuts::Validate(const std::string& id, const std::optional<CommandKeys>& chords,
    const std::vector<std::string>& ignore) const
{
    const AppCommand& defaults = Default(id);
    if (!Editable(defaults)) {
        return {false, FixedReason(defaults) + "."};
    }
    if (profile_.Blocked()) {
        // LoadFailure has to hold a text whenever Blocked is true, since it is read without a
        // test.
        return {false, *profile_.LoadFailure()};
    }
    // An empty list passes with nothing to check, which is how a command can be left without
    // chords. Defaults are checked too, because another command may have taken them since.
    const CommandKeys& checked = chords ? *chords : *defaults.Win;
    for (const CommandKey& chord : checked) {
        if (!Shaped(chord)) {
            return {false, "Выберите сочетание из двух или трёх клавиш либо клавишу инструмента."};
        }
        // Shift is left out: Shift+H alone would be typing, so it is open to Plain commands only.
        const bool commandModifier =
            (chord.Modifiers & (KeyModifiers::Alt | KeyModifiers::Control | KeyModifiers::Meta)) != 0;
        if (!commandModifier && !defaults.Plain) {
            return {false, "Для этой команды добавьте Ctrl, Alt или Super."};
        }
        for (const AppCommand& other : current_) {
            if (other.Id == id || Ignored(ignore, other.Id) || !Holds(*other.Win, chord)) {
                continue;
            }
            const AppCommand* otherDefaults = CommandTable::Find(defaults_, other.Id);
            // In the default table a bare H belongs to both "align7" and "grid.lock", so giving it
            // back to "align7" is no conflict. Giving it to "select", whose default is V, is one.
            const bool shared = Holds(*defaults.Win, chord) && otherDefaults != nullptr && Holds(*otherDefaults->Win, chord);
            if (!shared) {
                return {false, "Сочетание уже назначено: " + UiLanguage::Text(other.Title) + ". Снимите назначение"};
            }
        }
    }
    return {true, ""};
}

std::vector<AppCommand> CommandShortcuts::Conflicts(const std::string& id, const CommandKeys& chords) const
{
    const AppCommand& defaults = Default(id);
    std::vector<AppCommand> conflicts;
    for (const AppCommand& other : current_) {
        if (other.Id == id) {
            continue;
        }
        const AppCommand* otherDefaults = CommandTable::Find(defaults_, other.Id);
        const bool conflicting = std::any_of(chords.begin(), chords.end(), [&](const CommandKey& chord) {
            const bool shared = Holds(*defaults.Win, chord) && otherDefaults != nullptr && Holds(*otherDefaults->Win, chord);
            return Holds(*other.Win, chord) && !shared;
        });
        if (conflicting) {
            conflicts.push_back(other);
        }
    }
    return conflicts;
}

ShortcutVerdict CommandShortcuts::CanReplace(const std::string& id, const CommandKeys& chords) const
{
    const auto conflicts = Conflicts(id, chords);
    std::vector<std::string> ignore;
    // Their chords will be taken away, so each holder has to be editable; Validate then skips them
    // and still checks the chords' shape and the other rules.
    for (const AppCommand& conflict : conflicts) {
        if (!Editable(conflict)) {
            return {false, "Уже занято командой «" + UiLanguage::Text(conflict.Title) + "». " + FixedReason(conflict) + "."};
        }
        ignore.push_back(conflict.Id);
    }
    return Validate(id, chords, ignore);
}

void CommandShortcuts::Replace(const std::string& id, const CommandKeys& chords)
{
    if (const auto verdict = CanReplace(id, chords); !verdict.Allowed) {
        throw InvalidDataError(verdict.Message);
    }
    std::vector<ShortcutChange> changes;
    for (const AppCommand& conflict : Conflicts(id, chords)) {
        // "redo" with Ctrl+Shift+Z and Ctrl+Y keeps Ctrl+Shift+Z when Ctrl+Y is taken; a command
        // losing its last chord is saved with an empty list.
        CommandKeys remaining;
        std::copy_if(conflict.Win->begin(), conflict.Win->end(), std::back_inserter(remaining),
            [&chords](const CommandKey& chord) { return !Holds(chords, chord); });
        changes.emplace_back(conflict.Id, std::move(remaining));
    }
    changes.emplace_back(id, chords);
    // A throw here skips Announce, so current_ keeps the old chords.
    profile_.SaveAll(changes);
    Announce();
}

void CommandShortcuts::Assign(const std::string& id, const std::optional<CommandKeys>& chords)
{
    if (const auto verdict = Validate(id, chords); !verdict.Allowed) {
        throw InvalidDataError(verdict.Message);
    }
    profile_.Save(id, chords);
    Announce();
}

std::optional<Orvane::Core::Json> CommandShortcuts::Snapshot() const
{
    return profile_.Blocked() ? std::nullopt : std::optional(profile_.Snapshot());
}

bool CommandShortcuts::SnapshotMatches(const std::optional<Orvane::Core::Json>& snapshot) const
{
    return !snapshot || !snapshot->is_object() || profile_.Matches(*snapshot);
}

void CommandShortcuts::Restore(const std::optional<Orvane::Core::Json>& snapshot)
{
    profile_.Restore(snapshot && snapshot->is_object() ? snapshot : std::nullopt);
    Announce();
}

void CommandShortcuts::Announce()
{
    // Applied before the callback, so a handler that reads Current() sees the new chords. Changed
    // may be unset.
    Apply();
    if (Changed) {
        Changed();
    }
}

}
