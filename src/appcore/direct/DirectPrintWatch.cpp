// The after-run printer watch.
#include "appcore/direct/DirectPrintWatch.h"

#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"

#include <system_error>

namespace Tamsel {

namespace {

// The check's own failures never end the watch: only a lost printer does.
std::optional<ZiverPrintProblem> ProblemOrNone(const ZiverPrinterRoute& route, const PrinterCatalogView& catalog)
{
    try {
        // Failures of the types caught below become "no problem", so the next round simply checks
        // again; an exception of another type leaves the watch.
        return route.LinkProblem(catalog);
    } catch (const TamselError&) {
    } catch (const Orvane::Platform::IoError&) {
    } catch (const std::system_error&) {
    } catch (const InvalidOperationError&) {
    }
    return std::nullopt;
}

}

std::optional<bool> DirectPrintWatch::Run(const ZiverPrinterRoute& route, const PrinterCatalogView& catalog,
    SpoolerRawTransport& transport, std::chrono::system_clock::duration duration, std::stop_token stop,
    const Sleep& sleep)
{
    const auto deadline = PrintClock::UtcNow() + duration;
    while (PrintClock::UtcNow() < deadline && !stop.stop_requested()) {
        // The full interval is slept even when less time remains: a duration of 7 s gives checks
        // at about 3, 6 and 9 s. The first check comes after one interval, not at once.
        sleep(Interval);
        // Asked again after the sleep, so that a stop during it ends the watch without a link
        // check or a withdrawal.
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        // Whatever problem the link check returns ends the watch; its kind is not looked at here.
        if (ProblemOrNone(route, catalog)) {
            return transport.Withdraw(route.Queue);
        }
    }
    return std::nullopt;
}

}
