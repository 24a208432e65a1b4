// The command table at run time: the defaults with the user's chords laid over them, and the
// rules for changing a command's chords. No Qt.
#pragma once

#include "commands/ShortcutProfile.h"

#include <functional>
#include <string>
#include <vector>

namespace Tamsel {

struct ShortcutVerdict {
    bool Allowed = false;
    std::string Message;
};

// UI thread only. Every change writes the profile first and then applies it, so that the file and
// the table agree; Changed then announces it.
class CommandShortcuts {
public:
    // Applies the profile at once. The profile must outlive this object.
    CommandShortcuts(std::vector<AppCommand> defaults, ShortcutProfile& profile);

    const std::vector<AppCommand>& Current() const noexcept { return current_; }
    const std::vector<AppCommand>& Defaults() const noexcept { return defaults_; }
    ShortcutProfile& Profile() const noexcept { return profile_; }

    // Each command becomes a copy of its default with the chords the profile resolves.
    void Apply();

    static bool Editable(const AppCommand& command);
    static std::string FixedReason(const AppCommand& command);

    // No chords: the command's default Windows chords are checked. The ids to ignore are left out of
    // the conflict check. An id not in the table is a programming fault (std::out_of_range).
    ShortcutVerdict Validate(const std::string& id, const std::optional<CommandKeys>& chords,
        const std::vector<std::string>& ignore = {}) const;
    // The other commands now holding any of the chords, in table order, leaving out chords both
    // commands have by default.
    std::vector<AppCommand> Conflicts(const std::string& id, const CommandKeys& chords) const;
    ShortcutVerdict CanReplace(const std::string& id, const CommandKeys& chords) const;
    // Takes the chords from the commands holding them and gives them to this one, in one write.
    // InvalidDataError with the refusal's message.
    void Replace(const std::string& id, const CommandKeys& chords);
    // None returns the command to its defaults. InvalidDataError with the refusal's message.
    void Assign(const std::string& id, const std::optional<CommandKeys>& chords);

    // None while the profile is blocked.
    std::optional<Orvane::Core::Json> Snapshot() const;
    // True for anything but an object.
    bool SnapshotMatches(const std::optional<Orvane::Core::Json>& snapshot) const;
    // A snapshot that is not an object resets every command.
    void Restore(const std::optional<Orvane::Core::Json>& snapshot);

    // Raised after every change that was written.
    std::function<void()> Changed;

private:
    const AppCommand& Default(const std::string& id) const;
    void Announce();

    std::vector<AppCommand> defaults_;
    std::vector<AppCommand> current_;
    ShortcutProfile& profile_;
};

}
