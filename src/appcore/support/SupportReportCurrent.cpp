// The support report of this installation, and the report written to the file the user chose.
#include "appcore/support/SupportReport.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/host/faults/FailureKinds.h"
#include "appcore/printers/PrinterCatalog.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/printing/PrintJournal.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"

#include <span>

namespace Tamsel {

namespace {

// Unreadable settings are said by every printer's "не сохранены", nothing more.
PrinterProfiles StoredProfiles()
{
    try {
        return PrinterSettingsStore(Paths::At("runtime/profile/printer-settings.json")).Read().Profiles();
    } catch (const std::runtime_error&) {
        // Coded refusals, JSON and file errors, and the store's plain failure for a "version"
        // that is no integer (the file's format).
    } catch (const InvalidOperationError&) {
    }
    return {};
}

// None when the journal could not be read.
std::optional<std::vector<Orvane::Core::Json>> RecentJournal()
{
    try {
        return PrintJournal::OfProfile().Recent(SupportReport::JournalEntries);
    } catch (const TamselError&) {
    } catch (const InvalidDataError&) {
    } catch (const std::exception& failure) {
        if (!FailureKinds::IsFile(failure)) {
            throw;
        }
    }
    return std::nullopt;
}

}

std::string SupportReport::Current()
{
    const PrinterProfiles profiles = StoredProfiles();
    const auto journal = RecentJournal();
    std::string report = Build(PrinterCatalog::List(), profiles, journal.value_or(std::vector<Orvane::Core::Json>{}),
        AppFaults::Last());
    if (!journal) {
        report += JournalNote;
    }
    return report;
}

void SupportReport::Save(const std::string& path, std::string_view text)
{
    Paths::Atomic(path, text, ByteLimit);
}

}
