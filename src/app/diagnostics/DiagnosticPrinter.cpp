// The printer line: which printer, its target among the print targets, its reachability and the
// line's wording.
#include "diagnostics/DiagnosticPrinter.h"

#include "appcore/printers/PrinterCatalog.h"
#include "appcore/route/CatalogPrinters.h"
#include "appcore/targets/PrintAdapters.h"
#include "documents/paths/Paths.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "platform/spooler/CupsSpooler.h"

#include <algorithm>
#include <string_view>

namespace Tamsel {

namespace {

// Inner NULs stay. For NUL, "A", "B", NUL, first is 1 and the last kept index is 2, so two
// characters are returned. The early return matters because substr would throw on npos.
std::string WithoutEndNuls(std::string name)
{
    const std::size_t first = name.find_first_not_of('\0');
    if (first == std::string::npos) {
        return {};
    }
    return name.substr(first, name.find_last_not_of('\0') - first + 1);
}

bool BlankPrinterName(std::string_view name)
{
    // An empty name is blank too, since the search finds nothing in it. NUL isn't in the set, so
    // Examine strips end NULs before asking.
    return name.find_first_not_of(" \t\n\v\f\r") == std::string_view::npos;
}

std::string ChosenPrinterWords() { return UiLanguage::Text("Выбранный принтер"); }

}

DiagnosticPrinterSources DiagnosticPrinterSources::Program()
{
    return DiagnosticPrinterSources {.Settings = PrinterSettingsStore(Paths::At("runtime/profile/printer-settings.json")),
        .Printers = &PrinterCatalog::List,
        .DefaultPrinter = [] { return Orvane::Platform::CupsSpooler().DefaultName(); },
        .Catalog = std::make_shared<CatalogPrinters>()};
}

std::optional<std::string> DiagnosticPrinter::ZiverPrinterName(const DiagnosticPrinterSources& sources)
{
    const std::optional<std::string> queue = sources.Settings.Read().ZiverPrinter();
    if (!queue) {
        return std::nullopt;
    }
    // The settings hold a queue name, so the match is by queue, while the result is the display
    // name people see.
    for (const Orvane::Print::PrinterDescription& printer : sources.Printers()) {
        if (printer.Queue() == *queue) {
            return printer.DisplayName();
        }
    }
    // The queue isn't in the list, so a readable name is made from it: "Label_Printer_58" becomes
    // "Label Printer 58".
    std::string spaced = *queue;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    return spaced;
}

std::string DiagnosticPrinter::DefaultName(const DiagnosticPrinterSources& sources)
{
    return sources.DefaultPrinter();
}

DiagnosticPrinter::Outcome DiagnosticPrinter::Examine(const DiagnosticPrinterSources& sources) noexcept
{
    Outcome outcome;
    // The function is noexcept, so an exception leaving it would end the program; every step that
    // can fail on the worker belongs inside this try.
    try {
        const std::optional<std::string> configured = ZiverPrinterName(sources);
        // The default printer is asked for only when the settings name no label printer.
        outcome.Name = WithoutEndNuls(configured ? *configured : DefaultName(sources));
        if (BlankPrinterName(outcome.Name)) {
            // A name of spaces alone is emptied because Line recognises "no printer chosen" by an
            // empty Name.
            outcome.Name.clear();
            return outcome;
        }
        const std::vector<PrintTarget> targets = PrintAdapters::Targets(sources.Printers, sources.Settings);
        const auto target = std::find_if(targets.begin(), targets.end(), [&outcome](const PrintTarget& candidate) {
            // Both names are tried, as the name may come from the settings lookup or from the
            // default-printer source.
            return candidate.Printer().DisplayName() == outcome.Name || candidate.Queue() == outcome.Name;
        });
        // Without a matching target nothing is probed and Problem stays unset, so Line shows just
        // the name.
        if (target != targets.end()) {
            outcome.Problem = PrintAdapters::Unreachable(*target, *sources.Catalog);
        }
    } catch (...) {
        outcome.Failure = std::current_exception();
    }
    return outcome;
}

std::string DiagnosticPrinter::Line(const Outcome& outcome)
{
    // Failure is tested first because a failed outcome may have an empty Name, as when the worker
    // step never ran, and would otherwise read as no printer chosen.
    if (outcome.Failure) {
        return "✗ " + ChosenPrinterWords() + " — " + R::Error(outcome.Failure);
    }
    if (outcome.Name.empty()) {
        return UiLanguage::Text("⚠ Принтер не выбран");
    }
    if (outcome.Problem) {
        return "⚠ " + *outcome.Problem;
    }
    return "✓ " + ChosenPrinterWords() + ": " + outcome.Name;
}

}
