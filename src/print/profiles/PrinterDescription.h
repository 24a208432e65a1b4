// One installed printer as the printer catalog reports it, with what its address and driver tell.
#pragma once

#include "print/ZiverPrinterProfile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace Orvane::Print {

enum class PrinterConnection : std::int32_t {
    Usb = 0,
    Network = 1,
    Other = 2,
};

// Immutable.
class PrinterDescription {
public:
    struct Fields {
        // The spooler's queue name: the printer's identity everywhere.
        std::string Queue = {};
        std::string DisplayName = {};
        // The driver's make and model.
        std::string MakeModel = {};
        // The port or device address.
        std::string DeviceUri = {};
        bool IsDefault = false;
        // The name of the driver or of its filter.
        std::optional<std::string> DriverFilter = {};
        std::optional<std::int32_t> Dpi = {};
        // The default paper name.
        std::optional<std::string> DefaultPageSize = {};
        // The spooler passes jobs to the device unchanged.
        bool RawQueue = false;

        bool operator==(const Fields&) const = default;
    };

    explicit PrinterDescription(Fields fields) : fields_(std::move(fields)) {}

    const std::string& Queue() const noexcept { return fields_.Queue; }
    const std::string& DisplayName() const noexcept { return fields_.DisplayName; }
    const std::string& MakeModel() const noexcept { return fields_.MakeModel; }
    const std::string& DeviceUri() const noexcept { return fields_.DeviceUri; }
    bool IsDefault() const noexcept { return fields_.IsDefault; }
    const std::optional<std::string>& DriverFilter() const noexcept { return fields_.DriverFilter; }
    bool RawQueue() const noexcept { return fields_.RawQueue; }
    std::optional<std::int32_t> Dpi() const noexcept { return fields_.Dpi; }
    const std::optional<std::string>& DefaultPageSize() const noexcept { return fields_.DefaultPageSize; }

    // From the scheme of the device address, ASCII letters in any case.
    PrinterConnection Connection() const;
    // From the driver's name: "tspl" before "zpl", any letter case; absent when neither is named.
    std::optional<PrinterLanguage> DriverLanguage() const;

    // Every stored member equal.
    friend bool operator==(const PrinterDescription&, const PrinterDescription&) = default;

private:
    Fields fields_;
};

}
