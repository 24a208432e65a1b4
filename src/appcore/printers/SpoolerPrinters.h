// The printer catalog's two questions to the spooler: which printers there are, and their queue states.
#pragma once

#include "appcore/printers/PrinterQueueState.h"
#include "platform/spooler/PrintSpooler.h"
#include "print/profiles/PrinterDescription.h"

#include <vector>

namespace Tamsel {

class SpoolerPrinters {
public:
    SpoolerPrinters() = delete;

    // One description per queue, in the spooler's order: the queue name as queue and display name,
    // the driver as make and model and as driver filter (whose name tells a TSPL or ZPL printer),
    // the device address, whether it is the default queue (same name exactly), and the default
    // resolution and paper where the spooler names them. Empty when the spooler refuses.
    static std::vector<Orvane::Print::PrinterDescription> List(Orvane::Platform::PrintSpooler& spooler);

    // Each queue's state: stopped when the spooler stopped (paused) it, else idle; "offline" when a
    // reason says the device is offline; accepting as the spooler says; the device connected while
    // the spooler waits for it to finish a job.
    static PrinterQueueStates States(Orvane::Platform::PrintSpooler& spooler);
};

}
