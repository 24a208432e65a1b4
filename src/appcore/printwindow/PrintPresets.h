// runtime/profile/print-presets.json: the print window's named sets of settings and the last
// settings of a label print, changed only under the presets lock.
#pragma once

#include "appcore/printwindow/PrintWindowJob.h"
#include "core/json/Json.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace Tamsel {

namespace PrintPresets {

// A file this large or larger is not read.
inline constexpr std::int64_t ReadLimit = 262'144;
// One byte less than ReadLimit, so that every file written reads back.
inline constexpr std::int32_t WriteLimit = 262'143;
inline constexpr const char* Unreadable = "Не удалось прочитать наборы настроек печати.";
inline constexpr const char* Busy = "Настройки печати заняты.";

// Paths::At("runtime/profile/print-presets.json").
std::string FilePath();

// {"version": 1, "presets": {}}.
Orvane::Core::Json NewRoot();

}

// The file's root when it is an object whose "presets" is an object, as read (other members kept);
// a missing file gives NewRoot. A bad file (too large, another root or "presets") or any failure
// of reading it: without `strict` NewRoot, the file left as it is; with `strict` InvalidDataError
// Unreadable for a bad file, while read, access and JSON failures pass to the caller.
Orvane::Core::Json ReadPrintPresets(bool strict, const std::string& path = PrintPresets::FilePath());

// Writes the root compactly through atomic replacement, its folder made when missing; a text
// above WriteLimit fails with OUTPUT_LIMIT and changes nothing.
void SavePrintPresets(const Orvane::Core::Json& root, const std::string& path = PrintPresets::FilePath());

// Takes the presets monitor and the file's cross-process lock (busy: Busy), reads the root strictly,
// calls the change with it and writes the root when the change returns true; gives the root as read
// and changed. Failures of the read, the change or the write pass on, the file as it was.
using PrintPresetsChange = std::function<bool(Orvane::Core::Json& root)>;
Orvane::Core::Json UpdatePrintPresets(const PrintPresetsChange& change,
    const std::string& path = PrintPresets::FilePath());

// One attempt of storing a preset: written unless the file has an entry under the name that the
// user has not confirmed, or one that differs from the confirmed copy (an absent entry equals an
// absent copy). The local root's "presets" becomes a copy of the file's either way.
struct PrintPresetAttempt {
    bool saved = false;
    // Without saving: a copy of the file's entry now, which the user is to confirm (null when the
    // name is gone meanwhile).
    Orvane::Core::Json existing;
};
// `confirmed` is none until the user has answered the replace question once.
PrintPresetAttempt AttemptPrintPreset(Orvane::Core::Json& localRoot, const std::string& name,
    const Orvane::Core::Json& preset, const std::optional<Orvane::Core::Json>& confirmed,
    const std::string& path = PrintPresets::FilePath());

// Stores the preset under the name, asking the replace question before it replaces an entry, and
// again whenever the entry changed between the question and the write (another window or copy of
// the program). `replace` takes a copy of the entry and gives an awaitable of bool (Answer); Task is
// the caller's coroutine type. True when stored, false when the user declined. The local root must
// outlive the task. The question is held type-erased, so that the coroutine's frame never holds a
// lambda's type (which has no linkage and breaks unity builds).
template <class Task, class Answer = Task>
Task TrySavePrintPreset(Orvane::Core::Json& localRoot, std::string name, Orvane::Core::Json preset,
    std::type_identity_t<std::function<Answer(const Orvane::Core::Json& existing)>> replace,
    std::string path = PrintPresets::FilePath())
{
    std::optional<Orvane::Core::Json> confirmed;
    for (;;) {
        PrintPresetAttempt attempt = AttemptPrintPreset(localRoot, name, preset, confirmed, path);
        if (attempt.saved) {
            co_return true;
        }
        Answer question = replace(attempt.existing);
        const bool answer = co_await std::move(question);
        if (!answer) {
            co_return false;
        }
        confirmed = std::move(attempt.existing);
    }
}

// The presets editor's rename: moves the entry when the new name is free in the file and the
// entry still equals the shown copy. Gives the file's root after the change.
Orvane::Core::Json RenamePrintPreset(const std::string& oldName, const std::string& newName,
    const Orvane::Core::Json& shownCopy, const std::string& path = PrintPresets::FilePath());
// The presets editor's delete: removes the entry when it still equals the shown copy.
Orvane::Core::Json DeletePrintPreset(const std::string& name, const Orvane::Core::Json& shownCopy,
    const std::string& path = PrintPresets::FilePath());

// After a delivered label print: "last" becomes the job without its layout, in the window's root
// and in the file; the named presets are left alone.
void RecordLastLabelPrint(Orvane::Core::Json& windowRoot, const PrintWindowJob& job,
    const std::string& path = PrintPresets::FilePath());
// After a delivered sheet print: only the printer of the file's "last" changes.
void RecordLastSheetPrinter(const std::string& printer, const std::string& path = PrintPresets::FilePath());

}
