// The label-printer profile: everything the program must know to drive one label printer and its roll.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Orvane::Print {

// The numeric values are stored and compared, so they are fixed.
enum class PrinterLanguage : std::int32_t {
    Tspl = 0,
    Zpl = 1,
};

// How the printer finds the start of each label.
enum class MediaSensing : std::int32_t {
    Gap = 0,
    BlackMark = 1,
    Continuous = 2,
    // No media command is sent; the printer's own setting stays in force.
    PrinterSetting = 3,
};

// Immutable. Construction does not validate: a copy with changed members is checked by Validate when used.
class ZiverPrinterProfile {
public:
    struct Fields {
        // Also names the profile in the journal and in approvals: 1 to 64 printable ASCII characters.
        std::string Id = {};
        std::int32_t Revision = 1;
        PrinterLanguage Language = PrinterLanguage::Tspl;
        // Same across and along the label: 203, 300 or 600.
        std::int32_t Dpi = 203;
        // Across the print head, 10 to 220 mm.
        double ZiverWidthMm = 0;
        // Along the feed, 5 to 1000 mm.
        double ZiverHeightMm = 0;
        MediaSensing Media = MediaSensing::PrinterSetting;
        // Height and offset of the gap or black mark, 0 to 25.4 mm; exactly 0 without gap or mark.
        double GapMm = 0;
        double GapOffsetMm = 0;
        // Print darkness, 0 to 15.
        std::int32_t Density = 8;
        // Inches per second, 1 to 12.
        std::int32_t SpeedIps = 4;
        // 0 normal, 1 turned by 180°.
        std::int32_t Direction = 0;
        // Shift of the print origin across and along the label, 0 to 400 dots.
        std::int32_t ShiftXDots = 0;
        std::int32_t ShiftYDots = 0;
        // TSPL bitmap polarity: true when the printer prints a 1 bit black.
        bool TsplBitmapOneIsBlack = false;
    };

    explicit ZiverPrinterProfile(Fields fields) : fields_(std::move(fields)) {}

    // Every member, for a copy with changes.
    const Fields& Values() const noexcept { return fields_; }

    const std::string& Id() const noexcept { return fields_.Id; }
    std::int32_t Revision() const noexcept { return fields_.Revision; }
    PrinterLanguage Language() const noexcept { return fields_.Language; }
    std::int32_t Dpi() const noexcept { return fields_.Dpi; }
    double ZiverWidthMm() const noexcept { return fields_.ZiverWidthMm; }
    double ZiverHeightMm() const noexcept { return fields_.ZiverHeightMm; }
    MediaSensing Media() const noexcept { return fields_.Media; }
    double GapMm() const noexcept { return fields_.GapMm; }
    double GapOffsetMm() const noexcept { return fields_.GapOffsetMm; }
    std::int32_t Density() const noexcept { return fields_.Density; }
    std::int32_t SpeedIps() const noexcept { return fields_.SpeedIps; }
    std::int32_t Direction() const noexcept { return fields_.Direction; }
    std::int32_t ShiftXDots() const noexcept { return fields_.ShiftXDots; }
    std::int32_t ShiftYDots() const noexcept { return fields_.ShiftYDots; }
    bool TsplBitmapOneIsBlack() const noexcept { return fields_.TsplBitmapOneIsBlack; }

    // Label size in printer dots, rounded half away from zero.
    std::int32_t WidthDots() const;
    std::int32_t HeightDots() const;

    // Fails with TamselError PRINTER_PROFILE naming the first rule broken: "id", "revision", "dpi",
    // "size", "gap", "density", "speed", "direction" or "shift". Called before a profile is turned into
    // printer commands or stored.
    void Validate() const;

    // Every member equal; two NaN lengths count as equal.
    friend bool operator==(const ZiverPrinterProfile& a, const ZiverPrinterProfile& b) noexcept;

private:
    Fields fields_;
};

}
