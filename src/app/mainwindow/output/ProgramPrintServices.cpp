// The print window's program services over the profile.
#include "mainwindow/output/ProgramPrintServices.h"

#include "appcore/printers/PrinterCatalog.h"
#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/printwindow/PrintPresets.h"
#include "appcore/route/CatalogPrinters.h"
#include "appcore/targets/PrintAdapters.h"
#include "appcore/targets/PrintTargetMemory.h"

#include <utility>

namespace Tamsel {

PrintWindow::Services ProgramPrintServices(const std::string& profileFolder, std::function<PrintScreenState&()> state)
{
    PrintWindow::Services services;
    // The path is copied into the lambda because the profileFolder reference may be gone when it
    // is called. Both size arguments are ignored, so the label size does not narrow the targets.
    services.Targets = [settings = profileFolder + "/printer-settings.json"](double, double) {
        return PrintAdapters::Targets(&PrinterCatalog::List, PrinterSettingsStore(settings));
    };
    services.Remembered = [](std::span<const PrintTarget> targets, double widthMm, double heightMm, bool sheets) {
        return PrintAdapters::Remembered(targets, widthMm, heightMm, sheets);
    };
    services.Remember = [](double widthMm, double heightMm, bool sheets, const std::optional<std::string>& queue) {
        // The sheets flag is part of the key along with the width and height.
        PrintTargetMemory::Store(PrintTargetMemory::FullKey(widthMm, heightMm, sheets), queue);
    };
    // Unlike the callbacks around it, this is evaluated once, when the services are built.
    services.PresetsPath = PrintPresets::FilePath();
    services.TargetName = [](const PrintTarget& target, std::span<const PrintTarget> targets) {
        return PrintAdapters::TargetName(target, targets);
    };
    services.Unreachable = [](const PrintTarget& target) {
        // Built anew for each check, so no catalog object is carried over from an earlier one.
        const CatalogPrinters catalog;
        return PrintAdapters::Unreachable(target, catalog);
    };
    // It returns a reference, so the state behind it must outlive the returned services.
    services.State = std::move(state);
    // Answers no until the caller puts another function in its place.
    services.SheetTemplate = [] { return false; };
    return services;
}

}
