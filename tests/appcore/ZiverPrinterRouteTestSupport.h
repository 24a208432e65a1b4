// Profiles, printers, settings and a printer catalog for the label-printer route tests.
#pragma once

#include "appcore/printersettings/PrinterSettings.h"
#include "appcore/route/PrinterCatalogView.h"
#include "print/ZiverPrinterProfile.h"
#include "print/profiles/PrinterDescription.h"

#include <map>
#include <memory>
#include <optional>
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

class FakeCatalog final : public Tamsel::PrinterCatalogView {
public:
    std::vector<PrinterDescription> List() const override { return printers; }
    std::optional<std::string> QueueReasons(const std::string& queue) const override
    {
        const auto found = reasons.find(queue);
        return found == reasons.end() ? std::nullopt : std::optional<std::string>(found->second);
    }

    std::vector<PrinterDescription> printers;
    std::map<std::string, std::string> reasons;
};

}
