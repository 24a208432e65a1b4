// Reordering the sections of a side panel by dragging their headers with the pointer.
#include "StyleEngineFixture.h"

#include "toolkit/scrolling/BandDrag.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/layouts/StackLayout.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace BandDragTests {

using Tamsel::BandDrag;
using Tamsel::Section;

// Builds real sections in a stack, sends mouse events to their headers and then reads the order
// back from the layout. Stack creates the bands and one BandDrag per header, and each BandDrag's
// callback raises the shared moves counter. Press, MoveTo and Release take heights in the
// container's coordinates and translate them for the header. A test must call Stack before using
// any of these helpers. A test that builds several stacks deletes the container, then clears the
// vectors and resets moves before the next one.
class BandDragTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        // Losing activation cancels a drag, so the window has to be active before the first press.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Bands "a", "b", … in a stack filling the window, each with a drag on its header.
    void Stack(int count, bool lastHidden = false)
    {
        container = new QWidget(&window);
        auto* stack = Tamsel::StackLayout(container, {}, 4);
        for (int i = 0; i < count; ++i) {
            const std::string name(1, static_cast<char>('a' + i));
            auto* section = new Section(context, "test.band." + name, QString::fromStdString(name),
                new QLabel(QString::fromStdString("Содержимое " + name)), true);
            // The vectors hold plain pointers and Stack only appends. Without clearing them
            // between stacks, index 0 would still name a band of the previous one.
            sections.push_back(section);
            drags.push_back(new BandDrag(context, *section->Header(), *section->Root(), [this] { ++moves; }));
            stack->addWidget(section->Root());
        }
        stack->addStretch(1);
        if (lastHidden) {
            // The hidden band keeps its place in the layout, so Order still lists it.
            sections.back()->Root()->hide();
        }
        container->setGeometry(0, 0, 400, 300);
        container->show();
        // Lays the bands out now, since Top and Bottom read their geometry before any event loop
        // has run.
        stack->activate();
    }

    // The titles of the bands in their order in the stack.
    std::string Order() const
    {
        std::string order;
        // The closing stretch is a layout item too, but its widget() is null, so it matches no
        // section and adds no letter.
        for (int i = 0; i < container->layout()->count(); ++i) {
            for (Section* section : sections) {
                if (container->layout()->itemAt(i)->widget() == section->Root()) {
                    order += section->Header()->Ziver().toStdString();
                }
            }
        }
        return order;
    }

    // The point of the stack in the header's own coordinates.
    static QPoint On(QWidget& header, QWidget& stack, QPoint at) { return header.mapFromGlobal(stack.mapToGlobal(at)); }

    void Press(int band)
    {
        QWidget& header = *sections[static_cast<std::size_t>(band)]->Header();
        QTest::mousePress(&header, Qt::LeftButton, {}, header.rect().center());
    }

    void MoveTo(int band, int y)
    {
        QWidget& header = *sections[static_cast<std::size_t>(band)]->Header();
        // Only the height varies between the drags; x stays 60 in the container.
        QTest::mouseMove(&header, On(header, *container, {60, y}));
    }

    void Release(int band, int y)
    {
        QWidget& header = *sections[static_cast<std::size_t>(band)]->Header();
        QTest::mouseRelease(&header, Qt::LeftButton, {}, On(header, *container, {60, y}));
        // Runs the events queued by the release before a test reads the order.
        QCoreApplication::processEvents();
    }

    void Drag(int band, int y)
    {
        Press(band);
        MoveTo(band, y);
        Release(band, y);
    }

    QWidget* Root(int band) const { return sections[static_cast<std::size_t>(band)]->Root(); }
    int Top(int band) const { return Root(band)->y(); }
    int Bottom(int band) const { return Root(band)->y() + Root(band)->height(); }

    QWidget* container = nullptr;
    std::vector<Section*> sections;
    std::vector<BandDrag*> drags;
    int moves = 0;
};

// Each row drops at an edge of a band plus an offset. Dropping "c" at Top(0) + 2 is above the
// middle of "a", so it goes before it: "cab". Dropping "a" at Bottom(2) - 2 is below the last
// middle, so it goes to the end: "bca".
TEST_F(BandDragTest, ADropPutsTheBandBeforeTheBandWhoseMiddleLiesBelowThePointer)
{
    struct Row {
        const char* name;
        int band;
        // The drop: this far from the top (or the bottom) of that band.
        int near;
        bool fromBottom;
        int offset;
        const char* order;
        // Stays 0 when the drop leaves the order as it was: "a" dropped at Top(1) + 3 would go
        // before "b", where it already is.
        int moves;
    };
    const Row rows[] = {
        {"first to the end", 0, 2, true, -2, "bca", 1},
        {"last to the top", 2, 0, false, 2, "cab", 1},
        {"middle above the first", 1, 0, false, 3, "bac", 1},
        {"on its own place", 1, 1, false, 6, "abc", 0},
        {"just below itself", 0, 1, false, 3, "abc", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Stack(3);
        const bool expanded = sections[static_cast<std::size_t>(row.band)]->Expanded();
        Drag(row.band, (row.fromBottom ? Bottom(row.near) : Top(row.near)) + row.offset);
        EXPECT_EQ(Order(), row.order);
        EXPECT_EQ(moves, row.moves);
        EXPECT_EQ(sections[static_cast<std::size_t>(row.band)]->Expanded(), expanded) << "a drag is no click";
        delete container;
        sections.clear();
        drags.clear();
        moves = 0;
    }
}

TEST_F(BandDragTest, BelowTheLastShownBandTheBandGoesRightAfterItAheadOfHiddenBands)
{
    Stack(4, true);
    // The pointer is below the middle of "c", the last shown band, so "a" lands between "c" and
    // the hidden "d".
    Drag(0, Bottom(2) - 1);
    EXPECT_EQ(Order(), "bcad");
    EXPECT_EQ(moves, 1);
}

TEST_F(BandDragTest, ASmallMoveIsAClickThatTogglesTheSection)
{
    Stack(3);
    QWidget& header = *sections[1]->Header();
    const QPoint press = header.rect().center();
    QTest::mousePress(&header, Qt::LeftButton, {}, press);
    // Three pixels each way is too little to start a drag, so the release still counts as a click.
    QTest::mouseMove(&header, press + QPoint(3, -3));
    EXPECT_FALSE(drags[1]->Dragging());
    QTest::mouseRelease(&header, Qt::LeftButton, {}, press + QPoint(3, -3));
    // The bands start expanded, so one click collapses this one.
    EXPECT_FALSE(sections[1]->Expanded());
    EXPECT_EQ(Order(), "abc");
    EXPECT_EQ(moves, 0);
}

TEST_F(BandDragTest, TheLineShowsWhereTheBandWouldGoAndTheHeaderTakesClicksAgainAfterTheDrag)
{
    Stack(3);
    Press(2);
    MoveTo(2, 1);
    ASSERT_TRUE(drags[2]->Dragging());
    EXPECT_TRUE(sections[2]->Header()->ManualPointerCapture);
    QWidget* line = drags[2]->Line();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisible());
    // The line lies where the pointer moves, so it must let mouse events through.
    EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Over the first band, which starts at 0.
    EXPECT_EQ(line->geometry(), QRect(8, 0, 400 - 16, 2));

    MoveTo(2, Top(1) + 3);
    EXPECT_EQ(drags[2]->Line(), line) << "one line per drag";
    EXPECT_EQ(line->y(), Top(1) - 1);
    MoveTo(2, 290);
    // Below the last middle, the line marks the bottom edge of the last band.
    EXPECT_EQ(line->y(), Bottom(2) - 1);

    Release(2, Top(1) + 3);
    EXPECT_EQ(Order(), "acb");
    EXPECT_EQ(drags[2]->Line(), nullptr);
    EXPECT_FALSE(sections[2]->Header()->isDown());
    QCoreApplication::processEvents();
    EXPECT_FALSE(sections[2]->Header()->ManualPointerCapture);

    QTest::mouseClick(sections[2]->Header(), Qt::LeftButton);
    EXPECT_FALSE(sections[2]->Expanded()) << "the header's click toggles again";
}

// The deactivation case comes last because it leaves the other window active.
TEST_F(BandDragTest, EscapeOrTheWindowLosingActivationCancelsTheDragWithoutMovingTheBand)
{
    QWidget other;
    const std::pair<const char*, std::function<void(QWidget&)>> cancels[] = {
        {"escape", [](QWidget& header) { QTest::keyClick(&header, Qt::Key_Escape); }},
        {"deactivation", [&other](QWidget&) {
             other.resize(100, 100);
             other.show();
             QApplication::setActiveWindow(&other);
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& [name, cancel] : cancels) {
        SCOPED_TRACE(name);
        Stack(3);
        Press(0);
        MoveTo(0, Bottom(2) - 2);
        ASSERT_TRUE(drags[0]->Dragging());
        cancel(*sections[0]->Header());
        EXPECT_FALSE(drags[0]->Dragging());
        EXPECT_EQ(drags[0]->Line(), nullptr);
        // The button is still down after the cancel. Without it, a release at this height would
        // have given "bca", so this shows that the late release drops nothing.
        Release(0, Bottom(2) - 2);
        EXPECT_EQ(Order(), "abc");
        EXPECT_EQ(moves, 0);
        delete container;
        sections.clear();
        drags.clear();
    }
}

}
