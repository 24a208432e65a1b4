// The printer watch after a direct run: checks the printer's link every 3 s for a while and, when it
// is lost, withdraws the jobs the run left in the spooler.
#pragma once

#include "appcore/printing/SpoolerRawTransport.h"
#include "appcore/route/PrinterCatalogView.h"
#include "appcore/route/ZiverPrinterRoute.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace Tamsel {

class DirectPrintWatch {
public:
    static constexpr std::chrono::seconds Interval {3};

    using Sleep = std::function<void(std::chrono::system_clock::duration)>;

    // Blocks the calling worker until the print clock passes now + duration, the printer is lost or a
    // stop is requested. When lost: the withdrawal's answer (true when no job of the run is left in
    // the queue); otherwise none. Failures of the link check count as no problem.
    static std::optional<bool> Run(const ZiverPrinterRoute& route, const PrinterCatalogView& catalog,
        SpoolerRawTransport& transport, std::chrono::system_clock::duration duration, std::stop_token stop,
        const Sleep& sleep);
};

}
