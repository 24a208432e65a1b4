// The colour wheel: its colour model, picking by presses, drags and keys at known points, a change
// callback that refuses, and the cached wheel image at the window's scaling.
#include "StyleEngineFixture.h"

#include "toolkit/colours/ProductColorWheel.h"
#include "toolkit/input/PointerCapture.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace ProductColorWheelTesting {

using Tamsel::ColorFractions;
using Tamsel::PointerCapture;
using Tamsel::ProductColorWheel;

// Drives a colour wheel widget with synthetic presses, moves, releases and keys, and compares the
// hue, saturation, brightness and alpha it then reports. The fixture's callback sits between the
// two: it records each proposed colour in `proposals` and answers with `accept`, so a test can
// count the proposals and turn them down. `At` turns a hue and a saturation into a pixel, and
// `ExpectShows` checks the way back. Results of plain arithmetic are held to `Near`, while picks
// by pointer get a wider tolerance because the pointer stands on whole pixels.
constexpr double Near = 1e-9;

// 222 × 210: the circle is 198 across, centred at (111, 105).
class ProductColorWheelTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // The base fixture goes first because the window is used right after it. The window must be
    // active before a test runs, since the tests send keys and check the focus. The wheel starts
    // as blue at half alpha, so a wheel that was left alone shows hue 4/6, saturation 1 and alpha
    // 0.5.
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        wheel = new ProductColorWheel(
            context,
            [this](const ColorFractions& proposed) {
                // Recorded before the answer is given, so a refused colour counts as a proposal
                // too.
                proposals.push_back(proposed);
                return accept;
            },
            {0, 0, 1, 0.5}, &window);
        wheel->setGeometry(0, 0, 222, ProductColorWheel::Height);
        wheel->show();
    }

    // The capture is reached through static calls and not through the fixture, so a test that
    // stops in the middle of a drag would hand it on to the next one.
    void TearDown() override
    {
        PointerCapture::Release();
        StyleEngineFixture::TearDown();
    }

    // The point at the hue's angle and the saturation's share of the radius.
    static QPoint At(double hue, double saturation)
    {
        // The y term is subtracted because widget coordinates grow downwards: `At(0.25, 1)` is
        // (111, 105 - 99) = (111, 6), straight above the centre.
        const double angle = hue * 2 * M_PI;
        return QPoint(static_cast<int>(std::lround(111 + std::cos(angle) * saturation * 99)),
            static_cast<int>(std::lround(105 - std::sin(angle) * saturation * 99)));
    }

    // The default tolerance covers the rounding in `At`: a point at most 0.7 pixels off on a
    // radius of 99 moves the saturation by about 0.007.
    void ExpectShows(double hue, double saturation, double tolerance = 0.01) const
    {
        // Compared as plain numbers, not around the turn: a hue of 0.999 is far from 0 here,
        // although the colours are next to each other.
        EXPECT_NEAR(wheel->Hue(), hue, tolerance);
        EXPECT_NEAR(wheel->Saturation(), saturation, tolerance);
    }

    // Paints the wheel as on a screen of the scaling.
    void Render(double scaling) const
    {
        // The image has the device pixels and the ratio maps them back to widget units: a wheel of
        // 100 × 210 at 1.5 is painted into 150 × 315 pixels. The fill is needed because a new
        // QImage has undefined contents.
        QImage target(QSize(wheel->width(), wheel->height()) * scaling, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(scaling);
        target.fill(Qt::transparent);
        wheel->render(&target);
    }

    // Owned by the window, its parent.
    ProductColorWheel* wheel = nullptr;
    std::vector<ColorFractions> proposals;
    // Read at each proposal, so a test can change it after `SetUp`.
    bool accept = true;
};

TEST_F(ProductColorWheelTest, AColourSetsHueSaturationBrightnessAndAlphaAndAGreyKeepsTheHue)
{
    // The order matters: the grey and the black have no hue of their own and are expected to show
    // that of the row before them. That row is {1, 0, 0.5}: red is largest, (0 - 0.5) / 1 / 6 is
    // -0.5/6, and a full turn added gives 1 - 0.5/6.
    const struct {
        const char* name;
        ColorFractions color;
        double hue;
        double saturation;
        double value;
    } rows[] = {
        {"pure red", {1, 0, 0, 1}, 0, 1, 1},
        {"yellow, red and green largest", {1, 1, 0, 1}, 1.0 / 6, 1, 1},
        {"dark green", {0, 0.5, 0, 1}, 2.0 / 6, 1, 0.5},
        {"pale blue", {0.5, 0.5, 1, 1}, 4.0 / 6, 0.5, 1},
        {"magenta side of red", {1, 0, 0.5, 1}, 1 - 0.5 / 6, 1, 1},
        {"grey keeps the hue before", {0.4, 0.4, 0.4, 0.3}, 1 - 0.5 / 6, 0, 0.4},
        {"black keeps it too", {0, 0, 0, 1}, 1 - 0.5 / 6, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        wheel->SetValue(row.color);
        EXPECT_NEAR(wheel->Hue(), row.hue, Near);
        EXPECT_NEAR(wheel->Saturation(), row.saturation, Near);
        EXPECT_NEAR(wheel->Brightness(), row.value, Near);
        EXPECT_EQ(wheel->Alpha(), row.color[3]);
        const ColorFractions shown = wheel->Value();
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(shown[i], row.color[i], Near);
        }
    }
    // A colour set by the program is not offered to the callback; that is kept for changes made by
    // the user.
    EXPECT_TRUE(proposals.empty());
}

TEST_F(ProductColorWheelTest, AMalformedColourIsRefusedNamingTheValue)
{
    // NaN needs its own row because every ordered comparison with it is false, so a check written
    // as "below 0 or above 1" would let it pass.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const std::vector<ColorFractions> rows = {
        {1, 0, 0}, {1, 0, 0, 1, 1}, {}, {nan, 0, 0, 1}, {0, infinity, 0, 1}, {0, 0, 1.0001, 1}, {0, 0, 0, -0.01}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            wheel->SetValue(rows[i]);
            ADD_FAILURE() << "accepted";
        } catch (const std::out_of_range& refusal) {
            EXPECT_STREQ(refusal.what(), "value");
        }
        // Checked after each row, so a colour with one bad part must not be taken over in part
        // either.
        ExpectShows(4.0 / 6, 1, Near);
        EXPECT_EQ(wheel->Alpha(), 0.5);
    }
}

TEST_F(ProductColorWheelTest, RgbTurnsEachSixthOfTheTurnIntoItsColour)
{
    // The odd twelfths are the middles of the six sixths, where one channel is full, one is zero
    // and one is half way: 1/12 lies between red and yellow, so green is 0.5. Hue 1 is a whole
    // turn and gives red again, as 0 does.
    const struct {
        double hue;
        ColorFractions rgb;
    } rows[] = {
        {0, {1, 0, 0, 0.7}},
        {1.0 / 12, {1, 0.5, 0, 0.7}},
        {3.0 / 12, {0.5, 1, 0, 0.7}},
        {5.0 / 12, {0, 1, 0.5, 0.7}},
        {7.0 / 12, {0, 0.5, 1, 0.7}},
        {9.0 / 12, {0.5, 0, 1, 0.7}},
        {11.0 / 12, {1, 0, 0.5, 0.7}},
        {1, {1, 0, 0, 0.7}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hue);
        const ColorFractions rgb = ProductColorWheel::Rgb(row.hue, 1, 1, 0.7);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(rgb[i], row.rgb[i], Near);
        }
    }
    // Without saturation the hue has no effect and all three channels equal the brightness. 0.5 is
    // exact in binary, so the comparison can be exact.
    const ColorFractions halfGrey = ProductColorWheel::Rgb(0.3, 0, 0.5, 1);
    EXPECT_EQ(halfGrey, (ColorFractions {0.5, 0.5, 0.5, 1}));
}

TEST_F(ProductColorWheelTest, APressAndADragPickTheColourUnderThePointer)
{
    // 99 to the right of the centre at 111, which is the rim at hue 0.
    QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(210, 105));
    ExpectShows(0, 1);
    // Stops here on a wrong count, because the next lines index into the vector.
    ASSERT_EQ(proposals.size(), 1u);
    // The brightness and the alpha the wheel had stay.
    EXPECT_NEAR(proposals[0][0], 1, 1e-3);
    // Green has the wider tolerance because it follows a small positive hue six times over: 0.003
    // of a turn already gives 0.018.
    EXPECT_NEAR(proposals[0][1], 0, 0.02);
    EXPECT_NEAR(proposals[0][2], 0, 1e-3);
    EXPECT_EQ(proposals[0][3], 0.5);
    EXPECT_TRUE(wheel->Dragging());
    EXPECT_EQ(PointerCapture::Captured(), wheel);
    EXPECT_TRUE(wheel->hasFocus());

    // The third point is 111 left of the centre and 105 below it, about 153 away, so its
    // saturation is held at 1. Its angle is about 0.621 of a turn, within the tolerance of 0.625.
    const struct {
        const char* name;
        QPoint at;
        double hue;
        double saturation;
    } path[] = {
        {"straight up, half way", QPoint(111, 105 - 50), 0.25, 50.0 / 99},
        {"the centre, hue 0 there", QPoint(111, 105), 0, 0},
        {"down and to the left, outside the circle", QPoint(0, 210), 0.625, 1},
        {"the lower right rim", At(0.875, 1), 0.875, 1},
    };
    for (const auto& step : path) {
        SCOPED_TRACE(step.name);
        QTest::mouseMove(wheel, step.at);
        ExpectShows(step.hue, step.saturation);
    }
    // One for the press and one for each of the four moves.
    EXPECT_EQ(proposals.size(), 5u);

    // The release picks at its own point before the drag ends, so the wheel shows this point and
    // not the last move's.
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, At(0.5, 0.25));
    ExpectShows(0.5, 0.25);
    EXPECT_FALSE(wheel->Dragging());
    EXPECT_EQ(PointerCapture::Captured(), nullptr);
    // Half a turn is cyan; at brightness 1 and saturation 0.25 red falls to 1 - 0.25 = 0.75.
    const ColorFractions cyanish = wheel->Value();
    EXPECT_NEAR(cyanish[0], 0.75, 0.01);
    EXPECT_NEAR(cyanish[1], 1, 0.01);
    EXPECT_NEAR(cyanish[2], 1, 0.01);
}

TEST_F(ProductColorWheelTest, ARefusedChangeLeavesTheWheelAsItWasAndCapturesNothing)
{
    accept = false;
    QTest::mousePress(wheel, Qt::LeftButton, {}, At(0.1, 0.8));
    EXPECT_EQ(proposals.size(), 1u);
    ExpectShows(4.0 / 6, 1, Near);
    EXPECT_FALSE(wheel->Dragging());
    EXPECT_EQ(PointerCapture::Captured(), nullptr);
    // Keys ask the callback as well; the second proposal shows that the key reached the wheel and
    // was refused there.
    QTest::keyClick(wheel, Qt::Key_Right);
    EXPECT_EQ(proposals.size(), 2u);
    ExpectShows(4.0 / 6, 1, Near);
}

TEST_F(ProductColorWheelTest, AnotherButtonAndADisabledWheelPickNothing)
{
    QTest::mousePress(wheel, Qt::RightButton, {}, At(0.1, 0.8));
    QTest::mouseRelease(wheel, Qt::RightButton, {}, At(0.1, 0.8));
    EXPECT_TRUE(proposals.empty());

    QTest::mousePress(wheel, Qt::LeftButton, {}, At(0.1, 0.8));
    ASSERT_TRUE(wheel->Dragging());
    // Disabled in the middle of a drag, which has to end the drag and give the capture back
    // without a release.
    wheel->setEnabled(false);
    EXPECT_FALSE(wheel->Dragging());
    EXPECT_EQ(PointerCapture::Captured(), nullptr);
    // Turned down before the callback is asked, so the count stays at the one from the press.
    EXPECT_FALSE(wheel->Publish(0.3, 0.3, 0.3));
    EXPECT_EQ(proposals.size(), 1u);
}

TEST_F(ProductColorWheelTest, ADragEndsWithEscapeAndWhenTheWheelIsHidden)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "hidden");
        wheel->show();
        QTest::mousePress(wheel, Qt::LeftButton, {}, At(0.1, 0.8));
        ASSERT_TRUE(wheel->Dragging());
        if (escape) {
            QTest::keyClick(wheel, Qt::Key_Escape);
        } else {
            wheel->hide();
        }
        EXPECT_FALSE(wheel->Dragging());
        EXPECT_EQ(PointerCapture::Captured(), nullptr);
        // Far from the pressed point on purpose: a release that still picked would change both
        // numbers.
        QTest::mouseRelease(wheel, Qt::LeftButton, {}, At(0.6, 0.2));
        // Ending the drag keeps the colour picked so far; Escape does not bring back the one
        // before the press.
        ExpectShows(0.1, 0.8);
    }
}

TEST_F(ProductColorWheelTest, TheArrowKeysStepTheHueAndTheSaturation)
{
    wheel->SetValue({1, 0, 0, 1});
    wheel->setFocus();
    // Left from hue 0 wraps to 359/360, and Right from there must give 0 and not 1. Up at full
    // saturation changes nothing but is still proposed, which is why six keys make six proposals.
    const struct {
        Qt::Key key;
        double hue;
        double saturation;
    } steps[] = {
        {Qt::Key_Left, 1 - 1.0 / 360, 1},
        {Qt::Key_Right, 0, 1},
        {Qt::Key_Right, 1.0 / 360, 1},
        {Qt::Key_Up, 1.0 / 360, 1},
        {Qt::Key_Down, 1.0 / 360, 0.99},
        {Qt::Key_Down, 1.0 / 360, 0.98},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.key));
        QTest::keyClick(wheel, step.key);
        ExpectShows(step.hue, step.saturation, 1e-9);
    }
    EXPECT_EQ(proposals.size(), 6u);
    // Escape without a drag and other keys are not the wheel's.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent by hand so that the flag can be read afterwards. A key event starts out accepted, so
    // false means that the wheel passed it on.
    QCoreApplication::sendEvent(wheel, &escape);
    EXPECT_FALSE(escape.isAccepted());
}

TEST_F(ProductColorWheelTest, TheWheelImageFollowsTheScalingAndTheBrightness)
{
    // A margin of 6 on both sides leaves 100 - 12 = 88 for the circle, and (210 - 88) / 2 = 61
    // above it. At a scaling of 1.5 the image is 88 × 1.5 = 132 pixels.
    wheel->setGeometry(0, 0, 100, ProductColorWheel::Height);
    EXPECT_EQ(wheel->Circle(), QRectF(6, 61, 88, 88));
    Render(1.5);
    const QImage first = wheel->CachedImage();
    EXPECT_EQ(first.size(), QSize(132, 132));
    Render(1.5);
    // An equal cache key means the same image data, so the second painting did not build the wheel
    // again.
    EXPECT_EQ(wheel->CachedImage().cacheKey(), first.cacheKey());

    wheel->SetValue({0, 0, 0.5, 1});
    Render(1.5);
    EXPECT_NE(wheel->CachedImage().cacheKey(), first.cacheKey());
    // The rim on the right is red whatever colour is chosen; at brightness 0.5 its red is 127.5,
    // rounded to 128.
    EXPECT_EQ(qRed(wheel->CachedImage().pixel(130, 66)), 128);

    Render(2);
    EXPECT_EQ(wheel->CachedImage().size(), QSize(176, 176));
    wheel->hide();
    EXPECT_TRUE(wheel->CachedImage().isNull());
}

TEST_F(ProductColorWheelTest, TheWheelImageShowsEachHueAtItsAngle)
{
    // 112 - 12 gives a circle of 100, one image pixel to a unit at scaling 1.
    wheel->setGeometry(0, 0, 112, ProductColorWheel::Height);
    Render(1);
    const QImage image = wheel->CachedImage();
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    const struct {
        const char* name;
        QPoint at;
        QRgb color;
    } rows[] = {
        {"red to the right", QPoint(98, 49), qRgb(255, 0, 0)},
        {"yellow-green at the top", QPoint(49, 1), qRgb(128, 255, 0)},
        {"cyan to the left", QPoint(1, 50), qRgb(0, 255, 255)},
        {"violet at the bottom", QPoint(50, 98), qRgb(128, 0, 255)},
        {"white in the middle", QPoint(50, 49), qRgb(255, 255, 255)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QRgb pixel = image.pixel(row.at);
        // The image is premultiplied, so its channels are the plain colour just where alpha is
        // 255.
        EXPECT_EQ(qAlpha(pixel), 255);
        // A pixel's centre is half a pixel off the axis and a little inside the rim.
        EXPECT_NEAR(qRed(pixel), qRed(row.color), 16);
        EXPECT_NEAR(qGreen(pixel), qGreen(row.color), 16);
        EXPECT_NEAR(qBlue(pixel), qBlue(row.color), 16);
    }
    // Outside the rim nothing is drawn; on it the pixel is partly covered.
    EXPECT_EQ(image.pixel(0, 0), 0u);
    EXPECT_GT(qAlpha(image.pixel(99, 50)), 0);
    EXPECT_LT(qAlpha(image.pixel(99, 50)), 255);
}

TEST_F(ProductColorWheelTest, AssistiveTechnologySeesASliderNamedTheColourWheel)
{
    QAccessibleInterface* peer = QAccessible::queryAccessibleInterface(wheel);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->role(), QAccessible::Slider);
    EXPECT_EQ(peer->text(QAccessible::Name), "Цветовой круг");
    EXPECT_EQ(wheel->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(wheel->minimumWidth(), 100);
}

}
