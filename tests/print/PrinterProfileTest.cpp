// Validity rules, printer dots and equality of the label-printer profile.
#include "core/services/TamselError.h"
#include "print/PrinterDots.h"
#include "print/ZiverPrinterProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace Orvane::Print {
namespace {

// Pins down which printer profiles are accepted, how millimetres become dots, and when two
// profiles are equal. Each test starts from one valid set of fields and changes only what it is
// about. For validation, a table row edits a fresh copy, RefusedField turns the outcome into an
// optional field name, and that name is compared with the row's. The dot and equality tests use
// the same base set, so changing its size or gap offset also changes what they expect.
ZiverPrinterProfile::Fields ValidFields()
{
    // The shift and TsplBitmapOneIsBlack keep the defaults of Fields. The tests rely on them: the
    // default shift has to pass validation, and the flag has to start false for the equality test
    // to see a difference when it is set.
    ZiverPrinterProfile::Fields fields;
    fields.Id = "xp-420b";
    fields.Revision = 1;
    fields.Language = PrinterLanguage::Tspl;
    fields.Dpi = 203;
    fields.ZiverWidthMm = 58;
    fields.ZiverHeightMm = 40;
    fields.Media = MediaSensing::Gap;
    fields.GapMm = 2;
    fields.GapOffsetMm = 0;
    fields.Density = 8;
    fields.SpeedIps = 4;
    fields.Direction = 0;
    return fields;
}

// The field of the PRINTER_PROFILE failure, or nothing when the profile is valid.
std::optional<std::string> RefusedField(const ZiverPrinterProfile::Fields& fields)
{
    // Only TamselError becomes a result. An exception of another type leaves this function and
    // fails the test through gtest.
    try {
        // The rules run in Validate, not in the constructor: the equality test below builds a
        // profile with a NaN width and expects no failure.
        ZiverPrinterProfile(fields).Validate();
        return std::nullopt;
    } catch (const Tamsel::TamselError& error) {
        // EXPECT is needed here because gtest's ASSERT macros return without a value and so
        // compile only in functions returning void.
        EXPECT_EQ(error.Code(), "PRINTER_PROFILE");
        EXPECT_EQ(std::string(error.what()), "PRINTER_PROFILE: " + error.Field());
        return error.Field();
    }
}

// One row of the validation table; an empty field means that the changed profile must be accepted.
struct ValidationCase {
    const char* name;
    // std::function gives the differing lambdas one type, including those that capture the NaN
    // value.
    std::function<void(ZiverPrinterProfile::Fields&)> change;
    std::optional<std::string> field;
};

TEST(PrinterProfileTest, ValidationRefusesTheFirstBrokenRule)
{
    // NaN needs rows of its own: every ordered comparison with it is false, so a check written as
    // "below the minimum or above the maximum" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Limits are tried on both sides where they are inclusive, such as density 15 accepted and 16
    // refused. An id may contain spaces but not consist of them. Rows that change one field lean
    // on the base: "continuous without gap" passes because the offset is already 0.
    const ValidationCase cases[] = {
        {"valid as made", [](auto&) {}, std::nullopt},
        {"id of 64 printable", [](auto& f) { f.Id = std::string(63, '~') + " "; }, std::nullopt},
        {"id of 65", [](auto& f) { f.Id = std::string(65, 'a'); }, "id"},
        {"id empty", [](auto& f) { f.Id = ""; }, "id"},
        {"id of spaces", [](auto& f) { f.Id = "   "; }, "id"},
        {"id with tab", [](auto& f) { f.Id = "a\tb"; }, "id"},
        {"id with Cyrillic", [](auto& f) { f.Id = "принтер"; }, "id"},
        {"id with DEL", [](auto& f) { f.Id = "a\x7f"; }, "id"},
        {"revision 0", [](auto& f) { f.Revision = 0; }, "revision"},
        {"revision negative", [](auto& f) { f.Revision = -1; }, "revision"},
        {"dpi 300", [](auto& f) { f.Dpi = 300; }, std::nullopt},
        {"dpi 600", [](auto& f) { f.Dpi = 600; }, std::nullopt},
        {"dpi 204", [](auto& f) { f.Dpi = 204; }, "dpi"},
        {"smallest size", [](auto& f) { f.ZiverWidthMm = 10; f.ZiverHeightMm = 5; }, std::nullopt},
        {"largest size", [](auto& f) { f.ZiverWidthMm = 220; f.ZiverHeightMm = 1000; }, std::nullopt},
        {"width 9.99", [](auto& f) { f.ZiverWidthMm = 9.99; }, "size"},
        {"width 220.01", [](auto& f) { f.ZiverWidthMm = 220.01; }, "size"},
        {"height 4.99", [](auto& f) { f.ZiverHeightMm = 4.99; }, "size"},
        {"height 1000.01", [](auto& f) { f.ZiverHeightMm = 1000.01; }, "size"},
        {"width NaN", [nan](auto& f) { f.ZiverWidthMm = nan; }, "size"},
        {"height infinite", [](auto& f) { f.ZiverHeightMm = INFINITY; }, "size"},
        {"gap 25.4", [](auto& f) { f.GapMm = 25.4; f.GapOffsetMm = 0; }, std::nullopt},
        {"black mark with offset", [](auto& f) { f.Media = MediaSensing::BlackMark; f.GapOffsetMm = 3; }, std::nullopt},
        {"gap 25.41", [](auto& f) { f.GapMm = 25.41; }, "gap"},
        {"gap negative", [](auto& f) { f.GapMm = -0.1; }, "gap"},
        {"gap offset NaN", [nan](auto& f) { f.GapOffsetMm = nan; }, "gap"},
        {"continuous with gap", [](auto& f) { f.Media = MediaSensing::Continuous; f.GapMm = 2; }, "gap"},
        {"continuous without gap", [](auto& f) { f.Media = MediaSensing::Continuous; f.GapMm = 0; }, std::nullopt},
        {"printer setting with offset",
         [](auto& f) { f.Media = MediaSensing::PrinterSetting; f.GapMm = 0; f.GapOffsetMm = 1; }, "gap"},
        {"density 0", [](auto& f) { f.Density = 0; }, std::nullopt},
        {"density 15", [](auto& f) { f.Density = 15; }, std::nullopt},
        {"density 16", [](auto& f) { f.Density = 16; }, "density"},
        {"density negative", [](auto& f) { f.Density = -1; }, "density"},
        {"speed 1", [](auto& f) { f.SpeedIps = 1; }, std::nullopt},
        {"speed 12", [](auto& f) { f.SpeedIps = 12; }, std::nullopt},
        {"speed 0", [](auto& f) { f.SpeedIps = 0; }, "speed"},
        {"speed 13", [](auto& f) { f.SpeedIps = 13; }, "speed"},
        {"direction 1", [](auto& f) { f.Direction = 1; }, std::nullopt},
        {"direction 2", [](auto& f) { f.Direction = 2; }, "direction"},
        {"direction negative", [](auto& f) { f.Direction = -1; }, "direction"},
        {"shift 400", [](auto& f) { f.ShiftXDots = 400; f.ShiftYDots = 400; }, std::nullopt},
        {"shift x -1", [](auto& f) { f.ShiftXDots = -1; }, "shift"},
        {"shift x 401", [](auto& f) { f.ShiftXDots = 401; }, "shift"},
        {"shift y 401", [](auto& f) { f.ShiftYDots = 401; }, "shift"},
        // The order of the rules: the first broken one is named.
        {"id before revision", [](auto& f) { f.Id = ""; f.Revision = 0; }, "id"},
        {"dpi before size", [](auto& f) { f.Dpi = 0; f.ZiverWidthMm = 0; }, "dpi"},
        {"size before gap", [](auto& f) { f.ZiverHeightMm = 0; f.GapMm = -1; }, "size"},
        {"speed before shift", [](auto& f) { f.SpeedIps = 0; f.ShiftYDots = -5; }, "speed"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A new copy for each row keeps one row's change from breaking the next.
        auto fields = ValidFields();
        row.change(fields);
        // Comparing optionals catches both mistakes: a refusal where none is expected, and a
        // missing or differently named one.
        EXPECT_EQ(RefusedField(fields), row.field);
    }
}

TEST(PrinterProfileTest, DotsRoundHalfAwayFromZeroAfterMultiplying)
{
    struct Row {
        double mm;
        std::int32_t dpi;
        std::int32_t dots;
    };
    // For 40 mm the sum is 40 × 203 / 25.4 = 319.69, so 320. The negative half tells this rounding
    // from adding 0.5 and flooring, which would give 0 instead of -1. The 1e12 rows must clamp,
    // since converting an out-of-range double to an integer is undefined in C++; NaN has no
    // nearest integer and is fixed at 0.
    const Row rows[] = {
        {58, 203, 464},   // 463.62
        {40, 203, 320},   // 319.69
        {100, 203, 799},  // 799.21
        {25.4, 203, 203}, // exact only when multiplied first
        {1.25, 203, 10},  // 9.99
        {0.5 * 25.4 / 300, 300, 1}, // a half, away from zero
        {-0.5 * 25.4 / 300, 300, -1},
        {1e12, 600, std::numeric_limits<std::int32_t>::max()},
        {-1e12, 600, std::numeric_limits<std::int32_t>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 203, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mm << " mm at " << row.dpi);
        EXPECT_EQ(DotsFromMm(row.mm, row.dpi), row.dots);
    }
    // The profile's own dot sizes must follow the same rounding, or a raster sized by DotsFromMm
    // would not match its label.
    const ZiverPrinterProfile profile(ValidFields());
    EXPECT_EQ(profile.WidthDots(), 464);
    EXPECT_EQ(profile.HeightDots(), 320);
}

TEST(PrinterProfileTest, EqualityCoversEveryMemberAndCountsNaNLengthsEqual)
{
    const ZiverPrinterProfile base(ValidFields());
    // Values must hand back everything the constructor took, otherwise the rebuilt profile would
    // differ.
    EXPECT_EQ(base, ZiverPrinterProfile(base.Values()));

    // Each copy below differs from the base in a single member, so an inequality can come only
    // from that member.
    auto flipped = base.Values();
    flipped.TsplBitmapOneIsBlack = true;
    EXPECT_NE(base, ZiverPrinterProfile(flipped));
    auto revised = base.Values();
    revised.Revision = 2;
    EXPECT_NE(base, ZiverPrinterProfile(revised));
    auto shifted = base.Values();
    shifted.GapOffsetMm = 0.5;
    EXPECT_NE(base, ZiverPrinterProfile(shifted));

    auto unknown = base.Values();
    unknown.ZiverWidthMm = std::numeric_limits<double>::quiet_NaN();
    // By IEEE rules NaN is unequal to itself, so a plain == on the lengths would make this profile
    // differ from its own copy.
    EXPECT_EQ(ZiverPrinterProfile(unknown), ZiverPrinterProfile(unknown));
    // Treating two NaN lengths as equal must not make NaN equal to a real width such as 58.
    EXPECT_NE(ZiverPrinterProfile(unknown), base);
}

}
}
