// The program's process-wide services: made new and filled as the program starts, in force for
// the life of one object.
#pragma once

#include "appcore/work/ProgramWorkers.h"
#include "appcore/work/WorkerThreads.h"
#include "core/ScopedServices.h"

#include <string>

namespace Tamsel {

// The set, each part in its library's Orvane::Core::ServiceSlot and read through the names the
// callers already use:
// - the document schema policy (ValueRules, DocumentSchema::Installed): the shipped one;
// - the documents host (DocumentsHost): configured by DocumentsConfiguration;
// - the interface language (UiLanguage): "system", the catalogue, the Changed handlers, the
//   windows' refresh;
// - the print clock (PrintClock): the system clock;
// - the barcode field values (BarcodePolicy): none until the main window installs them;
// - the lingering raw submissions (ZiverPrinterTransports): none;
// - fault capture (AppFaults): no hooks in force, no fault remembered, no save or after-fault hook;
// - the worker threads (ProgramWorkers): joined when the object ends, before the rest goes.
// The set in force before is put back when the object ends, after the windows that use it.
// Locks and memos that answer the same whatever the set (the per-queue gates of direct print,
// the counter-file and journal locks, recent digests and documents, the preflight's table per
// shaper, the text catalogue of Resources/ru.json, the fault lock and the process's terminate
// handler) stay statics of their own files.
class ProgramServices {
public:
    // Installs the schema policy of `programFolder`/Resources/stage1-subset-policy.json and
    // configures the storage layer. A failure (the file missing or malformed, the policy
    // refused) passes to the caller, and the set in force before stays.
    explicit ProgramServices(const std::string& programFolder);

private:
    Orvane::Core::ScopedServices scope_;
    WorkerThreads workers_;
    ProgramWorkers::Installed workersInUse_{workers_};
};

}
