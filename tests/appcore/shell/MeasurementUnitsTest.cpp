// Lengths shown and typed in the chosen units, their decimals, and which properties are lengths.
#include "appcore/shell/MeasurementUnits.h"

#include <gtest/gtest.h>

namespace Tamsel {
namespace {

TEST(MeasurementUnits, ShownAndTypedLengths)
{
    struct Row {
        const char* Units;
        const char* Caption;
        double PerUnit;
        double Millimetres;
        double Shown;
        // Enough to show a hundredth of a millimetre: 0.001 cm, 0.0004 in.
        int Decimals;
    };
    const Row rows[] = {
        {"mm", "мм", 1, 15, 15, 2},
        {"cm", "см", 10, 15, 1.5, 3},
        {"in", "дюйм", 25.4, 25.4, 1, 4},
        {"in", "дюйм", 25.4, 50.8, 2, 4},
        // Anything else shows millimetres.
        {"pt", "мм", 1, 7, 7, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.Units) + " " + std::to_string(row.Millimetres));
        EXPECT_EQ(MillimetresPerUnit(row.Units), row.PerUnit);
        EXPECT_EQ(LengthUnitCaption(row.Units), row.Caption);
        EXPECT_DOUBLE_EQ(FromMM(row.Units, row.Millimetres), row.Shown);
        EXPECT_DOUBLE_EQ(ToMM(row.Units, row.Shown), row.Millimetres);
        EXPECT_EQ(HundredthDecimals(row.Units), row.Decimals);
    }
}

TEST(MeasurementUnits, ALengthIsAKeyEndingInUpperCaseMM)
{
    EXPECT_TRUE(MillimeterField("xMM"));
    EXPECT_TRUE(MillimeterField("barcodeBarHeightMM"));
    EXPECT_FALSE(MillimeterField("barcodeSpacing"));
    EXPECT_FALSE(MillimeterField("widthmm"));
    EXPECT_FALSE(MillimeterField(""));
}

}
}
