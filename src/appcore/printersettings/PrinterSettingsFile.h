// The text of the printer settings file: checking it whole on reading, building it on saving.
#pragma once

#include "appcore/printersettings/PrinterSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel::PrinterSettingsFile {

// Fails with the refusals listed at PrinterSettingsStore; touches no file.
PrinterSettings Decode(std::string_view bytes);

// The indented, ASCII-only file text, after checking every queue name and profile and the label printer.
std::string Encode(const PrinterProfiles& profiles, const std::optional<std::string>& ziverPrinter);

}
