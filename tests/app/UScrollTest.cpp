// The styled scroll viewer: its slim bars, the thumb's size and place for the content, scrolling by
// the wheel and by dragging the thumb, the bar policies and the background.
#include "LayoutTestSupport.h"
#include "ScrollTestSupport.h"
#include "StyleEngineFixture.h"
#include "WheelSupport.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/scrolling/UThumb.h"

#include <QApplication>
#include <QScrollBar>

#include <string>
#include <vector>

namespace ScrollViewerTests {

using LayoutTests::AreaWidget;
using LayoutTests::HintWidget;
using Tamsel::PaintValue;
using Tamsel::ScrollBarPolicy;
using ScrollTestSupport::ThumbOf;
using Tamsel::UScroll;
using Tamsel::UThumb;
using WheelSupport::SendWheel;

// Exercises the scroll viewer through real bars, wheel events and mouse drags, with content whose
// size hint is chosen to give round numbers. A test builds a viewer, lets pending events settle
// the layout, then reads the bar's value, the thumb's geometry and the content's position, which
// have to agree with one another. Bars and thumbs are also looked up in the styles by ids made
// from the viewer's id, so viewers alive together need different ids. This helper climbs from a
// widget to the closest scroll area around it and gives null when there is none.
const QAbstractScrollArea* NearestViewer(const QWidget& widget)
{
    // Starts at the parent, so a widget that is a scroll area itself is not returned as its own
    // viewer.
    QWidget* up = widget.parentWidget();
    while (up && !qobject_cast<QAbstractScrollArea*>(up)) {
        up = up->parentWidget();
    }
    return qobject_cast<QAbstractScrollArea*>(up);
}

// Viewers are children of the fixture's window unless another parent is given, so a test deletes
// one itself only where it needs the room or the state cleared.
class UScrollTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // A viewer of the size, in the window, over content of the size hint.
    UScroll* Viewer(const std::string& id, QSize size, QSize content, QWidget* parent = nullptr)
    {
        auto* viewer = new UScroll(context, id, parent ? parent : &window);
        viewer->SetContent(new HintWidget(content));
        viewer->setGeometry(QRect(QPoint(10, 10), size));
        viewer->show();
        // Whether a bar is needed is settled in the layout that follows showing, so callers would
        // otherwise read sizes and ranges too early.
        QCoreApplication::processEvents();
        return viewer;
    }

};

TEST_F(UScrollTest, OwnBarsBecomeSlimTracksWithThumbsOnceEach)
{
    // The content is larger than the viewer both ways, so both bars are needed and both can be
    // examined.
    UScroll* viewer = Viewer("a.scroll", {200, 150}, {400, 600});
    for (const auto& [bar, orientation] :
        std::vector<std::pair<QScrollBar*, std::string>> {{viewer->verticalScrollBar(), "vertical"},
            {viewer->horizontalScrollBar(), "horizontal"}}) {
        SCOPED_TRACE(orientation);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(orientation == "vertical" ? bar->width() : bar->height(), 14);
        ASSERT_NE(styles.Find("a.scroll." + orientation + ".track"), nullptr);
        ASSERT_NE(styles.Find("a.scroll." + orientation + ".thumb"), nullptr);
        // The styled element must be the very thumb inside this bar, not another one registered
        // under the same id.
        EXPECT_EQ(styles.Find("a.scroll." + orientation + ".thumb")->View(), &ThumbOf(bar));
        EXPECT_EQ(styles.Find("a.scroll." + orientation + ".track")->Descriptor().Role, "scrollTrack");
    }
    // The vertical bar takes its 14 pixels out of the width, leaving 186 for the content; it does
    // not lie over it.
    EXPECT_EQ(viewer->viewport()->width(), 200 - 14);

    // Adapting again by hand and by a second showing must find the bars already done. Two thumbs
    // in all means one for each bar.
    viewer->Adapt();
    viewer->hide();
    viewer->show();
    EXPECT_EQ(viewer->findChildren<UThumb*>().size(), 2u) << "a bar is adapted once";
}

TEST_F(UScrollTest, NestedViewersAdaptOnlyTheirOwnBars)
{
    auto* outer = new UScroll(context, "a.outer", &window);
    auto* inner = new UScroll(context, "a.inner");
    inner->SetContent(new HintWidget({300, 900}));
    // The inner viewer is larger than the outer one, and its content larger still, so both viewers
    // have something to scroll.
    inner->setFixedSize(150, 150);
    outer->SetContent(inner);
    outer->setGeometry(0, 0, 100, 100);
    outer->show();
    outer->Adapt();
    QCoreApplication::processEvents();

    // The search goes through all descendants, so it counts the inner viewer's thumbs too: two for
    // each viewer. More would mean that the outer one had adapted bars that are not its own.
    const auto thumbs = outer->findChildren<UThumb*>();
    ASSERT_EQ(thumbs.size(), 4u);
    // An outer id attached to an inner bar would show here, because the closest scroll area above
    // that thumb would be the inner viewer.
    for (const char* id : {"a.outer.vertical.thumb", "a.outer.horizontal.thumb"}) {
        EXPECT_EQ(NearestViewer(*styles.Find(id)->View()), outer) << id;
    }
    EXPECT_EQ(&ThumbOf(inner->verticalScrollBar()), styles.Find("a.inner.vertical.thumb")->View());
    EXPECT_EQ(&ThumbOf(inner->horizontalScrollBar()), styles.Find("a.inner.horizontal.thumb")->View());
}

// The length is track × page / content, but at least 24, and the place is the value's share of the
// track left over. For 800 of content that is 200 × 200 / 800 = 50, so at the end the thumb stands
// at 200 - 50 = 150. For 100000 the share is below one pixel, so the length is held at 24 and the
// end is at 176.
TEST_F(UScrollTest, ThumbLengthIsThePagesShareAndItsPlaceTheValuesShare)
{
    struct Row {
        int contentHeight;
        ScrollBarPolicy policy;
        bool toEnd;
        QRect thumb;
    };
    // The viewport is 200 high; the least thumb is 24 long.
    const std::vector<Row> rows = {
        {400, ScrollBarPolicy::Auto, false, {0, 0, 14, 100}},
        {400, ScrollBarPolicy::Auto, true, {0, 100, 14, 100}},
        {800, ScrollBarPolicy::Auto, true, {0, 150, 14, 50}},
        {100000, ScrollBarPolicy::Auto, false, {0, 0, 14, 24}},
        {100000, ScrollBarPolicy::Auto, true, {0, 176, 14, 24}},
        {100, ScrollBarPolicy::Visible, false, {0, 0, 14, 200}}, // nothing to scroll: the whole track
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(n);
        // The content is narrower than the viewer, so no horizontal bar takes height away and the
        // track keeps its full 200. The number in the id keeps the style entries of the cases
        // apart.
        UScroll* viewer = Viewer("a.scroll" + std::to_string(n++), {100, 200}, {50, row.contentHeight});
        viewer->SetVerticalPolicy(row.policy);
        QCoreApplication::processEvents();
        QScrollBar* bar = viewer->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        if (row.toEnd) {
            // The end is taken from the bar's own range, so the case tests the thumb's place and
            // not the range.
            bar->setValue(bar->maximum());
        }
        EXPECT_EQ(ThumbOf(bar).geometry(), row.thumb);
        delete viewer;
    }
}

TEST_F(UScrollTest, TheWheelScrollsOverTheContentAndOverTheBar)
{
    UScroll* viewer = Viewer("a.scroll", {100, 200}, {50, 1000});
    QScrollBar* bar = viewer->verticalScrollBar();
    // The distance for one notch, 120 units in Qt, depends on the application's wheel setting, so
    // it is worked out here and not written as a number.
    const int step = QApplication::wheelScrollLines() * bar->singleStep();

    SendWheel(*viewer->widget(), -120);
    EXPECT_EQ(bar->value(), step);
    EXPECT_GT(ThumbOf(bar).y(), 0);

    // The thumb lies on top of the bar and receives the event itself. The bar must move by exactly
    // one more step: none would mean the event was lost, two that it was handled twice.
    SendWheel(ThumbOf(bar), -120);
    EXPECT_EQ(bar->value(), 2 * step);
    SendWheel(*viewer->widget(), 120);
    EXPECT_EQ(bar->value(), step);
}

TEST_F(UScrollTest, DraggingTheThumbScrollsByTheTracksProportionAndPressesItMeanwhile)
{
    // Range 800 over a 200-long track with a 40-long thumb: 160 pixels of travel.
    UScroll* viewer = Viewer("a.scroll", {100, 200}, {50, 1000});
    QScrollBar* bar = viewer->verticalScrollBar();
    UThumb& thumb = ThumbOf(bar);
    // The sums below rest on this length: 800 of range over 160 pixels of travel makes 5 units for
    // a pixel. If it were different, the later failures would mislead, so the test stops here.
    ASSERT_EQ(thumb.height(), 40);
    const QPoint grip = thumb.rect().center();

    QTest::mousePress(&thumb, Qt::LeftButton, {}, grip);
    EXPECT_TRUE(thumb.Pressed());
    EXPECT_EQ(thumb.PaintState(), "pressed");
    // Moving 40 along the track gives 40 × 5 = 200, and the 3 pixels sideways are ignored.
    QTest::mouseMove(&thumb, grip + QPoint(3, 40));
    EXPECT_EQ(bar->value(), 200);
    EXPECT_EQ(viewer->widget()->y(), -200) << "the content follows";
    // The thumb has followed the pointer, so the same grip point is under it again. The next move
    // is given in the thumb's coordinates and so counts from this new place.
    EXPECT_EQ(thumb.y(), 40);
    // From where the thumb now is, far beyond the end: held at the maximum.
    QTest::mouseMove(&thumb, grip + QPoint(0, 400));
    // Another 400 pixels would add 2000 to the 200 already reached; the value stops at the end of
    // the range.
    EXPECT_EQ(bar->value(), 800);
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, grip + QPoint(0, 400));
    EXPECT_FALSE(thumb.Pressed());

    // A press on the empty track does not page.
    QWidget* track = thumb.parentWidget();
    // At the maximum the thumb covers 160 to 200 of the track, so a click at 10 lands on empty
    // track. Paging would have lowered the value.
    QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(7, 10));
    EXPECT_EQ(bar->value(), 800);
}

TEST_F(UScrollTest, ADragEndsWhenTheThumbLosesThePointer)
{
    UScroll* viewer = Viewer("a.scroll", {100, 200}, {50, 1000});
    UThumb& thumb = ThumbOf(viewer->verticalScrollBar());
    int completed = 0;
    thumb.DragCompleted.Subscribe([&completed] { ++completed; });
    QTest::mousePress(&thumb, Qt::LeftButton, {}, thumb.rect().center());
    // Hiding the viewer in the middle of a drag means the thumb will not get its release. It has
    // to end the drag itself, or it would stay pressed when shown again.
    viewer->hide();
    EXPECT_FALSE(thumb.Pressed());
    EXPECT_EQ(completed, 1);
    // The button goes up for the tests that follow, which would otherwise still be dragging.
    QTest::mouseRelease(&window, Qt::LeftButton);
    // The late release must not report the same drag as completed a second time.
    EXPECT_EQ(completed, 1);
}

// A disabled direction holds the content to the viewport: 200 - 14 = 186 wide, and 40000 / 186
// rounds up to 216 high. A hidden one lets the content keep its own size and only leaves out the
// bar. With both on Auto, the horizontal bar is needed for 400 in 200; it cuts the height to 86,
// so content 100 high then needs the vertical bar as well.
TEST_F(UScrollTest, PoliciesDecideTheBarsAndTheContentsSize)
{
    struct Row {
        ScrollBarPolicy horizontal;
        ScrollBarPolicy vertical;
        QSize content;
        bool horizontalBar;
        bool verticalBar;
        // The size the content ends up with, which can be larger than its hint: 100 by 50 is
        // stretched to fill whatever the bars leave, 200 by 100 without them and 186 by 86 with
        // both.
        QSize fitted;
    };
    // The viewer is 200 × 100; the content is text of 40000 square pixels, 400 × 100 at its widest.
    const std::vector<Row> rows = {
        {ScrollBarPolicy::Disabled, ScrollBarPolicy::Auto, {400, 100}, false, true, {186, 216}}, // wraps
        {ScrollBarPolicy::Disabled, ScrollBarPolicy::Disabled, {400, 100}, false, false, {200, 100}},
        {ScrollBarPolicy::Hidden, ScrollBarPolicy::Hidden, {400, 100}, false, false, {400, 100}},
        {ScrollBarPolicy::Auto, ScrollBarPolicy::Auto, {400, 100}, true, true, {400, 100}},
        {ScrollBarPolicy::Auto, ScrollBarPolicy::Auto, {100, 50}, false, false, {200, 100}}, // fills the viewport
        {ScrollBarPolicy::Visible, ScrollBarPolicy::Visible, {100, 50}, true, true, {186, 86}},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(n);
        auto* viewer = new UScroll(context, "a.scroll" + std::to_string(n++), &window);
        // Policies are set before the content and before showing, so the first layout already
        // works under them.
        viewer->SetHorizontalPolicy(row.horizontal);
        viewer->SetVerticalPolicy(row.vertical);
        // The area follows from the hint: 40000 for 400 by 100 and 5000 for 100 by 50.
        viewer->SetContent(new AreaWidget(row.content, row.content.width() * row.content.height()));
        viewer->setGeometry(0, 0, 200, 100);
        viewer->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(viewer->horizontalScrollBar()->isVisible(), row.horizontalBar);
        EXPECT_EQ(viewer->verticalScrollBar()->isVisible(), row.verticalBar);
        EXPECT_EQ(viewer->widget()->size(), row.fitted);
        delete viewer;
    }
}

TEST_F(UScrollTest, HiddenBarsStillScroll)
{
    auto* viewer = new UScroll(context, "a.scroll", &window);
    viewer->SetVerticalPolicy(ScrollBarPolicy::Hidden);
    viewer->SetContent(new HintWidget({50, 1000}));
    viewer->setGeometry(0, 0, 100, 200);
    viewer->show();
    QCoreApplication::processEvents();
    // The wheel goes to the content and has to reach a bar that is not on screen. The bar keeps
    // its range and value, and the content moves up with it.
    SendWheel(*viewer->widget(), -120);
    EXPECT_GT(viewer->verticalScrollBar()->value(), 0);
    EXPECT_LT(viewer->widget()->y(), 0);
}

TEST_F(UScrollTest, TheViewportAndTheCornerArePaintedInTheResolvedBackingUnlessTransparent)
{
    // Set before the viewer is made, for the id a.scroll only, so the red can come from nowhere
    // but this entry.
    defaults.values[Tamsel::InterfaceStyles::Key("Dark", "a.scroll", "backing", "normal", "color")] =
        PaintValue::Color({1, 0, 0, 1});
    UScroll* viewer = Viewer("a.scroll", {100, 100}, {10, 10});
    viewer->setGeometry(0, 0, 100, 100);
    // Content larger in both directions brings up both bars, and with them the corner where they
    // meet.
    UScroll* barred = Viewer("a.barred", {100, 100}, {300, 300});
    barred->setGeometry(100, 0, 100, 100);
    ASSERT_TRUE(barred->verticalScrollBar()->isVisible() && barred->horizontalScrollBar()->isVisible());
    EXPECT_EQ(viewer->grab().toImage().pixelColor(50, 50), QColor(255, 0, 0));

    // The window behind gets a colour of its own, so a background that lets it through can be told
    // from one that is merely not red.
    window.setAutoFillBackground(true);
    QPalette blue;
    blue.setColor(QPalette::Window, QColor(0, 0, 255));
    window.setPalette(blue);
    viewer->SetTransparentBackground(true);
    barred->SetTransparentBackground(true);
    // The whole window is captured, because what should show through belongs to the parent and not
    // to the viewers.
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 255));
    // The second viewer starts at 100 across, so its corner covers 186 to 199 across and 86 to 99
    // down; this point is in its middle.
    EXPECT_EQ(image.pixelColor(193, 93), QColor(0, 0, 255)) << "the corner between the bars";
    EXPECT_EQ(viewer->frameWidth(), 0);
}

}
