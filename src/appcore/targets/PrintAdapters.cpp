// Building and sorting the print targets from the printer catalog and the saved profiles.
#include "appcore/targets/PrintAdapters.h"

#include "appcore/printers/PrinterCatalog.h"
#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "documents/paths/Paths.h"
#include "localization/UiLanguage.h"
#include "platform/IoError.h"
#include "print/profiles/KnownPrinterModels.h"

#include <unicode/coll.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Tamsel {
namespace {

using Orvane::Print::KnownPrinterModel;
using Orvane::Print::PrinterDescription;
using Orvane::Print::PrinterKind;

// A spooler that cannot answer leaves nothing to choose from; the print choices say so themselves.
std::vector<PrinterDescription> ListedOrNone(const PrintAdapters::PrinterList& printers)
{
    // Only these two kinds of failure become an empty list; anything else the listing throws
    // reaches the caller.
    try {
        return printers();
    } catch (const Orvane::Platform::IoError&) {
    } catch (const InvalidOperationError&) {
    }
    return {};
}

// A settings file that cannot be read leaves every printer without a saved profile; the printers
// window reports the file itself.
PrinterProfiles ProfilesOrNone(const PrinterSettingsStore& settings)
{
    try {
        return settings.Read().Profiles();
    } catch (const TamselError&) {
    } catch (const Orvane::Platform::IoError&) {
    } catch (const JsonParseError&) {
    } catch (const InvalidDataError&) {
    }
    return {};
}

// Decides whether a printer can be driven directly, from three sources: the table of known models,
// the language its driver reports, and the profile saved under its queue name. The table may have
// no entry, so model can be null throughout.
PrintTarget TargetOf(const PrinterDescription& printer, const PrinterProfiles& profiles)
{
    const KnownPrinterModel* model = Orvane::Print::KnownPrinterModels::Match(printer);
    const bool languageKnown = (model != nullptr && model->Language) || printer.DriverLanguage();
    std::optional<Orvane::Print::ZiverPrinterProfile> saved;
    if (const auto found = profiles.find(printer.Queue()); found != profiles.end()) {
        const auto driverLanguage = printer.DriverLanguage();
        // A saved profile is dropped when the driver reports a different language from the one it
        // was saved for. When the driver reports none, the profile is accepted as it stands.
        if (!driverLanguage || *driverLanguage == found->second.Language()) {
            saved = found->second;
        }
    }
    const bool office = model != nullptr && model->Kind == PrinterKind::Office;
    // Either a known language or an accepted profile is enough for direct printing, but an office
    // model rules it out even when both are present.
    const bool direct = (languageKnown || saved) && !office;
    PrintTarget::Fields fields {.Printer = printer, .Direct = direct};
    // The saved profile and the width limit are filled in for direct targets only; for the others
    // the profile found above is discarded.
    if (direct) {
        fields.Saved = std::move(saved);
        if (model != nullptr) {
            fields.MaxWidthMm = model->MaxPrintWidthMm;
        }
    }
    fields.Office = office;
    return PrintTarget(std::move(fields));
}

// The sort rank of a target: 0 for direct, 1 for other system printers, 2 for office printers.
// Direct is tested first.
int Group(const PrintTarget& target)
{
    if (target.Direct()) {
        return 0;
    }
    return target.Office() ? 2 : 1;
}

std::unique_ptr<icu::Collator> CultureCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(UiLanguage::DisplayCulture(), status));
    // ICU reports failure through the status code and not by an exception, so the status must be
    // checked before the collator is used.
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("ICU has no collator for the current culture: ") + u_errorName(status));
    }
    return collator;
}

}

std::vector<PrintTarget> PrintAdapters::Targets()
{
    // The settings path is resolved through Paths on each call, and the catalog is passed as a
    // function, so the other overload does the listing inside its own failure handling.
    return Targets(&PrinterCatalog::List, PrinterSettingsStore(Paths::At("runtime/profile/printer-settings.json")));
}

std::vector<PrintTarget> PrintAdapters::Targets(const PrinterList& printers, const PrinterSettingsStore& settings)
{
    const std::vector<PrinterDescription> listed = ListedOrNone(printers);
    // With no printers the settings file is not read and no collator is created, so neither can
    // fail here.
    if (listed.empty()) {
        return {};
    }
    const PrinterProfiles profiles = ProfilesOrNone(settings);
    std::vector<PrintTarget> targets;
    targets.reserve(listed.size());
    for (const PrinterDescription& printer : listed) {
        targets.push_back(TargetOf(printer, profiles));
    }
    const std::unique_ptr<icu::Collator> collator = CultureCollator();
    // The order is group, then name by the culture's collation, then queue by plain code units.
    // The queue decides between names the collation treats as equal, which keeps the order the
    // same from one listing to the next. Targets equal in all three stay in the order they were
    // listed.
    std::stable_sort(targets.begin(), targets.end(), [&collator](const PrintTarget& a, const PrintTarget& b) {
        if (Group(a) != Group(b)) {
            return Group(a) < Group(b);
        }
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult byName = collator->compareUTF8(a.Printer().DisplayName(), b.Printer().DisplayName(), status);
        if (byName != UCOL_EQUAL) {
            return byName == UCOL_LESS;
        }
        // Ordinal comparison tells apart queues that differ in any character, which a culture's
        // collation might treat as equal.
        return Orvane::Core::Utf16::CompareOrdinal(a.Queue(), b.Queue()) < 0;
    });
    return targets;
}

std::optional<PrintTarget> PrintAdapters::Remembered(std::span<const PrintTarget> targets, double widthMm,
    double heightMm, bool forSheets, const PrintTargetMemory& memory)
{
    // The memory yields a queue name, not a target, so it still has to be looked up among the
    // current targets. The match is exact, including letter case.
    const std::optional<std::string> queue = memory.Size(widthMm, heightMm, forSheets);
    if (!queue) {
        return std::nullopt;
    }
    const auto found = std::find_if(
        targets.begin(), targets.end(), [&queue](const PrintTarget& target) { return target.Queue() == *queue; });
    if (found == targets.end()) {
        return std::nullopt;
    }
    // The caller gets a copy, which stays valid after the list behind the span is gone.
    return *found;
}

}
