// The styled thumb: the bar it draws, its colour in each state and theme read from the pixels, and
// a thumb styled invisible that still drags.
#include "BackdropPaint.h"
#include "LayoutTestSupport.h"
#include "ProgramLookFixture.h"
#include "ScrollTestSupport.h"
#include "StyleEngineFixture.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/scrolling/UThumb.h"

#include <QScrollBar>

#include <string>
#include <vector>

namespace ThumbTests {

using Tamsel::PaintValue;
using Tamsel::UiDefaults;
using Tamsel::UThumb;

using BackdropPaint::Backdrop;
using BackdropPaint::Drawn;
using BackdropPaint::OverBackdrop;
using BackdropPaint::Painted;

// Reads the thumb's look from painted pixels and compares it with what the styles resolve for the
// same state, so the tests hold whatever colours a theme has. The first tests use thumbs standing
// alone, with size and state set directly. The last one puts a thumb inside a real viewer,
// overrides its style and drags it, which shows that drawing and dragging do not depend on each
// other. Pixel positions follow from the bar's inset of 4 from the sides and 2 from the ends.
class UThumbThemeTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    // Asks with the thumb's own descriptor, so the lookup is for the element the thumb paints, and
    // blends the result over the backdrop as the painted picture is.
    QColor Resolved(UThumb& thumb, const std::string& state)
    {
        return OverBackdrop(UiDefaults::Brush(styles.Resolve(thumb.Binding().Descriptor(), "backing", state, "color").first));
    }
};

TEST_F(UThumbThemeTest, EachStateDrawsItsResolvedColourInsideTheBarOnly)
{
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        auto* thumb = new UThumb(context, "a.scroll.vertical.thumb", Qt::Vertical, &window);
        thumb->setGeometry(100, 100, 14, 60);
        thumb->show();
        // Moves the pointer well away from the thumb, because the previous theme's round left it
        // there and the first look has to be the normal state.
        QTest::mouseMove(&window, QPoint(300, 250));
        QCoreApplication::processEvents();

        std::vector<std::pair<std::string, QColor>> seen;
        // In a 14 by 60 thumb the bar covers 4 to 9 across and 2 to 57 down. The samples at 7
        // across and 30 or 3 down are inside it; those at 2 and 11 across, and at 0 down, are
        // outside and must stay untouched.
        const auto look = [&] {
            const QImage image = Painted(*thumb);
            const std::string state = thumb->PaintState();
            seen.emplace_back(state, image.pixelColor(7, 30));
            EXPECT_EQ(image.pixelColor(7, 30), Resolved(*thumb, state)) << state;
            EXPECT_EQ(image.pixelColor(7, 3), Resolved(*thumb, state)) << state << ": the bar starts 2 down";
            EXPECT_EQ(image.pixelColor(2, 30), Backdrop) << state << ": 4 in from the side";
            EXPECT_EQ(image.pixelColor(11, 30), Backdrop) << state;
            EXPECT_EQ(image.pixelColor(7, 0), Backdrop) << state;
        };
        look();
        QTest::mouseMove(thumb, QPoint(7, 30));
        // A real display tells the pointer's arrival a little later.
        EXPECT_TRUE(QTest::qWaitFor([thumb] { return thumb->underMouse(); }, 2000));
        look();
        QTest::mousePress(thumb, Qt::LeftButton, {}, QPoint(7, 30));
        look();
        QTest::mouseRelease(thumb, Qt::LeftButton, {}, QPoint(7, 30));
        // Disabled comes last, after the release, since a disabled widget no longer takes the
        // mouse.
        thumb->setEnabled(false);
        look();
        // The entries are read by index below, so a wrong count has to stop the test first.
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0].first, "normal");
        EXPECT_EQ(seen[1].first, "hover");
        EXPECT_EQ(seen[2].first, "pressed");
        EXPECT_EQ(seen[3].first, "disabled");
        // Light alone is required to show a visible change under the pointer; the other themes are
        // held only to their resolved colours.
        if (std::string(theme) == "Light") {
            EXPECT_NE(seen[0].second, seen[1].second) << "the pointer over it shows";
        }
        delete thumb;
    }
}

// The bar is 4 shorter than the thumb: 40 gives 36. A thumb 3 long would give -1, which is held at
// 0. Across, 14 less 4 on both sides leaves 6.
TEST_F(UThumbThemeTest, TheBarKeepsTwoPixelsFromEachEndAndNeverGoesNegative)
{
    struct Row {
        Qt::Orientation orientation;
        QSize size;
        QRectF bar;
    };
    const std::vector<Row> rows = {
        {Qt::Vertical, {14, 40}, {4, 2, 6, 36}},
        {Qt::Vertical, {14, 3}, {4, 2, 6, 0}},
        {Qt::Horizontal, {50, 14}, {2, 4, 46, 6}},
        {Qt::Horizontal, {3, 14}, {2, 4, 0, 6}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(n);
        UThumb thumb(context, "a.thumb" + std::to_string(n++), row.orientation, &window);
        // Lifts the thumb's least length of 24, without which a resize to 3 would be raised back
        // to it.
        thumb.setMinimumSize(0, 0);
        thumb.resize(row.size);
        EXPECT_EQ(thumb.BarRect(), row.bar);
        // A bar of no length must paint nothing at all, not even a rounded end.
        EXPECT_EQ(Drawn(Painted(thumb)).empty(), row.bar.isEmpty());
    }
}

// Only the direction along the track has a minimum. The 0 across leaves the breadth to the bar
// that holds the thumb.
TEST_F(UThumbThemeTest, ThumbsAreAtLeast24LongAlongTheirTrack)
{
    const UThumb vertical(context, "a.vertical", Qt::Vertical);
    const UThumb horizontal(context, "a.horizontal", Qt::Horizontal);
    EXPECT_EQ(vertical.minimumSize(), QSize(0, 24));
    EXPECT_EQ(horizontal.minimumSize(), QSize(24, 0));
}

class UThumbStyleTest : public StyleEngineFixture::StyleEngineFixture {};

TEST_F(UThumbStyleTest, AThumbStyledInvisibleDrawsNothingButStillDrags)
{
    // The colour stays a solid red and only visibility is turned off, so nothing but that setting
    // can explain an empty picture. All four states are covered because the drag below passes
    // through more than one.
    for (const char* state : {"normal", "hover", "pressed", "disabled"}) {
        defaults.values[Tamsel::InterfaceStyles::Key("Dark", "a.scroll.vertical.thumb", "backing", state, "color")] =
            PaintValue::Color({1, 0, 0, 1});
        defaults.values[Tamsel::InterfaceStyles::Key("Dark", "a.scroll.vertical.thumb", "backing", state, "visible")] =
            PaintValue::Bool(false);
    }
    // The viewer names its thumb after itself, so the id a.scroll is what makes the overrides
    // above apply.
    auto* viewer = new Tamsel::UScroll(context, "a.scroll", &window);
    viewer->SetContent(new LayoutTests::HintWidget({50, 1000}));
    viewer->setGeometry(0, 0, 100, 200);
    viewer->show();
    QCoreApplication::processEvents();
    UThumb& thumb = ScrollTestSupport::ThumbOf(viewer->verticalScrollBar());

    EXPECT_TRUE(Drawn(Painted(thumb)).empty());
    // The thumb is 200 × 200 / 1000 = 40 long and at the top, so a press at 10 lands on it
    // although nothing is drawn there.
    QTest::mousePress(&thumb, Qt::LeftButton, {}, QPoint(7, 10));
    EXPECT_TRUE(Drawn(Painted(thumb)).empty()) << "pressed";
    QTest::mouseMove(&thumb, QPoint(7, 50));
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, QPoint(7, 50));
    // Moving 40 of the 160 pixels of travel is a quarter of the 800 range.
    EXPECT_EQ(viewer->verticalScrollBar()->value(), 200);
}

}
