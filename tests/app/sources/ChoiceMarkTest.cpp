// The check mark's pixels against its geometry: the round and square forms, checked and not, in
// the light and dark tokens, at one and two device pixels per unit, and a theme switch repainting
// a mark already shown.
#include "../ButtonTestSupport.h"
#include "../ProgramLookFixture.h"

#include "sources/ChoiceMark.h"
#include "toolkit/colours/DesignTokens.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <string>

namespace {

using namespace Tamsel;

QColor MarkTokenColour(const char* token, const char* theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

// The mark rendered over the backdrop at the scale; pixels are then read in units.
QImage MarkPicture(ChoiceMark& mark, int scale)
{
    QImage image(ChoiceMark::Size * scale, ChoiceMark::Size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(ButtonTestSupport::Backdrop);
    mark.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The colour of the device pixel under the unit point.
QColor MarkAt(const QImage& image, double x, double y, int scale)
{
    return image.pixelColor(static_cast<int>(std::floor(x * scale)), static_cast<int>(std::floor(y * scale)));
}

int MarkDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class ChoiceMarkTest : public ProgramLookFixture::ProgramLookFixture {};

TEST_F(ChoiceMarkTest, DrawsTheRoundAndSquareFormsFromTheThemeTokensAtOneAndTwoPixelsAUnit)
{
    // A point and what covers it; "white" for the dot and the tick, nullptr for the backdrop.
    struct Probe {
        double X;
        double Y;
        const char* Token;
    };
    struct Case {
        bool Round;
        bool Checked;
        std::vector<Probe> Probes;
    };
    const std::vector<Case> cases = {
        // Outside the circle's corner, on its outline, inside it.
        {true, false, {{0.5, 0.5, nullptr}, {0.5, 7.5, "FieldLine"}, {7.5, 0.5, "FieldLine"}, {7.5, 7.5, "Field"}, {3, 7.5, "Field"}}},
        // The white dot of 5.2 from 4.9 and the filled ring around it.
        {true, true, {{0.5, 0.5, nullptr}, {0.5, 7.5, "Fill"}, {7.5, 7.5, "white"}, {5.5, 7.5, "white"}, {3, 7.5, "Fill"}, {12, 7.5, "Fill"}}},
        // The rounded corner of radius 3 leaves the corner pixel; the edges and the inside are drawn.
        {false, false, {{0.2, 0.2, nullptr}, {0.5, 7.5, "FieldLine"}, {7.5, 14.5, "FieldLine"}, {7.5, 7.5, "Field"}, {2.5, 2.5, "Field"}}},
        // The tick through (3.8, 7.6), (6.3, 10.1), (11.2, 4.9): on its bend and on both strokes.
        {false, true, {{0.2, 0.2, nullptr}, {0.5, 7.5, "Fill"}, {6.3, 9.9, "white"}, {8.8, 7.5, "white"}, {5, 8.8, "white"},
                          {2.5, 2.5, "Fill"}, {11.5, 11.5, "Fill"}}},
    };
    for (const char* theme : {"Light", "Dark"}) {
        Theme(theme);
        for (const int scale : {1, 2}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(theme) + " ×" + std::to_string(scale) + (c.Round ? " round" : " square")
                    + (c.Checked ? " checked" : ""));
                ChoiceMark mark(context, c.Round, c.Checked);
                EXPECT_EQ(mark.size(), QSize(15, 15));
                const QImage picture = MarkPicture(mark, scale);
                for (const Probe& probe : c.Probes) {
                    SCOPED_TRACE(std::to_string(probe.X) + "," + std::to_string(probe.Y));
                    const QColor expected = probe.Token == nullptr ? ButtonTestSupport::Backdrop
                        : std::string(probe.Token) == "white"      ? QColor(Qt::white)
                                                                   : MarkTokenColour(probe.Token, theme);
                    // Antialiased edges blend a little into their neighbours.
                    EXPECT_LE(MarkDistance(MarkAt(picture, probe.X, probe.Y, scale), expected), 48)
                        << MarkAt(picture, probe.X, probe.Y, scale).name().toStdString() << " for " << expected.name().toStdString();
                }
            }
        }
    }
}

TEST_F(ChoiceMarkTest, AShownMarkFollowsItsCheckedFlagAndATheme)
{
    Theme("Light");
    auto* mark = new ChoiceMark(context, false, false);
    mark->setParent(&window);
    mark->move(10, 10);
    mark->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(ButtonTestSupport::Grab(*mark).pixelColor(7, 7), MarkTokenColour("Field", "Light"));
    mark->SetChecked(true);
    EXPECT_TRUE(mark->Checked());
    EXPECT_EQ(ButtonTestSupport::Grab(*mark).pixelColor(2, 2), MarkTokenColour("Fill", "Light"));
    Theme("Dark");
    EXPECT_EQ(ButtonTestSupport::Grab(*mark).pixelColor(2, 2), MarkTokenColour("Fill", "Dark"));
    // Gray draws with the light tokens.
    Theme("Gray");
    EXPECT_EQ(ButtonTestSupport::Grab(*mark).pixelColor(2, 2), MarkTokenColour("Fill", "Light"));
}

}
