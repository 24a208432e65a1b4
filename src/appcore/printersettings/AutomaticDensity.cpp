/*
 * Answers with a cached density while the last read is younger than CacheTime, and otherwise reads
 * the settings through the store and lets Chosen pick a profile. Read turns the failures it lists
 * into Fallback, so Dpi keeps a failed read as long as a good one. Clearing the time stamp is what
 * forces a new read.
 */
#include "appcore/printersettings/AutomaticDensity.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"


#include "core/json/Json.h"

#include <system_error>
#include <utility>

namespace Tamsel {

AutomaticDensity::AutomaticDensity(PrinterSettingsStore store, std::function<std::chrono::steady_clock::time_point()> now)
    : store_(std::move(store)),
      now_(std::move(now))
{
}

std::int32_t AutomaticDensity::Dpi()
{
    const auto now = now_();
    if (readAt_ && now - *readAt_ < CacheTime) {
        return dpi_;
    }
    // Stamped before reading, so that a failing file is not read again on every refresh either.
    readAt_ = now;
    dpi_ = Read();
    return dpi_;
}

std::int32_t AutomaticDensity::Chosen(const PrinterSettings& settings)
{
    const PrinterProfiles& profiles = settings.Profiles();
    if (settings.ZiverPrinter()) {
        if (const auto bound = profiles.find(*settings.ZiverPrinter()); bound != profiles.end()) {
            return bound->second.Dpi();
        }
    }
    // Also reached when the bound queue has no profile: a single profile of another queue then
    // decides, while none or several give 203.
    return profiles.size() == 1 ? profiles.begin()->second.Dpi() : Fallback;
}

std::int32_t AutomaticDensity::Read() const
{
    try {
        return Chosen(store_.Read());
    } catch (const TamselError&) {
    } catch (const Orvane::Platform::IoError&) {
    } catch (const std::system_error&) {
    } catch (const JsonParseError&) {
    } catch (const nlohmann::json::exception&) {
    } catch (const InvalidOperationError&) {
    } catch (const InvalidDataError&) {
    }
    // A missing, damaged or unreadable file: the printers' common density.
    return Fallback;
}

}
