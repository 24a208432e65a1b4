// The label-printer profiles kept per printer queue, and which queue is the label printer.
#include "appcore/printersettings/PrinterSettings.h"

#include "core/services/TamselError.h"

#include <utility>

namespace Tamsel {

PrinterSettings::PrinterSettings() : profiles_(std::make_shared<const PrinterProfiles>()) {}

PrinterSettings::PrinterSettings(std::shared_ptr<const PrinterProfiles> profiles, std::optional<std::string> ziverPrinter)
    : profiles_(std::move(profiles)), ziverPrinter_(std::move(ziverPrinter))
{
    if (!profiles_) {
        throw InvalidOperationError("PrinterSettings needs a profiles map");
    }
}

}
