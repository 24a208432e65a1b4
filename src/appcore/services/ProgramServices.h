// The program's process-wide services: made new and filled as the program starts, in force for
// the life of one object.
#pragma once

#include "core/services/ScopedServices.h"

namespace Tamsel {

// The set, each part in its library's Orvane::Core::ServiceSlot and read through the names the
// callers already use:
// - the document schema policy (ValueRules, DocumentSchema::Installed): none until start-up loads
//   the shipped one (Program::LoadCoreDefinitions);
// - the documents host (DocumentsHost): configured by DocumentsConfiguration;
// - the interface language (UiLanguage): "system", the catalogue, the Changed handlers, the
//   windows' refresh;
// - the print clock (PrintClock): the system clock;
// - the barcode field values (BarcodePolicy): none until the main window installs them;
// - the lingering raw submissions (ZiverPrinterTransports): none;
// - fault capture (AppFaults): no hooks in force, no fault remembered, no save or after-fault hook;
// - the worker threads (ProgramWorkers): shut down when the object ends, before the set before
//   returns.
// The set in force before is put back when the object ends, after the windows that use it.
// Locks and memos that answer the same whatever the set (the per-queue gates of direct print,
// the counter-file and journal locks, recent digests and documents, the preflight's table per
// shaper, the text catalogue of Resources/ru.json, the fault lock and the process's terminate
// handler) stay statics of their own files.
class ProgramServices {
public:
    // Configures the storage layer in a fresh set. The schema policy is loaded by start-up, which
    // records a failure to load it instead of ending the program.
    ProgramServices();

private:
    Orvane::Core::ScopedServices scope_;
};

}
