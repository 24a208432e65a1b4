// The print density the barcode checks assume when the user chose none: the label printer's, read
// from the printer settings at most once in three seconds.
#pragma once

#include "appcore/printersettings/PrinterSettingsStore.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace Tamsel {

// UI thread only (one owner asks it on every barcode status refresh).
class AutomaticDensity {
public:
    static constexpr std::int32_t Fallback = 203;
    static constexpr std::chrono::milliseconds CacheTime{3000};

    // `now` is a monotonic clock; the steady clock unless a test gives another.
    explicit AutomaticDensity(PrinterSettingsStore store,
        std::function<std::chrono::steady_clock::time_point()> now = std::chrono::steady_clock::now);

    // The bound label printer's profile density, else the only profile's, else 203; a file that
    // cannot be read or is refused gives 203 too, cached as a success is.
    std::int32_t Dpi();
    // The next Dpi reads the file again (the user picked another check resolution).
    void Forget() noexcept { readAt_.reset(); }

    // The density of the settings as read: no failure.
    static std::int32_t Chosen(const PrinterSettings& settings);

private:
    std::int32_t Read() const;

    PrinterSettingsStore store_;
    std::function<std::chrono::steady_clock::time_point()> now_;
    std::optional<std::chrono::steady_clock::time_point> readAt_;
    std::int32_t dpi_ = Fallback;
};

}
