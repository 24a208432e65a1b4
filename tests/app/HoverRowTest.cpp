// The hover row and the data panel's dashed box under the program's look: their colours in each
// theme and state, and which pointer gestures run a row's action.
#include "ButtonTestSupport.h"
#include "ProgramLookFixture.h"

#include "datapanel/DashedBox.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/rows/HoverRow.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTest>

#include <memory>

namespace {

using namespace Tamsel;
using ButtonTestSupport::Backdrop;
using ButtonTestSupport::Grab;

// Checks painted pixels against design token colours looked up by name and theme, and counts how
// often a row's action runs for made-up mouse events. The fixture's Row places rows of a fixed 120
// × 30 on the shared window, and the sampled points depend on that size. A theme is set before the
// row is built, except where the switch itself is tested. Further tests cover a row without an
// action, deletion from inside an action, and the dashed box.
QColor HoverRowToken(const char* token, const char* theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

class HoverRowTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    // The row is a child of the window but is also held by the returned pointer. The pointer goes
    // first, at the end of the test's scope, and a deleted child takes itself off its parent, so
    // it is not deleted twice. The call to show has to follow setParent, which hides a widget.
    std::unique_ptr<HoverRow> Row(std::function<void()> action, bool selected, bool outlined)
    {
        auto row = std::make_unique<HoverRow>(context, std::move(action), selected, outlined);
        row->setParent(&window);
        row->setGeometry(10, 10, 120, 30);
        row->show();
        return row;
    }

    // sendEvent delivers at once, so the row has handled the leave when this returns.
    static void Leave(QWidget& widget)
    {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&widget, &leave);
    }
};

TEST_F(HoverRowTest, PaintsItsStateFromTheThemesTokensAndFollowsAThemeSwitch)
{
    // A null Fill or Border means that nothing is painted there and the backdrop shows through.
    struct Case {
        bool Selected;
        bool Outlined;
        bool Hovered;
        const char* Fill;
        const char* Border;
    };
    const Case cases[] = {
        {false, false, false, nullptr, nullptr},
        {false, false, true, "Hover", nullptr},
        {false, true, false, nullptr, "Line"},
        {true, false, false, "Soft", "FieldLine"},
        // Selection wins over the pointer.
        {true, true, true, "Soft", "FieldLine"},
    };
    for (const char* theme : {"Light", "Dark", "Gray"}) {
        Theme(theme);
        // The gray theme is expected to paint with the light theme's tokens. The name is wrapped
        // in a std::string because comparing two char pointers would compare addresses.
        const char* tokenTheme = std::string(theme) == "Dark" ? "Dark" : "Light";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(theme) + (c.Selected ? " selected" : "") + (c.Outlined ? " outlined" : "")
                + (c.Hovered ? " hovered" : ""));
            // The empty action shows that the hover colour does not depend on the row being
            // clickable.
            auto row = Row({}, c.Selected, c.Outlined);
            if (c.Hovered) {
                ButtonTestSupport::Hover(*row);
            }
            const QImage picture = Grab(*row);
            // The middle of the 120 × 30 row, clear of the border and the corners.
            EXPECT_EQ(picture.pixelColor(60, 15), c.Fill ? HoverRowToken(c.Fill, tokenTheme) : Backdrop);
            // Without a border the fill reaches the edge.
            const char* edge = c.Border ? c.Border : c.Fill;
            EXPECT_EQ(picture.pixelColor(60, 0), edge ? HoverRowToken(edge, tokenTheme) : Backdrop);
            if (c.Hovered) {
                Leave(*row);
                // Only the fill of the pointer goes away: the plain row returns to the backdrop,
                // the selected one keeps Soft.
                EXPECT_EQ(Grab(*row).pixelColor(60, 15), c.Selected ? HoverRowToken("Soft", tokenTheme) : Backdrop);
            }
        }
    }
    // A row made in one theme repaints in the next.
    Theme("Light");
    // Built before the switch and not touched after it, so the new colour must be looked up again
    // when the row paints.
    auto row = Row({}, true, false);
    Theme("Dark");
    EXPECT_EQ(Grab(*row).pixelColor(60, 15), HoverRowToken("Soft", "Dark"));
    row->SetSelected(false);
    EXPECT_EQ(Grab(*row).pixelColor(60, 15), Backdrop);
}

TEST_F(HoverRowTest, RunsItsActionOnceForAClickCompletedOverTheRow)
{
    // The count runs on through the whole test: 1 after the click, 2 after the edge release, still
    // 2 after the refused gestures and 3 after the double click.
    int runs = 0;
    auto row = Row([&runs] { ++runs; }, false, false);
    EXPECT_EQ(row->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(runs, 1);
    // The far edges count as over the row.
    QTest::mousePress(row.get(), Qt::LeftButton, {}, QPoint(5, 5));
    // The point (120, 30) lies one past the last pixel (119, 29) in both directions and still
    // counts.
    QTest::mouseRelease(row.get(), Qt::LeftButton, {}, QPoint(row->width(), row->height()));
    EXPECT_EQ(runs, 2);
    // Released away from the row, or with another button: nothing.
    QTest::mousePress(row.get(), Qt::LeftButton, {}, QPoint(5, 5));
    // This release must also end the press. If the row still took itself as pressed, the lone
    // release below would run the action.
    QTest::mouseRelease(row.get(), Qt::LeftButton, {}, QPoint(5, row->height() + 3));
    QTest::mouseClick(row.get(), Qt::RightButton, {}, QPoint(5, 5));
    // A release without its press (a press that began elsewhere).
    QTest::mouseRelease(row.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(runs, 2);
    // A double click runs it once: Qt turns its second press into a double-click event.
    QTest::mouseClick(row.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    // The event is built by hand to fix the order: click, double-click event, release. The release
    // that follows must not count as a second click.
    QApplication::sendEvent(row.get(), &second);
    QTest::mouseRelease(row.get(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(runs, 3);
}

TEST_F(HoverRowTest, ARowWithoutAnActionKeepsTheDefaultPointerAndLetsTheClickPassToItsParent)
{
    int parentPresses = 0;
    struct Parent final : QWidget {
        int* Presses;
        // Does not call the base class, so the press stays accepted here. It arrives only if the
        // row ignores it, since Qt then offers a mouse press to the parent.
        void mousePressEvent(QMouseEvent*) override { ++*Presses; }
    } parent;
    parent.Presses = &parentPresses;
    parent.resize(200, 60);
    auto* row = new HoverRow(context, {}, false, false);
    row->setParent(&parent);
    row->setGeometry(0, 0, 100, 30);
    parent.show();
    EXPECT_NE(row->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(parentPresses, 1);
}

TEST_F(HoverRowTest, TheRowMayBeDeletedByItsOwnActionLater)
{
    int runs = 0;
    auto* row = new HoverRow(context, {}, false, false);
    // The clicked row is a child of the other one, and its action deletes that parent. With
    // deleteLater the click handler can return first; a direct delete would destroy the clicked
    // row while its own handler is still running.
    auto* rebuilt = new HoverRow(
        context,
        [&] {
            ++runs;
            row->deleteLater();
        },
        false, false);
    row->setParent(&window);
    rebuilt->setParent(row);
    rebuilt->setGeometry(0, 0, 50, 20);
    row->show();
    // A QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching the dead row.
    QPointer<HoverRow> watched(rebuilt);
    QTest::mouseClick(rebuilt, Qt::LeftButton, {}, QPoint(5, 5));
    // The test does not return to an event loop, so the deferred deletion is delivered here by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(HoverRowTest, TheDashedBoxDrawsABrokenFieldLineOutlineAndNoFill)
{
    for (const char* theme : {"Light", "Dark"}) {
        SCOPED_TRACE(theme);
        Theme(theme);
        DashedBox box(context);
        box.setParent(&window);
        box.setGeometry(0, 0, 160, 60);
        box.show();
        EXPECT_EQ(box.LineColour(), HoverRowToken("FieldLine", theme));
        const QImage picture = Grab(box);
        EXPECT_EQ(picture.pixelColor(80, 30), Backdrop);
        // Along the straight top edge some pixels carry the line and some are the gaps.
        int drawn = 0;
        int gaps = 0;
        // Leaves out 12 pixels at each end of the 160, so the rounded corners are not taken for
        // gaps. That leaves 136 pixels to count.
        for (int x = 12; x < 148; ++x) {
            const QColor pixel = picture.pixelColor(x, 0);
            // A distance of up to 2 from the backdrop is a gap, and everything else counts as
            // drawn, half-covered pixels at the ends of a dash included.
            ButtonTestSupport::Distance(pixel, Backdrop) <= 2 ? ++gaps : ++drawn;
        }
        // A solid line would leave no gaps and a missing one nothing drawn, so each of them fails
        // one of the two limits. The exact dash lengths stay free.
        EXPECT_GT(drawn, 50);
        EXPECT_GT(gaps, 30);
        // The corner is rounded: the very corner pixel is left alone.
        EXPECT_EQ(picture.pixelColor(0, 0), Backdrop);
        box.setParent(nullptr);
    }
}

}
