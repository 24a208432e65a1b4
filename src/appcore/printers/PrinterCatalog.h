// The printers of the computer and their queue states, answered from the last good answer of the
// spooler while a refresh runs in the background.
#pragma once

#include "appcore/printers/PrinterQueueState.h"
#include "print/profiles/PrinterDescription.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Over the system's spooler (CUPS), one answer of each kind for the whole process. A call waits for
// the spooler at most 20 s while no answer exists yet, at most 3 s afterwards; a spooler failure
// that arrives within the wait is raised as it came (Orvane::Platform::IoError and its kin).
class PrinterCatalog {
public:
    PrinterCatalog() = delete;

    // Empty while the spooler has never answered.
    static std::vector<Orvane::Print::PrinterDescription> List();
    // Queue names ignoring letter case; empty while the spooler has never answered.
    static PrinterQueueStates States();
    // What the last listing found, without asking the spooler; none before the first answer.
    static std::optional<std::vector<Orvane::Print::PrinterDescription>> LastList();
    static std::optional<PrinterQueueStates> LastStates();
    // The spooler the catalog asks, as support reports name it.
    static std::string Platform();
};

}
