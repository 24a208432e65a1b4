// The one place label-printer profiles persist: runtime/profile/printer-settings.json, read afresh on every call.
#pragma once

#include "appcore/printersettings/PrinterSettings.h"
#include "core/json/JsonFwd.h"
#include "print/ZiverPrinterProfile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

// Refusals of the file's content are TamselError "PRINTER_SETTINGS" with the detail "too large",
// "format", "version", "fields", "ziverPrinter", a profile key or a queue name, or the codes
// "PRINTER_BINDING" and "PRINTER_PROFILE"; malformed or too deeply nested JSON is a JsonParseError,
// and a "version" that is no JSON integer a general failure. Links on the path give "SYMLINK_REFUSED".
class PrinterSettingsStore {
public:
    static constexpr std::int32_t ByteLimit = 1'048'576;

    // Callers pass Paths::At("runtime/profile/printer-settings.json"); InvalidOperationError when
    // the path is not absolute.
    explicit PrinterSettingsStore(std::string path);

    const std::string& Path() const noexcept { return path_; }

    // No file: no profiles and no label printer. Otherwise the whole file checked, or a failure.
    PrinterSettings Read() const;

    // Checks every queue name and profile, then replaces the file; the first failure leaves the
    // file as it was. Output over ByteLimit fails with "OUTPUT_LIMIT".
    void Save(const PrinterProfiles& profiles, const std::optional<std::string>& ziverPrinter) const;

    // Update and SetZiverPrinter read the file first; one whose content is refused is set aside
    // and they start from empty settings (Read keeps failing on it until then).
    // Stores the profile for the queue and returns it as stored: a queue that had a profile gets
    // a copy whose revision is the larger of both plus one, so a changed profile always carries a
    // new revision. The label printer stays as it was.
    Orvane::Print::ZiverPrinterProfile Update(const std::string& queue, const Orvane::Print::ZiverPrinterProfile& profile) const;

    // Keeps the profiles and sets the label printer; none removes it.
    void SetZiverPrinter(const std::optional<std::string>& queue) const;

    // Sets a file whose content is refused aside at once, so that whoever finds no profile in it
    // can say where it went: the new path, or none when there is no file or it reads.
    std::optional<std::string> SetAsideDamaged() const;

    // One profile as its object in the file, and back. Read checks the members' presence and JSON
    // types, not the profile's rules (that is ZiverPrinterProfile::Validate).
    static Orvane::Core::Json Write(const Orvane::Print::ZiverPrinterProfile& profile);
    static Orvane::Print::ZiverPrinterProfile Read(const Orvane::Core::Json& profile);

private:
    // The file's bytes, at most ByteLimit + 1 of them; none when there is no file.
    std::optional<std::string> ReadBytes() const;
    // The settings to change. A file whose content is refused counts as empty and is set aside
    // by the next write, so that setting the printers up again repairs it; input/output failures
    // and links still fail.
    struct Current {
        PrinterSettings settings;
        bool damaged = false;
    };
    Current ReadForChange() const;
    // Writes the checked text atomically, after setting a damaged file aside when asked.
    void Replace(const std::string& text, bool setAsideFirst) const;
    // Renames the file to "<name>.damaged-<UTC stamp>" beside itself and gives that path.
    std::string SetAside() const;

    std::string path_;
};

}
