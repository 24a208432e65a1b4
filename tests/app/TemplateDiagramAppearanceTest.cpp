// The appearance services the template diagram draws with: brushes from paint values and the
// interface font family.
#include "appearance/builtin/PlatformInterfaceFont.h"
#include "appearance/builtin/UiDefaults.h"
#include "appearance/elements/PaintValue.h"

#include <QColor>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using Tamsel::PaintValue;
using Tamsel::UiDefaults;

// Checks how UiDefaults::Brush turns a PaintValue's four fractional components into bytes, and
// that the interface font family is one shared string. The rounding rows go through red and alpha
// separately. 1.0 / 510 becomes 0.5 and gives 0, while 3.0 / 510 becomes 1.5 and gives 2.
// Components outside 0 to 1 are clamped, and NaN gives 0.
TEST(TemplateDiagramAppearanceTest, BrushBytesAreRoundedHalfToEven)
{
    struct Row {
        double component;
        int byte;
    };
    // k / 510 gives exactly k / 2 when multiplied by 255.
    const std::vector<Row> rows = {
        {0, 0},         {1, 255},   {0.5, 128},  {1.0 / 510, 0}, {3.0 / 510, 2},
        {5.0 / 510, 2}, {0.14, 36}, {0.15, 38},  {-0.2, 0},      {1.7, 255},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const double c = rows[i].component;
        EXPECT_EQ(UiDefaults::Brush(PaintValue::Color({c, 0, 0, 1})).color().red(), rows[i].byte);
        EXPECT_EQ(UiDefaults::Brush(PaintValue::Color({0, 0, 0, c})).color().alpha(), rows[i].byte);
    }
}

TEST(TemplateDiagramAppearanceTest, BrushIsSolidWithComponentsInRedGreenBlueAlphaOrder)
{
    // Four different components make a swapped channel visible: times 255 they give 51, 102, 153
    // and 204.
    const PaintValue paint = PaintValue::Color({0.2, 0.4, 0.6, 0.8});
    EXPECT_EQ(paint.Rgba(), (std::vector<double>{0.2, 0.4, 0.6, 0.8}));
    const QBrush brush = UiDefaults::Brush(paint);
    EXPECT_EQ(brush.style(), Qt::SolidPattern);
    EXPECT_EQ(brush.color(), QColor(51, 102, 153, 204));
}

TEST(TemplateDiagramAppearanceTest, InterfaceFamilyIsTheDeliveredInterOneSharedObject)
{
    const QString& regular = Tamsel::PlatformInterfaceFont::Family(QFont::Normal, QFont::StyleNormal);
    const QString& boldItalic = Tamsel::PlatformInterfaceFont::Family(QFont::Bold, QFont::StyleItalic);
    // Compares addresses, not text: Family must return a reference to the same string for every
    // weight and style asked here.
    EXPECT_EQ(&regular, &boldItalic);
    EXPECT_EQ(regular, QStringLiteral("Inter"));
}

}
