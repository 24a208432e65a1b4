// The program's own wiring of the print entry.
#include "printentry/PrintEntryWiring.h"

#include "appcore/route/CatalogPrinters.h"
#include "documents/Paths.h"
#include "output/SystemPrintDialog.h"
#include "platform/spooler/CupsSpooler.h"
#include "printentry/PrintRangeForm.h"

namespace Tamsel {

PrintEntryWiring PrintEntryWiring::Program()
{
    // The printers window is built apart; until it is installed here, PrintersWindow stays empty.
    return PrintEntryWiring {.Catalog = std::make_shared<CatalogPrinters>(),
        .Spooler = std::make_shared<Orvane::Platform::CupsSpooler>(),
        .Settings = PrinterSettingsStore(Paths::At("runtime/profile/printer-settings.json")),
        .Journal = PrintJournal::OfProfile(),
        .SystemDialog = &SystemPrintDialog::Over,
        .PageRange = &PrintRangeForm::Ask,
        .PrintersWindow = {}};
}

}
