// The program's own wiring of the print entry.
#include "printentry/PrintEntryWiring.h"

#include "appcore/route/CatalogPrinters.h"
#include "documents/paths/Paths.h"
#include "output/SystemPrintDialog.h"
#include "platform/spooler/CupsSpooler.h"
#include "printentry/PrintRangeForm.h"
#include "printers/PrintersWindow.h"
#include "toolkit/dialogs/DialogWindow.h"

namespace Tamsel {

// Builds the program's own set of print collaborators. The folder is settled first and both the
// settings file and the journal file are placed in it, so one profile keeps them together. The
// catalog and spooler are made at once, while the dialogs are only functions for the entry to call
// later.
PrintEntryWiring PrintEntryWiring::Program(const std::string& profileFolder)
{
    const std::string folder = profileFolder.empty() ? Paths::At("runtime/profile") : profileFolder;
    return PrintEntryWiring {.Catalog = std::make_shared<CatalogPrinters>(),
        .Spooler = std::make_shared<Orvane::Platform::CupsSpooler>(),
        .Settings = PrinterSettingsStore(folder + "/printer-settings.json"),
        .Journal = PrintJournal(folder + "/print-journal.jsonl"),
        .SystemDialog = &SystemPrintDialog::Over,
        .PageRange = &PrintRangeForm::Ask,
        .PrintersWindow = [](UiContext& context, QWidget*, const PrinterSettingsStore& settings,
                              const PrintJournal& journal) {
            // The Tamsel:: prefix is needed: inside this struct the bare name means the
            // PrintersWindow callback field, not the window class.
            return (new Tamsel::PrintersWindow(context, settings, journal))->Release();
        }};
}

}
