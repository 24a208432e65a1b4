// The print spooler over CUPS: the queues of the server that CUPS_SERVER (or the client
// configuration) names, and jobs sent to them over IPP.
#pragma once

#include "platform/spooler/PrintSpooler.h"

namespace Orvane::Platform {

class CupsSpooler : public PrintSpooler {
public:
    std::vector<SpoolerQueue> Queues() override;
    std::string DefaultName() override;
    std::unique_ptr<SpoolerPrinter> Open(const std::string& queue) override;
};

}
