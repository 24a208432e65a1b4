// Printers and targets for the print target tests: a label printer of a known model, a known office
// printer, and plain printers on any address.
#pragma once

#include "appcore/targets/PrintTarget.h"
#include "print/ZiverPrinterProfile.h"
#include "print/profiles/PrinterDescription.h"

#include <optional>
#include <string>
#include <utility>

namespace PrintTargetsTesting {

using Orvane::Print::PrinterDescription;

inline constexpr const char* UsbAddress = "usb://Maker/Printer";
inline constexpr const char* NetworkAddress = "socket://192.0.2.7:9100";
inline constexpr const char* FileAddress = "file:///dev/null";
// Matched by the known models: a 108 mm TSPL label printer and an A4 office printer.
inline constexpr const char* ZiverModelName = "Xprinter XP-420B";
inline constexpr const char* OfficeModelName = "HP LaserJet Professional P1102";

inline PrinterDescription Printer(std::string queue, std::string displayName, std::string deviceUri = UsbAddress,
    std::optional<std::string> driverFilter = {})
{
    return PrinterDescription({.Queue = std::move(queue),
        .DisplayName = std::move(displayName),
        .DeviceUri = std::move(deviceUri),
        .DriverFilter = std::move(driverFilter)});
}

// A direct target as the list makes it, with the given saved profile and head width.
inline Tamsel::PrintTarget DirectTarget(PrinterDescription printer,
    std::optional<Orvane::Print::ZiverPrinterProfile> saved = {}, std::optional<double> maxWidthMm = {})
{
    return Tamsel::PrintTarget(
        {.Printer = std::move(printer), .Direct = true, .Saved = std::move(saved), .MaxWidthMm = maxWidthMm});
}

}
