// The known printer models, matching installed printers to them and the profiles proposed from them.
#include "print/profiles/KnownPrinterModels.h"

#include "print/profiles/InvariantText.h"

#include <array>
#include <utility>

namespace Orvane::Print::KnownPrinterModels {

namespace {

// Recognises an installed printer by its names and derives its kind, speed limit and first label
// profile from what is known about it. Match does the recognising; MaxSpeed, Kind and
// DefaultProfile each call it and fall back to the printer's own description or fixed defaults
// when it finds nothing. Match picks entries by position, so reordering this table means changing
// its indices too. The table is constant, so the pointers handed out stay valid.
constexpr std::array<KnownPrinterModel, 2> Models = {{
    {
        .Name = "Xprinter XP-420B",
        .Kind = PrinterKind::Ziver,
        .Language = PrinterLanguage::Tspl,
        .Dpi = 203,
        .MaxPrintWidthMm = 108,
        .Speed = 6,
        .Density = 8,
        .Direction = 1,
        .Evidence = "owner's unit, USB; paper tests 2026-11-07: direct raster at density 6 too thin, 8 chosen; "
                    "speed 6 does not fade; maximum 152 mm/s (6 ips) per the maker's specification",
        .MaxSpeed = 6,
    },
    {
        .Name = "HP LaserJet Professional P1102",
        .Kind = PrinterKind::Office,
        .Language = std::nullopt,
        .Dpi = 600,
        .MaxPrintWidthMm = 203,
        .Speed = 0,
        .Density = 0,
        .Direction = 0,
        .Evidence = "owner's A4 printer; system driver only",
        .MaxSpeed = 0,
    },
}};

// The top of the profile's speed range, used when no model matches or its maximum is unknown (0).
constexpr std::int32_t AnyPrinterMaxSpeed = 12;
constexpr std::size_t MaxIdLength = 64;

// Without a known model.
constexpr std::int32_t DefaultDpi = 203;
constexpr std::int32_t DefaultDensity = 8;
constexpr std::int32_t DefaultSpeed = 4;
constexpr std::int32_t DefaultDirection = 0;

bool IsProfileDpi(std::int32_t dpi)
{
    return dpi == 203 || dpi == 300 || dpi == 600;
}

}

std::span<const KnownPrinterModel> All()
{
    return Models;
}

const KnownPrinterModel* Match(const PrinterDescription& printer)
{
    // Both names are searched as one upper-case text, so a model named in either is found,
    // whatever its case. A longer name that contains the searched part matches too.
    const std::string name = InvariantUpper(printer.MakeModel() + " " + printer.DisplayName());
    if (name.find("XP-420B") != std::string::npos || name.find("XP 420B") != std::string::npos) {
        return &Models[0];
    }
    if (name.find("P1102") != std::string::npos) {
        return &Models[1];
    }
    return nullptr;
}

std::int32_t MaxSpeed(const PrinterDescription& printer)
{
    const KnownPrinterModel* model = Match(printer);
    return model != nullptr && model->MaxSpeed > 0 ? model->MaxSpeed : AnyPrinterMaxSpeed;
}

PrinterKind Kind(const PrinterDescription& printer)
{
    // A known model decides before the queue and page size are looked at.
    if (const KnownPrinterModel* model = Match(printer)) {
        return model->Kind;
    }
    // A queue without a driver only carries a printer's own language: the program's label jobs.
    if (printer.DriverLanguage() || printer.RawQueue()) {
        return PrinterKind::Ziver;
    }
    const auto& pageSize = printer.DefaultPageSize();
    // The comparison is exact, so any other spelling or size ends as Unknown.
    if (pageSize && (*pageSize == "A4" || *pageSize == "Letter")) {
        return PrinterKind::Office;
    }
    return PrinterKind::Unknown;
}

ZiverPrinterProfile DefaultProfile(const PrinterDescription& printer, double widthMm, double heightMm)
{
    const KnownPrinterModel* model = Match(printer);
    ZiverPrinterProfile::Fields fields;
    fields.Id = Id(printer.Queue());
    fields.Revision = 1;
    if (model != nullptr && model->Language) {
        fields.Language = *model->Language;
    } else {
        // Also reached by a known model without a language; TSPL is the last resort.
        fields.Language = printer.DriverLanguage().value_or(PrinterLanguage::Tspl);
    }
    if (model != nullptr) {
        fields.Dpi = model->Dpi;
    } else {
        const auto ownDpi = printer.Dpi();
        // Only resolutions a profile accepts are taken over: 300 stays 300, while 304 becomes 203.
        fields.Dpi = ownDpi && IsProfileDpi(*ownDpi) ? *ownDpi : DefaultDpi;
    }
    fields.ZiverWidthMm = widthMm;
    fields.ZiverHeightMm = heightMm;
    // With no media command sent, there is no gap or mark, so both lengths below must be exactly
    // 0.
    fields.Media = MediaSensing::PrinterSetting;
    fields.GapMm = 0;
    fields.GapOffsetMm = 0;
    // A model's density is used even when 0, which is a valid darkness. A speed of 0 means no
    // recommendation and lies outside 1 to 12, so it gives way to 4.
    fields.Density = model != nullptr ? model->Density : DefaultDensity;
    fields.SpeedIps = model != nullptr && model->Speed > 0 ? model->Speed : DefaultSpeed;
    fields.Direction = model != nullptr ? model->Direction : DefaultDirection;
    fields.ShiftXDots = 0;
    fields.ShiftYDots = 0;
    // False makes Tspl invert the raster's bytes before sending them.
    fields.TsplBitmapOneIsBlack = false;
    ZiverPrinterProfile profile(std::move(fields));
    // The caller's width and height are first checked here; a width of 5 mm, below the 10 mm
    // minimum, throws instead of returning a profile.
    profile.Validate();
    return profile;
}

std::string Id(std::string_view queue)
{
    // Every byte of a multi-byte UTF-8 sequence is above 0x7F, so keeping bytes keeps characters.
    std::string id;
    // The limit counts kept characters, so dropped ones use up no room: "Büro-1" becomes "Bro-1".
    for (const char c : queue) {
        if (id.size() == MaxIdLength) {
            break;
        }
        if (c >= 0x20 && c <= 0x7E) {
            id.push_back(c);
        }
    }
    // A profile id may not be empty, so a queue name with no printable ASCII gets this fixed one.
    return id.empty() ? std::string("printer") : id;
}

}
