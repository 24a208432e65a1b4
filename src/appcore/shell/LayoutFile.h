// editor-layout.json in the profile folder: read once as the main window is built, written in full
// after every change the user makes to the arrangement.
#pragma once

#include "appcore/shell/EditorLayout.h"
#include "documents/values/PrivateValueFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

struct LayoutLoadFailure {
    // LayoutFile::LoadFailedText, shown once in the status line.
    std::string message;
    // The store's load error, for the fault log.
    std::string reason;
};

struct LoadedLayout {
    EditorLayout values;
    // None after a clean load, a missing file included.
    std::optional<LayoutLoadFailure> failure;
};

// UI thread only; one per main window.
class LayoutFile {
public:
    static constexpr std::int32_t ByteLimit = 8192;
    static constexpr std::string_view LoadFailedText
        = "Не удалось загрузить расположение панелей. Используется стандартное";
    static constexpr std::string_view NotLoadedText = "Расположение панелей ещё не загружено";

    // runtime/profile/editor-layout.json under the private root.
    static std::string DefaultPath();

    explicit LayoutFile(std::string path);

    // Opens the file and reads it over the defaults. A file that fails to load is set aside beside
    // itself, byte for byte, and the defaults go on into a fresh file; only when it cannot be set
    // aside does every save of this run fail, so that the user's bytes are never written over. A
    // sound file whose previous generation alone could not be read is read once that is set aside,
    // and is no failure.
    LoadedLayout Load();

    // Writes the layout over the last document read or written, making the profile folder when it
    // is missing, and returns the store's warning when the backup of the previous generation could
    // not be updated. InvalidDataError LoadFailedText while the file is blocked,
    // InvalidOperationError NotLoadedText before Load; the value file's refusals (too large,
    // another copy) pass through and leave the last document as it was.
    std::optional<std::string> Save(const EditorLayout& layout);

    bool Writable() const noexcept { return writable_; }

private:
    std::string path_;
    std::optional<PrivateValueFile> file_;
    bool writable_ = true;
};

}
