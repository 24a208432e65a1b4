// Reading, writing and changing the presets file under its monitor and cross-process lock.
#include "appcore/printwindow/PrintPresets.h"

#include "appcore/codes/CrossProcessLock.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"
#include "platform/IoError.h"

#include <exception>
#include <mutex>
#include <string_view>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Any reason the file is bad rather than unreadable.
struct BadPresetsFile {};

// Handed over as a function to both the bounded read and the strict parser, so that their failures
// surface as BadPresetsFile, which ReadPrintPresets turns into Unreadable or into an empty root.
std::exception_ptr MakeBadPresetsFile()
{
    return std::make_exception_ptr(BadPresetsFile {});
}

// Failures of the text itself stay JSON failures, for the strict reader's caller.
std::exception_ptr RepeatedPresetName(const std::string& name)
{
    return std::make_exception_ptr(JsonParseError("repeated property name " + name, 0));
}

// Returns only a root whose "presets" is an object; callers that index into it rely on this. JSON
// and read failures leave as their own types, so that ReadPrintPresets can treat them apart from
// BadPresetsFile.
Json ReadPresetsRoot(const std::string& path)
{
    // "Smaller than" the limit: a file of exactly ReadLimit bytes is bad.
    const auto bytes = Paths::ReadBounded(path, PrintPresets::ReadLimit - 1, MakeBadPresetsFile, MakeBadPresetsFile, MakeBadPresetsFile, true);
    if (!bytes) {
        return PrintPresets::NewRoot();
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // No maker is given for a root of another kind; the test after parsing covers that case.
    const Orvane::Core::StrictJson::Failures failures {.tooLarge = MakeBadPresetsFile, .repeatedName = RepeatedPresetName, .notAnObject = {}};
    Json root = Orvane::Core::StrictJson::ParseValue(text, PrintPresets::ReadLimit, failures);
    // The lookup is made only on an object, and the condition below repeats that test first, so
    // the iterator is dereferenced only when it points to an entry.
    const auto presets = root.is_object() ? root.find("presets") : root.end();
    if (!root.is_object() || presets == root.end() || !presets->is_object()) {
        throw BadPresetsFile {};
    }
    return root;
}

Json PresetsOf(const Json& root)
{
    const auto presets = root.find("presets");
    return presets != root.end() && presets->is_object() ? *presets : Json::object();
}

// The entry under the name, none when absent.
std::optional<Json> PresetEntry(const Json& root, const std::string& name)
{
    const auto presets = root.find("presets");
    if (presets == root.end() || !presets->is_object()) {
        return std::nullopt;
    }
    const auto found = presets->find(name);
    return found == presets->end() ? std::nullopt : std::optional<Json>(*found);
}

// Two absent entries are equal, and an absent one differs from any present one; JsonEqual is
// reached only with two real values.
bool SamePreset(const std::optional<Json>& a, const std::optional<Json>& b)
{
    if (!a || !b) {
        return !a && !b;
    }
    return Orvane::Core::JsonEqual(*a, *b);
}

// The copy the user confirmed; null stands for an entry that was gone when asked.
std::optional<Json> ConfirmedCopy(const Json& copy)
{
    return copy.is_null() ? std::nullopt : std::optional<Json>(copy);
}

// One for all windows of the process; the lock file keeps other processes out.
std::mutex& PresetsMonitor()
{
    static std::mutex monitor;
    return monitor;
}

}

std::string PrintPresets::FilePath()
{
    return Paths::At("runtime/profile/print-presets.json");
}

Json PrintPresets::NewRoot()
{
    Json root = Json::object();
    root["version"] = 1;
    root["presets"] = Json::object();
    return root;
}

// Lenient reading suits display only. Writing back its substitute root would replace a damaged
// file and lose its presets, which is why UpdatePrintPresets reads strictly.
Json ReadPrintPresets(bool strict, const std::string& path)
{
    try {
        return ReadPresetsRoot(path);
    } catch (const BadPresetsFile&) {
        if (strict) {
            throw InvalidDataError(PrintPresets::Unreadable);
        }
    } catch (const Orvane::Platform::IoError&) {
        if (strict) {
            throw;
        }
    } catch (const JsonParseError&) {
        if (strict) {
            throw;
        }
    } catch (const TamselError&) {
        // A link on the path is refused access.
        if (strict) {
            throw;
        }
    }
    return PrintPresets::NewRoot();
}

// Takes no lock itself; UpdatePrintPresets calls it while holding both the monitor and the lock
// file.
void SavePrintPresets(const Json& root, const std::string& path)
{
    Orvane::Platform::FolderCreation::CreateMissingChain(Orvane::Platform::PathText::Parent(path));
    Paths::Atomic(path, Orvane::Core::CompactText(root), PrintPresets::WriteLimit);
}

// Both locks are held from before the read until after the write, so no other update can slip in
// between. The monitor is not recursive: a change that itself calls this function would deadlock.
Json UpdatePrintPresets(const PrintPresetsChange& change, const std::string& path)
{
    const std::scoped_lock inProcess(PresetsMonitor());
    const CrossProcessLock::Release held = CrossProcessLock::Take(path + ".lock", PrintPresets::Busy);
    Json root = ReadPrintPresets(true, path);
    // A change that returns false should leave the root untouched, because the returned root would
    // otherwise show edits that the file does not have.
    if (change(root)) {
        SavePrintPresets(root, path);
    }
    return root;
}

// `confirmed` has three states: none means never asked, JSON null means the entry was gone when
// asked, anything else is the copy the user agreed to replace. Say the file holds A: the first
// call returns A unsaved. If the user confirms A but the file now holds B, the second call returns
// B and the question is asked again. If it still holds A, the preset is written.
PrintPresetAttempt AttemptPrintPreset(Json& localRoot, const std::string& name, const Json& preset,
    const std::optional<Json>& confirmed, const std::string& path)
{
    bool saved = false;
    const Json root = UpdatePrintPresets(
        [&](Json& file) {
            const std::optional<Json> current = PresetEntry(file, name);
            const bool unconfirmedReplacement = current && !confirmed;
            const bool changedSinceQuestion = confirmed && !SamePreset(current, ConfirmedCopy(*confirmed));
            if (unconfirmedReplacement || changedSinceQuestion) {
                return false;
            }
            // Indexing is sound here because the strict read has already ensured that "presets" is
            // an object.
            file["presets"][name] = preset;
            saved = true;
            return true;
        },
        path);
    // Reached only when the update did not throw, so a failed attempt leaves the local root as it
    // was. Only "presets" is taken over; the window's own "last" stays.
    localRoot["presets"] = PresetsOf(root);
    if (saved) {
        return {true, Json()};
    }
    return {false, PresetEntry(root, name).value_or(Json())};
}

// A refusal shows only in the returned root, which is then the unchanged file. Renaming to the
// same name counts as taken and writes nothing.
Json RenamePrintPreset(const std::string& oldName, const std::string& newName, const Json& shownCopy,
    const std::string& path)
{
    return UpdatePrintPresets(
        [&](Json& file) {
            const std::optional<Json> current = PresetEntry(file, oldName);
            if (PresetEntry(file, newName) || !current || !Orvane::Core::JsonEqual(*current, shownCopy)) {
                return false;
            }
            Json& presets = file["presets"];
            presets.erase(oldName);
            // `current` is a copy, so it outlives the erased entry.
            presets[newName] = *current;
            return true;
        },
        path);
}

// An entry that is gone or was changed elsewhere is left alone, so the user never deletes settings
// other than those shown.
Json DeletePrintPreset(const std::string& name, const Json& shownCopy, const std::string& path)
{
    return UpdatePrintPresets(
        [&](Json& file) {
            const std::optional<Json> current = PresetEntry(file, name);
            if (!current || !Orvane::Core::JsonEqual(*current, shownCopy)) {
                return false;
            }
            file["presets"].erase(name);
            return true;
        },
        path);
}

// The window's root is set before the file is touched, so it keeps the new "last" even when the
// update throws.
void RecordLastLabelPrint(Json& windowRoot, const PrintWindowJob& job, const std::string& path)
{
    const Json last = job.WithoutLayout().ToJson();
    windowRoot["last"] = last;
    UpdatePrintPresets(
        [&last](Json& file) {
            file["last"] = last;
            return true;
        },
        path);
}

void RecordLastSheetPrinter(const std::string& printer, const std::string& path)
{
    UpdatePrintPresets(
        [&printer](Json& file) {
            const auto found = file.find("last");
            // Passing the stored node through PrintWindowJob normalises it: a missing "last"
            // becomes the defaults plus this printer, fields of the wrong kind take defaults, and
            // unknown keys are dropped on writing.
            PrintWindowJob last = PrintWindowJob::Read(found == file.end() ? nullptr : &*found);
            last.printer = printer;
            file["last"] = last.ToJson();
            return true;
        },
        path);
}

}
