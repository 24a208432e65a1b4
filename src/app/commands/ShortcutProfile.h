// The user's key chord overrides in "shortcuts.json": reading, checking and writing them. No Qt.
#pragma once

#include "commands/AppCommand.h"
#include "core/json/Json.h"
#include "documents/values/PrivateValueFile.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Tamsel {

// A change of one command's Windows chords; none removes the override.
using ShortcutChange = std::pair<std::string, std::optional<CommandKeys>>;

// UI thread only; one per process. The "win" section is this platform's; "mac" is read and kept.
class ShortcutProfile {
public:
    static constexpr std::int32_t ByteLimit = 65536;
    static constexpr std::size_t MaxIds = 512;
    static constexpr std::size_t MaxChords = 8;
    static constexpr const char* LoadFailureText =
        "Не удалось загрузить сочетания клавиш. Действуют стандартные сочетания. Откройте «Сочетания клавиш», "
        "чтобы проверить настройки.";

    // A file that cannot be loaded blocks the profile for this run (defaults apply, nothing is
    // saved) and is set aside beside itself, so that the next start edits shortcuts again with the
    // user's bytes kept.
    explicit ShortcutProfile(const std::string& path);

    // InvalidDataError for anything but {"version": 1, "mac": {...}, "win": {...}} with decodable lists.
    static void ValidateProfile(const Orvane::Core::Json& profile);
    // A list of at most 8 chords {"key": exact key name, "modifiers": 0..15}; InvalidDataError otherwise.
    static CommandKeys Decode(const Orvane::Core::Json& node);
    static Orvane::Core::Json Encode(const CommandKeys& chords);
    static std::string Platform() { return "win"; }

    bool Blocked() const noexcept { return loadFailure_.has_value(); }
    const std::optional<std::string>& LoadFailure() const noexcept { return loadFailure_; }
    const Orvane::Core::Json& Document() const noexcept { return document_; }

    bool Customized(const std::string& id) const;
    bool AnyCustomized() const;
    // The override of the platform's section, else the default command's chords.
    std::shared_ptr<const CommandKeys> Resolve(const AppCommand& defaults, bool mac) const;

    // Writes the changes to "win" in one write; InvalidDataError while blocked. A failed write
    // leaves the document as it was.
    void SaveAll(const std::vector<ShortcutChange>& changes);
    void Save(const std::string& id, const std::optional<CommandKeys>& chords);

    Orvane::Core::Json Snapshot() const;
    bool Matches(const Orvane::Core::Json& snapshot) const;
    // None resets every override.
    void Restore(const std::optional<Orvane::Core::Json>& snapshot);

private:
    void SetAside() const;
    void Write(Orvane::Core::Json document);

    std::string path_;
    std::optional<PrivateValueFile> file_;
    Orvane::Core::Json document_;
    std::optional<std::string> loadFailure_;
};

}
