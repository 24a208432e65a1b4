// Profiles, printers, settings and a printer catalog for the label-printer route tests.
#pragma once

#include "appcore/printers/PrinterQueueState.h"
#include "appcore/printersettings/PrinterSettings.h"
#include "appcore/printing/PrintClock.h"
#include "appcore/route/ZiverPrintCommands.h"
#include "appcore/route/PrinterCatalogView.h"
#include "print/ZiverPrinterProfile.h"
#include "print/profiles/PrinterDescription.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ZiverPrinterRouteTestSupport {

using Orvane::Print::MediaSensing;
using Orvane::Print::PrinterDescription;
using Orvane::Print::PrinterLanguage;
using Orvane::Print::ZiverPrinterProfile;

inline ZiverPrinterProfile Profile(double widthMm, double heightMm, PrinterLanguage language = PrinterLanguage::Tspl)
{
    return ZiverPrinterProfile({.Id = "xp-365b",
        .Revision = 2,
        .Language = language,
        .Dpi = 203,
        .ZiverWidthMm = widthMm,
        .ZiverHeightMm = heightMm,
        .Media = MediaSensing::Gap,
        .GapMm = 2,
        .Density = 10,
        .SpeedIps = 4});
}

// A USB printer; the driver filter tells its command language when it names one.
inline PrinterDescription Printer(std::string queue, std::string displayName, std::optional<std::string> filter = {})
{
    return PrinterDescription({.Queue = std::move(queue),
        .DisplayName = std::move(displayName),
        .DeviceUri = "usb://Xprinter/XP-365B",
        .DriverFilter = std::move(filter)});
}

inline Tamsel::PrinterSettings Settings(
    std::vector<std::pair<std::string, ZiverPrinterProfile>> profiles, std::optional<std::string> ziverPrinter = {})
{
    auto map = std::make_shared<Tamsel::PrinterProfiles>();
    for (auto& [queue, profile] : profiles) {
        map->insert_or_assign(queue, profile);
    }
    return Tamsel::PrinterSettings(std::move(map), std::move(ziverPrinter));
}

// A print clock that moves only when a test (or the sleep function it gives a flow) moves it; safe
// from the flow's worker.
class ManualTime final : public Tamsel::TimeProvider {
public:
    std::chrono::system_clock::time_point UtcNow() const override
    {
        std::lock_guard guard(lock_);
        return now_;
    }
    std::chrono::seconds LocalOffset(std::chrono::system_clock::time_point) const override
    {
        return std::chrono::hours(3);
    }
    void Pass(std::chrono::system_clock::duration duration)
    {
        std::lock_guard guard(lock_);
        now_ += duration;
    }

private:
    mutable std::mutex lock_;
    std::chrono::system_clock::time_point now_ =
        std::chrono::sys_days {std::chrono::year(2026) / std::chrono::March / 2} + std::chrono::hours(9);
};

class FakeCatalog final : public Tamsel::PrinterCatalogView {
public:
    std::vector<PrinterDescription> List() const override { return printers; }
    std::optional<Tamsel::PrinterQueueState> QueueState(const std::string& queue) const override
    {
        const auto found = states.find(queue);
        return found == states.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<int> Probe(const std::string& host, std::int32_t port) const override
    {
        probed.push_back(host + ":" + std::to_string(port));
        return probeError;
    }

    std::vector<PrinterDescription> printers;
    std::map<std::string, Tamsel::PrinterQueueState> states;
    // The answer of every probe: nothing when the port takes the connection.
    std::optional<int> probeError;
    mutable std::vector<std::string> probed;
};

}

namespace Tamsel {

// Readable failure messages: the problem's text and the labels handed.
inline void PrintTo(const ZiverPrintCommandsResult& result, std::ostream* out)
{
    *out << (result.Problem ? "\"" + result.Problem->Text + "\"" : std::string("no problem")) << ", handed "
         << result.Handed;
}

}
