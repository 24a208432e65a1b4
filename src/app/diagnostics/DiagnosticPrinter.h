// The printer line of the diagnostics report: the printer labels would be printed on (the label
// printer of the printer settings, else the system's default) and whether it can be reached now.
#pragma once

#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/route/PrinterCatalogView.h"
#include "print/profiles/PrinterDescription.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Where the printer line looks; the program's own are the profile's settings, the printer catalog
// and the CUPS default destination. Every member is read from a worker thread.
struct DiagnosticPrinterSources {
    PrinterSettingsStore Settings;
    std::function<std::vector<Orvane::Print::PrinterDescription>()> Printers;
    std::function<std::string()> DefaultPrinter;
    std::shared_ptr<const PrinterCatalogView> Catalog;

    static DiagnosticPrinterSources Program();
};

class DiagnosticPrinter {
public:
    DiagnosticPrinter() = delete;

    // What the printer step found: the printer's name (empty when none is chosen) and the problem
    // text of its reachability test, or the failure of any part of it.
    struct Outcome {
        std::string Name;
        std::optional<std::string> Problem;
        std::exception_ptr Failure;
    };

    // The label printer's display name in the system's printer list, else its queue name with every
    // "_" as a space; none when the settings name no label printer.
    static std::optional<std::string> ZiverPrinterName(const DiagnosticPrinterSources& sources);
    // The system's default printer, or empty text.
    static std::string DefaultName(const DiagnosticPrinterSources& sources);

    // The name (NUL characters at either end removed) and, when a print target for the 58 × 40 mm
    // label has that display or queue name, its reachability. Blocks up to the 2 s print-port
    // probe: run it on a worker. Never throws: a failure is the outcome's.
    static Outcome Examine(const DiagnosticPrinterSources& sources) noexcept;

    // "⚠ Принтер не выбран", "⚠ " and the problem, "✓ Выбранный принтер: " and the name, or
    // "✗ Выбранный принтер — " and the failure's user text.
    static std::string Line(const Outcome& outcome);
};

}
