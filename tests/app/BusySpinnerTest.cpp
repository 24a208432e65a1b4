// The spinner figure at known phases, sizes and themes, read from offscreen images, and the repaint
// timer on the test's clock.
#include "toolkit/buttons/BusySpin.h"
#include "toolkit/buttons/BusySpinner.h"

#include "PaintCounter.h"
#include "StyleEngineFixture.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/controls/UZiver.h"

#include <QCoreApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using namespace std::chrono_literals;
using Tamsel::BusySpin;
using Tamsel::BusySpinner;
using Tamsel::DesignTokens;

// Paints the spinner into offscreen images over a fixed grey and reads single pixels to tell the
// arc, the track and the unpainted background apart. The phase and the repaint timer both follow
// the fixture's clock, so a test first moves the clock and then grabs an image or lets events run.
// Repaints are checked by counting paint events. Expected arc and track colours are looked up from
// the design tokens of a theme.
const QColor SpinnerBackdrop(60, 60, 60);

QColor TokenColour(const char* token, const std::string& theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

class BusySpinnerTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // The figures below are read in the light look unless a test changes it.
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        styles.SetTheme("Light");
    }

    // The spinner painted over the backdrop, without a background of its own.
    static QImage Grab(QWidget& spinner)
    {
        QImage image(spinner.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(SpinnerBackdrop);
        // The default flags would also draw the window background over the fill. With DrawChildren
        // alone, pixels the spinner leaves unpainted keep the backdrop colour.
        spinner.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // Runs the dispatcher's due work and the paints it asks for.
    static void Settle()
    {
        // Handling one event can post another, as when due work asks for an update and the update
        // brings a paint, so a single turn may stop short of the paint.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    // Moves the clock to the given milliseconds of its second.
    void AtTick(int milliseconds)
    {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock->Now().time_since_epoch());
        // The step goes forward or stays at 0: from 700 ms to 500 it is (500 − 700 + 1000) % 1000
        // = 800, which lands on 500 of the next second. Without the added 1000 it would be
        // negative.
        clock->Pass(std::chrono::milliseconds((milliseconds - now.count() % 1000 + 1000) % 1000));
    }
};

TEST(BusySpinAngle, OneTurnASecondFromTheClock)
{
    struct Row {
        std::chrono::milliseconds tick;
        double degrees;
    };
    // A turn is 360° in 1000 ms, so 999 ms gives 999 × 0.36 = 359.64. The last row leaves 250 ms
    // after its whole seconds and must give exactly a quarter turn, however large the clock value
    // is.
    for (const Row& row : {Row {0ms, 0.0}, Row {250ms, 90.0}, Row {500ms, 180.0}, Row {999ms, 359.64},
             Row {1000ms, 0.0}, Row {123'456'250ms, 90.0}}) {
        SCOPED_TRACE(row.tick.count());
        EXPECT_NEAR(BusySpin::Angle(Tamsel::UiClock::TimePoint(row.tick)), row.degrees, 1e-9);
    }
}

// 18 × 18: centre (9, 9), radius 7, both strokes 2 wide. The pixels read lie wholly inside the
// stroke at the left (180°), top (270°) and bottom (90°) of the circle.
TEST_F(BusySpinnerTest, TheArcRunsClockwiseFromTheAngleOverTheTrack)
{
    BusySpinner spinner(context, &window);
    EXPECT_EQ(spinner.size(), QSize(18, 18));
    const QColor line = TokenColour("Line", "Light");
    const QColor fill = TokenColour("Fill", "Light");

    AtTick(0);
    QImage image = Grab(spinner);
    // The centre of pixel (8, 15) is (8.5, 15.5), about 6.5 from the circle's centre and so
    // between the stroke's edges at 6 and 8. Angles grow clockwise from the right, which puts it
    // near 94°.
    EXPECT_EQ(image.pixelColor(8, 15), fill) << "bottom, inside 0°..108°";
    EXPECT_EQ(image.pixelColor(2, 8), line) << "left";
    EXPECT_EQ(image.pixelColor(8, 2), line) << "top";
    EXPECT_EQ(image.pixelColor(9, 9), SpinnerBackdrop) << "centre";
    EXPECT_EQ(image.pixelColor(4, 8), SpinnerBackdrop) << "inside the stroke";
    EXPECT_EQ(image.pixelColor(0, 8), SpinnerBackdrop) << "outside the stroke";

    // Half a second turns the arc by 180°. The left pixel lies near 184° and the top one near
    // 266°, both inside the arc now, while the bottom one falls back to the track.
    AtTick(500);
    image = Grab(spinner);
    EXPECT_EQ(image.pixelColor(2, 8), fill) << "left, where 180°..288° starts";
    EXPECT_EQ(image.pixelColor(8, 2), fill) << "top";
    EXPECT_EQ(image.pixelColor(8, 15), line) << "bottom";

    // The phase comes from the clock and not from the moment a spinner was made, so one made later
    // must paint the identical image.
    BusySpinner other(context, &window);
    EXPECT_EQ(Grab(other), image) << "every spinner shows the same phase";
}

TEST_F(BusySpinnerTest, TheRadiusFollowsTheShorterSide)
{
    BusySpinner spinner(context, &window);
    // The radius is half the shorter side less 2: 10 / 2 − 2 = 3 here, as 18 / 2 − 2 = 7 at the
    // default size. Taking the height would give 13 and push the circle out of the widget.
    spinner.setFixedSize(10, 30);
    AtTick(0);
    const QImage image = Grab(spinner);
    // Centre (5, 15), radius 3: the stroke covers 2 to 4 from the centre.
    EXPECT_EQ(image.pixelColor(2, 14), TokenColour("Line", "Light"));
    EXPECT_EQ(image.pixelColor(0, 14), SpinnerBackdrop);
    EXPECT_EQ(image.pixelColor(5, 15), SpinnerBackdrop);
}

TEST_F(BusySpinnerTest, DarkTakesTheDarkTokensEveryOtherThemeTheLight)
{
    BusySpinner spinner(context, &window);
    AtTick(0);
    for (const std::string theme : {"Dark", "Gray", "Light"}) {
        SCOPED_TRACE(theme);
        // No event loop turn comes between this and the grab, so the row passes only if painting
        // uses the theme of that moment.
        styles.SetTheme(theme);
        const std::string look = theme == "Dark" ? "Dark" : "Light";
        const QImage image = Grab(spinner);
        EXPECT_EQ(image.pixelColor(2, 8), TokenColour("Line", look));
        EXPECT_EQ(image.pixelColor(8, 15), TokenColour("Fill", look));
    }
}

TEST_F(BusySpinnerTest, TheOnFillFigureDrawsItsArcInTheOnFillColour)
{
    AtTick(0);
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(SpinnerBackdrop);
    {
        // The painter has its own block so that it is done with the image before the pixels are
        // read.
        QPainter painter(&image);
        // Centre, radius and stroke width are those of the 18 × 18 spinner, so the same pixels can
        // be read. The last argument changes the arc's colour and leaves the track's alone.
        BusySpin::Draw(painter, styles, QPointF(9, 9), 7, 2, true);
    }
    EXPECT_EQ(image.pixelColor(8, 15), TokenColour("OnFill", "Light"));
    EXPECT_EQ(image.pixelColor(2, 8), TokenColour("Line", "Light"));
}

TEST_F(BusySpinnerTest, RepaintsEvery40MillisecondsWhileShown)
{
    auto* spinner = new BusySpinner(context, &window);
    PaintCounter counter;
    spinner->installEventFilter(&counter);
    spinner->show();
    Settle();
    // Showing the spinner causes paints of its own; they are let through first and dropped from
    // the count.
    counter.paints = 0;

    clock->Pass(39ms);
    Settle();
    EXPECT_EQ(counter.paints, 0);
    clock->Pass(1ms);
    Settle();
    EXPECT_EQ(counter.paints, 1);
    // Events run after each period, because Qt merges updates asked for before a paint into one
    // and two periods in a row could then count once.
    clock->Pass(40ms);
    Settle();
    clock->Pass(40ms);
    Settle();
    EXPECT_EQ(counter.paints, 3);

    // Hidden halfway through a period; shown again, the next repaint is a whole period away.
    clock->Pass(20ms);
    spinner->hide();
    clock->Pass(100ms);
    Settle();
    spinner->show();
    Settle();
    counter.paints = 0;
    // A timer merely paused while hidden would have 20 ms left and repaint within these 39.
    clock->Pass(39ms);
    Settle();
    EXPECT_EQ(counter.paints, 0);
    clock->Pass(1ms);
    Settle();
    EXPECT_EQ(counter.paints, 1);
}

TEST_F(BusySpinnerTest, LineShowsASpinnerAndASecondaryCaptionSideBySideCentred)
{
    QWidget* line = BusySpinner::Line(context, "marking.wait.text", QStringLiteral("Загружаем коды"));
    line->setParent(&window);
    line->setGeometry(0, 0, 300, 40);
    line->show();
    QCoreApplication::processEvents();

    auto* spinner = dynamic_cast<BusySpinner*>(line->layout()->itemAt(0)->widget());
    auto* caption = dynamic_cast<Tamsel::UZiver*>(line->layout()->itemAt(1)->widget());
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(caption, nullptr);
    const Tamsel::UiDescriptor& d = caption->Binding().Descriptor();
    EXPECT_EQ(d.Id, "marking.wait.text");
    EXPECT_EQ(d.Family, "caption");
    EXPECT_EQ(d.Role, "secondary");
    EXPECT_EQ(d.Name, "Загружаем коды");
    EXPECT_EQ(caption->Text(), QStringLiteral("Загружаем коды"));

    // Centred in the height of 40: (40 − 18) / 2 = 11. The caption follows after a gap of 8.
    EXPECT_EQ(spinner->geometry(), QRect(0, 11, 18, 18));
    EXPECT_EQ(caption->x(), 18 + 8);
    EXPECT_EQ(caption->y(), (40 - caption->height()) / 2);
}

}
