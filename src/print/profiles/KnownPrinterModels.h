// The built-in table of known printer models, and what it proposes for an installed printer.
#pragma once

#include "print/ZiverPrinterProfile.h"
#include "print/profiles/KnownPrinterModel.h"
#include "print/profiles/PrinterDescription.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Orvane::Print::KnownPrinterModels {

// The models in table order.
std::span<const KnownPrinterModel> All();

// The known model of an installed printer, or nullptr.
const KnownPrinterModel* Match(const PrinterDescription& printer);

// Upper bound of the speed field in inches per second: the model's own when known, else 12.
std::int32_t MaxSpeed(const PrinterDescription& printer);

PrinterKind Kind(const PrinterDescription& printer);

// The profile proposed for a printer that has none yet, validated: a label size outside the profile's
// bounds fails with PRINTER_PROFILE "size".
ZiverPrinterProfile DefaultProfile(const PrinterDescription& printer, double widthMm, double heightMm);

// The profile identifier of a queue: its printable ASCII characters, at most 64, or "printer" when none.
std::string Id(std::string_view queue);

}
