// Validity rules, printer dots and equality of the label-printer profile.
#include "print/ZiverPrinterProfile.h"

#include "core/services/TamselError.h"
#include "print/PrinterDots.h"

#include <algorithm>
#include <cmath>

namespace Orvane::Print {

namespace {

// Checks a label printer's profile, converts its size to dots and compares profiles. Validate
// applies its rules in a fixed order, and the first broken one throws a TamselError naming the
// field, so later ones go unreported. The dot methods convert whatever size is stored without
// validating it.
constexpr std::size_t MaxIdLength = 64;
constexpr double MaxGapMm = 25.4;

// NaN is never within.
bool Within(double value, double low, double high)
{
    return value >= low && value <= high;
}

bool Within(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value >= low && value <= high;
}

bool IsPrintableAscii(char c)
{
    // Bytes of non-ASCII UTF-8 fail whether char is signed or not: they are either negative or
    // above 0x7E.
    return c >= 0x20 && c <= 0x7E;
}

// Inside printable ASCII the only white space is the space itself.
bool IsValidId(const std::string& id)
{
    // Spaces are allowed beside other characters, so "A 1" passes and an id of spaces alone does
    // not.
    return !id.empty() && id.size() <= MaxIdLength && std::ranges::all_of(id, IsPrintableAscii)
        && !std::ranges::all_of(id, [](char c) { return c == ' '; });
}

bool IsValidDpi(std::int32_t dpi)
{
    return dpi == 203 || dpi == 300 || dpi == 600;
}

bool IsValidGap(const ZiverPrinterProfile& profile)
{
    // The range holds for each kind of media and comes first, which also turns NaN away.
    if (!Within(profile.GapMm(), 0.0, MaxGapMm) || !Within(profile.GapOffsetMm(), 0.0, MaxGapMm)) {
        return false;
    }
    const bool separated = profile.Media() == MediaSensing::Gap || profile.Media() == MediaSensing::BlackMark;
    // Media without a gap or mark must carry zeros: a 2 mm gap passes with Gap or BlackMark and
    // fails otherwise. Zero is valid for those two as well.
    return separated || (profile.GapMm() == 0 && profile.GapOffsetMm() == 0);
}

bool SameLength(double a, double b)
{
    // NaN differs from itself, so without the second test a profile holding one would not equal
    // its own copy. Other lengths must match exactly, with no tolerance.
    return a == b || (std::isnan(a) && std::isnan(b));
}

void Require(bool rule, const char* field)
{
    if (!rule) {
        throw Tamsel::TamselError("PRINTER_PROFILE", field);
    }
}

}

std::int32_t ZiverPrinterProfile::WidthDots() const
{
    return DotsFromMm(fields_.ZiverWidthMm, fields_.Dpi);
}

std::int32_t ZiverPrinterProfile::HeightDots() const
{
    // The largest valid height, 1000 mm at 600 dpi, gives 23622 dots, far below the 32-bit limit.
    return DotsFromMm(fields_.ZiverHeightMm, fields_.Dpi);
}

void ZiverPrinterProfile::Validate() const
{
    Require(IsValidId(fields_.Id), "id");
    Require(fields_.Revision > 0, "revision");
    Require(IsValidDpi(fields_.Dpi), "dpi");
    // Width and height share one field name, so the error does not tell which was out of range.
    Require(Within(fields_.ZiverWidthMm, 10.0, 220.0) && Within(fields_.ZiverHeightMm, 5.0, 1000.0), "size");
    Require(IsValidGap(*this), "gap");
    Require(Within(fields_.Density, 0, 15), "density");
    Require(Within(fields_.SpeedIps, 1, 12), "speed");
    Require(Within(fields_.Direction, 0, 1), "direction");
    Require(Within(fields_.ShiftXDots, 0, 400) && Within(fields_.ShiftYDots, 0, 400), "shift");
}

bool operator==(const ZiverPrinterProfile& a, const ZiverPrinterProfile& b) noexcept
{
    const auto& x = a.fields_;
    const auto& y = b.fields_;
    // Compared by hand: a field added to the profile must be added here too, or profiles differing
    // only in it count as equal.
    return x.Id == y.Id && x.Revision == y.Revision && x.Language == y.Language && x.Dpi == y.Dpi
        && SameLength(x.ZiverWidthMm, y.ZiverWidthMm) && SameLength(x.ZiverHeightMm, y.ZiverHeightMm)
        && x.Media == y.Media && SameLength(x.GapMm, y.GapMm) && SameLength(x.GapOffsetMm, y.GapOffsetMm)
        && x.Density == y.Density && x.SpeedIps == y.SpeedIps && x.Direction == y.Direction
        && x.ShiftXDots == y.ShiftXDots && x.ShiftYDots == y.ShiftYDots
        && x.TsplBitmapOneIsBlack == y.TsplBitmapOneIsBlack;
}

}
