// A printer model the program knows, with the settings found to work on it.
#pragma once

#include "print/ZiverPrinterProfile.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Orvane::Print {

enum class PrinterKind : std::int32_t {
    Ziver = 0,
    Office = 1,
    Unknown = 2,
};

struct KnownPrinterModel {
    std::string_view Name;
    PrinterKind Kind;
    // Absent for a printer driven only through its system driver.
    std::optional<PrinterLanguage> Language;
    std::int32_t Dpi;
    double MaxPrintWidthMm;
    // Recommended inches per second; 0 = none.
    std::int32_t Speed;
    // Recommended darkness.
    std::int32_t Density;
    std::int32_t Direction;
    // How the values were established.
    std::string_view Evidence;
    // Inches per second; 0 = unknown.
    std::int32_t MaxSpeed;
};

}
