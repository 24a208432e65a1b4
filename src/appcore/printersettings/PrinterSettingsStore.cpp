// Reading, saving and changing the printer settings file.
#include "appcore/printersettings/PrinterSettingsStore.h"

#include "appcore/printersettings/PrinterSettingsFile.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "documents/host/DocumentsHost.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/InputFile.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <new>
#include <span>
#include <utility>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Print::ZiverPrinterProfile;

namespace {

// "20260316T101530Z": sorts by time and is valid in any file name.
std::string UtcStamp()
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(PrintClock::UtcNow());
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    // The pattern text has as many characters as the result, 16, and its sizeof adds the closing
    // zero that strftime needs room for.
    char text[sizeof "yyyymmddThhmmssZ"];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// A free name beside the file; a second damaged file within the same second gets a number.
std::string AsidePath(const std::string& path)
{
    const std::string stem = path + ".damaged-" + UtcStamp();
    std::string candidate = stem;
    // Any kind of entry under the name counts as taken, not only a file. The first copy has no
    // number, the next ones end in "-2", "-3" and so on.
    for (int number = 2; FileSystem::Inspect(candidate) != FileSystem::EntryKind::Missing; ++number) {
        candidate = stem + "-" + std::to_string(number);
    }
    return candidate;
}

}

PrinterSettingsStore::PrinterSettingsStore(std::string path) : path_(std::move(path))
{
    if (!PathText::IsAbsolute(path_)) {
        throw InvalidOperationError("The printer settings path must be absolute: " + path_);
    }
}

std::optional<std::string> PrinterSettingsStore::ReadBytes() const
{
    // The link check comes before the path is inspected or opened. A missing file gives no value,
    // whereas an empty file gives empty text that goes on to Decode.
    Paths::NoLinks(path_);
    if (FileSystem::Inspect(path_) == FileSystem::EntryKind::Missing) {
        return std::nullopt;
    }
    // One byte over the limit is enough to refuse the file without holding more of it.
    return Orvane::Platform::InputFile::Open(path_).ReadAtMost(static_cast<std::size_t>(ByteLimit) + 1);
}

PrinterSettings PrinterSettingsStore::Read() const
{
    const auto bytes = ReadBytes();
    // A file that does not exist yet means default settings; refusals and read errors pass through
    // to the caller.
    return bytes ? PrinterSettingsFile::Decode(*bytes) : PrinterSettings();
}

PrinterSettingsStore::Current PrinterSettingsStore::ReadForChange() const
{
    // Kept outside the try block: a file that cannot be read at all fails the change, and is not
    // mistaken for a damaged one and replaced.
    const auto bytes = ReadBytes();
    if (!bytes) {
        return {};
    }
    try {
        return {PrinterSettingsFile::Decode(*bytes), false};
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the content. This handler must stand before the
        // one for std::exception, which would catch it as well.
        throw;
    } catch (const std::exception& refusal) {
        // Decoding touches no file, so every other failure is a refusal of the content.
        DocumentsHost::Write({"printer-settings-damaged", path_, refusal.what()});
        // The change starts from empty settings; the flag tells Replace to keep the old file under
        // another name.
        return {PrinterSettings(), true};
    }
}

// Callers encode the text before this runs, so a refused profile or queue name leaves the existing
// file untouched. Setting aside moves the file at path_, so it has to come before the new text is
// written there.
void PrinterSettingsStore::Replace(const std::string& text, bool setAsideFirst) const
{
    Orvane::Platform::FolderCreation::CreateMissingChain(PathText::Parent(path_));
    if (setAsideFirst) {
        SetAside();
    }
    Paths::Atomic(path_, text, ByteLimit);
}

std::string PrinterSettingsStore::SetAside() const
{
    const std::string aside = AsidePath(path_);
    Paths::NoLinks(aside);
    FileSystem::Replace(path_, aside);
    return aside;
}

// Writes the given values as the whole content without reading the present file; Update and
// SetZiverPrinter are the ones that carry existing settings over.
void PrinterSettingsStore::Save(const PrinterProfiles& profiles, const std::optional<std::string>& ziverPrinter) const
{
    Replace(PrinterSettingsFile::Encode(profiles, ziverPrinter), false);
}

ZiverPrinterProfile PrinterSettingsStore::Update(const std::string& queue, const ZiverPrinterProfile& profile) const
{
    const Current current = ReadForChange();
    PrinterProfiles profiles = current.settings.Profiles();
    const auto old = profiles.find(queue);
    ZiverPrinterProfile stored = profile;
    if (old != profiles.end()) {
        // The new revision is above both the stored and the given one: stored 4 and given 2 make
        // 5, stored 4 and given 7 make 8. A queue without a profile keeps the given revision.
        const std::int32_t larger = std::max(old->second.Revision(), profile.Revision());
        if (larger == std::numeric_limits<std::int32_t>::max()) {
            // The revision could not grow, and a changed profile must never repeat an old one.
            throw TamselError("PRINTER_PROFILE", "revision");
        }
        auto fields = profile.Values();
        fields.Revision = larger + 1;
        stored = ZiverPrinterProfile(std::move(fields));
    }
    profiles.insert_or_assign(queue, stored);
    Replace(PrinterSettingsFile::Encode(profiles, current.settings.ZiverPrinter()), current.damaged);
    // Returned so that the caller learns the revision actually saved.
    return stored;
}

void PrinterSettingsStore::SetZiverPrinter(const std::optional<std::string>& queue) const
{
    // The profiles are carried over unchanged; no queue removes the label printer from the file.
    const Current current = ReadForChange();
    Replace(PrinterSettingsFile::Encode(current.settings.Profiles(), queue), current.damaged);
}

std::optional<std::string> PrinterSettingsStore::SetAsideDamaged() const
{
    // Decodes the file just to learn whether it is refused. Nothing is written in its place, so
    // the next Read finds no file and gives default settings.
    if (!ReadForChange().damaged) {
        return std::nullopt;
    }
    return SetAside();
}

}
