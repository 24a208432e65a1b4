// Shared pieces of the printer settings store tests: a valid profile, a store in a fresh folder
// and a short name for how a call failed.
#pragma once

#include "appcore/printersettings/PrinterSettingsStore.h"

#include "support/TempFolder.h"

#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "print/ZiverPrinterProfile.h"

#include <functional>
#include <string>

namespace PrinterSettingsTesting {

inline constexpr const char* ExampleQueue = "Xprinter XP-365B";
inline constexpr const char* SettingsFile = "runtime/profile/printer-settings.json";

// The profile of the example file: 58 x 40 mm gap labels on a 203 dpi TSPL printer.
inline Orvane::Print::ZiverPrinterProfile ExampleProfile(std::int32_t revision = 3)
{
    Orvane::Print::ZiverPrinterProfile::Fields fields;
    fields.Id = "xprinter-xp-365b";
    fields.Revision = revision;
    fields.Language = Orvane::Print::PrinterLanguage::Tspl;
    fields.Dpi = 203;
    fields.ZiverWidthMm = 58;
    fields.ZiverHeightMm = 40;
    fields.Media = Orvane::Print::MediaSensing::Gap;
    fields.GapMm = 2;
    fields.GapOffsetMm = 0;
    fields.Density = 8;
    fields.SpeedIps = 4;
    fields.Direction = 0;
    fields.ShiftXDots = 0;
    fields.ShiftYDots = 0;
    fields.TsplBitmapOneIsBlack = false;
    return Orvane::Print::ZiverPrinterProfile(fields);
}

// "CODE:field" for a coded error, "JSON" for a JSON failure, "IO" for an input/output failure,
// "GENERAL" for any other failure,
// "none" when the call succeeds.
inline std::string FailureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Tamsel::TamselError& coded) {
        return coded.Code() + ":" + coded.Field();
    } catch (const Tamsel::JsonParseError&) {
        return "JSON";
    } catch (const Orvane::Platform::IoError&) {
        return "IO";
    } catch (const std::exception&) {
        return "GENERAL";
    }
    return "none";
}

class StoreFolder {
public:
    TempFolder folder;
    const std::string path = folder.Path(SettingsFile);
    const Tamsel::PrinterSettingsStore store {path};

    std::string Write(const std::string& text) const { return folder.Write(SettingsFile, text); }
    std::string Text() const { return TempFolder::Read(path); }
};

}
