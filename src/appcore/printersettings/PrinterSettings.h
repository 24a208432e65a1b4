// The label-printer profiles kept per printer queue, and which queue is the label printer.
#pragma once

#include "core/text/Utf16.h"
#include "print/ZiverPrinterProfile.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

// Queue names in ordinal UTF-16 order, which is also the order the settings file lists them in.
struct QueueNameOrder {
    bool operator()(const std::string& a, const std::string& b) const
    {
        return Orvane::Core::Utf16::CompareOrdinal(a, b) < 0;
    }
};

using PrinterProfiles = std::map<std::string, Orvane::Print::ZiverPrinterProfile, QueueNameOrder>;

// Immutable: the profiles are shared, never changed after construction.
class PrinterSettings {
public:
    // No profiles and no label printer.
    PrinterSettings();
    // Fails with InvalidOperationError when no map is given.
    PrinterSettings(std::shared_ptr<const PrinterProfiles> profiles, std::optional<std::string> ziverPrinter);

    const PrinterProfiles& Profiles() const noexcept { return *profiles_; }
    // The label printer's queue; it need not have a profile.
    const std::optional<std::string>& ZiverPrinter() const noexcept { return ziverPrinter_; }

    // Equal label printers and the very same profiles map: a settings value read again is a new value.
    friend bool operator==(const PrinterSettings& a, const PrinterSettings& b) noexcept
    {
        return a.profiles_ == b.profiles_ && a.ziverPrinter_ == b.ziverPrinter_;
    }

private:
    std::shared_ptr<const PrinterProfiles> profiles_;
    std::optional<std::string> ziverPrinter_;
};

}
