// What the print entry reaches beyond the window: the printer catalog, the spooler, the label
// printer settings, the system print dialog, the page-range form and the printers window. The
// program's own by default; tests put in theirs.
#pragma once

#include "appcore/printersettings/PrinterSettingsStore.h"
#include "appcore/printing/PrintJournal.h"
#include "appcore/route/PrinterCatalogView.h"
#include "appcore/systemprint/WindowsPrint.h"
#include "appcore/targets/PrintAdapters.h"
#include "platform/spooler/PrintSpooler.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace Tamsel {

class DialogWindow;
class UiContext;

struct PrintEntryWiring {
    // Read from the entry's workers as well as the UI thread.
    std::shared_ptr<const PrinterCatalogView> Catalog;
    std::shared_ptr<Orvane::Platform::PrintSpooler> Spooler;
    PrinterSettingsStore Settings;
    PrintJournal Journal;
    // The system print dialog over the owner.
    std::function<PrintAdapters::WindowsPrint::Dialog(QWidget* owner)> SystemDialog;
    // Asks for the pages to print of `count`: the form's values, or none when cancelled. The
    // values are checked by PrintAdapters::PageRange, in the form and again after it.
    std::function<QCoro::Task<std::optional<PrintAdapters::FormValues>>(
        UiContext& context, QWidget* owner, std::int32_t count)>
        PageRange;
    // The printers window over the owner, on the given settings and journal; when none is given,
    // the entry says it cannot open it.
    std::function<std::unique_ptr<DialogWindow>(
        UiContext& context, QWidget* owner, const PrinterSettingsStore& settings, const PrintJournal& journal)>
        PrintersWindow;

    // The catalog over CUPS, the spooler, the settings and journal of the profile folder (empty:
    // runtime/profile of the private root), Qt's print dialog and the page-range form.
    static PrintEntryWiring Program(const std::string& profileFolder = {});
};

}
