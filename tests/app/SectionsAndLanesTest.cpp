// Collapsible sections (toggling by the header, suppression, revealing a control inside) and side
// lanes whose bar drives a viewer elsewhere.
#include "LayoutTestSupport.h"
#include "ScrollTestSupport.h"
#include "StyleEngineFixture.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/controls/Section.h"
#include "toolkit/controls/SidebarLane.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/scrolling/UThumb.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace SectionsAndLanesTests {

using LayoutTests::HintWidget;
using Tamsel::Section;
using Tamsel::SidebarLane;
using Tamsel::UScroll;

// Fixture that hosts real sections in the base fixture's window. Tests build them through Placed,
// send clicks to the header, then read the section itself, the style engine and the list of states
// its callback reported.
class SectionTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // Builds a section around a 200 by 80 body, puts its root into the window's column and pumps
    // events, so visibility and header geometry are settled when the caller starts clicking or
    // measuring.
    Section* Placed(const std::string& id, bool expanded, bool wide = false)
    {
        auto* section = new Section(context, id, "Текст", new HintWidget({200, 80}), expanded,
            [this](bool state) { reported.push_back(state); }, wide);
        // A widget holds one layout, so a second section in the same test joins the column the
        // first call made. The cast is unchecked: the window's layout has to be a QVBoxLayout.
        auto* layout = window.layout() ? static_cast<QVBoxLayout*>(window.layout()) : new QVBoxLayout(&window);
        layout->addWidget(section->Root());
        layout->addStretch();
        QCoreApplication::processEvents();
        return section;
    }

    // States in the order the section's callback delivered them. An empty list therefore means
    // nothing was reported, which the suppression test relies on.
    std::vector<bool> reported;
};

TEST_F(SectionTest, ClickingTheHeaderTogglesTheBodyAndReportsTheNewState)
{
    Section* section = Placed("a.section", true);
    ASSERT_TRUE(section->Body()->isVisible());
    EXPECT_EQ(section->Header()->Icon(), "chevron-down");

    QTest::mouseClick(section->Header(), Qt::LeftButton, {}, section->Header()->rect().center());
    EXPECT_FALSE(section->Expanded());
    EXPECT_FALSE(section->Body()->isVisible());
    EXPECT_EQ(section->Header()->Icon(), "chevron-right");

    QTest::mouseClick(section->Header(), Qt::LeftButton, {}, section->Header()->rect().center());
    EXPECT_TRUE(section->Body()->isVisible());
    // Two clicks give exactly two reports, collapsed then expanded. Building the section already
    // expanded adds no entry of its own.
    EXPECT_EQ(reported, (std::vector<bool> {false, true}));
}

TEST_F(SectionTest, SuppressionHidesTheBodyAndKeepsTheExpandedState)
{
    Section* section = Placed("a.section", true);
    // Suppression is kept apart from the expanded state: the body hides and the chevron shows what
    // is visible, while Expanded still answers true. That stored state is what brings the body
    // back afterwards.
    section->SetSuppressed(true);
    EXPECT_TRUE(section->Expanded());
    EXPECT_FALSE(section->Body()->isVisible());
    EXPECT_EQ(section->Header()->Icon(), "chevron-right");

    section->SetSuppressed(false);
    EXPECT_TRUE(section->Body()->isVisible());
    EXPECT_EQ(section->Header()->Icon(), "chevron-down");
    EXPECT_TRUE(reported.empty());
}

TEST_F(SectionTest, TheBandHeaderAndDragHandleAreStyledElements)
{
    Placed("a.section", false);
    for (const std::string id : {"a.section.root", "a.section.header", "a.section.drag", "a.section.header.backing"}) {
        SCOPED_TRACE(id);
        EXPECT_NE(styles.Find(id), nullptr);
    }
    const Tamsel::UiDescriptor& backing = styles.Find("a.section.header.backing")->Descriptor();
    EXPECT_EQ(backing.Family, "disclosure");
    EXPECT_EQ(backing.Name, "Текст · фон заголовка");
    ASSERT_EQ(backing.Parts.size(), 1u);
    EXPECT_EQ(backing.Parts[0].Id, "backing");
    EXPECT_EQ(backing.Parts[0].Name, "Фон заголовка");
    // Compared as a vector, so the order of the states counts as well as their names.
    EXPECT_EQ(*backing.Parts[0].StatesOf("visible"), (std::vector<std::string> {"normal", "hover"}));

    const Tamsel::UButton* header = dynamic_cast<Tamsel::UButton*>(styles.Find("a.section.header")->View());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->height(), 36);
    EXPECT_EQ(header->Descriptor().Role, "headerContent");
    EXPECT_EQ(header->IconSize, 8);
    EXPECT_EQ(header->IconBox, 12);
}

TEST_F(SectionTest, AWideHeaderLeavesRoomAtItsRight)
{
    Section* narrow = Placed("a.narrow", true);
    Section* wide = Placed("a.wide", true, true);
    // Both sections sit in one column and get the same width, so the difference between their
    // headers is exactly the room the wide one gives up.
    EXPECT_EQ(narrow->Header()->width() - wide->Header()->width(), 36);
}

TEST_F(SectionTest, RevealingAControlOpensTheSectionsItLiesIn)
{
    // The inner section's root lies in the outer section's body and both start collapsed, so
    // opening just the nearest one would still leave the control hidden.
    auto* inner = new Section(context, "a.inner", "Внутри", new HintWidget({100, 20}), false);
    auto* outerBody = new QWidget;
    (new QVBoxLayout(outerBody))->addWidget(inner->Root());
    auto* outer = new Section(context, "a.outer", "Снаружи", outerBody, false);
    (new QVBoxLayout(&window))->addWidget(outer->Root());
    QCoreApplication::processEvents();

    Section::Reveal(*inner->Body());
    EXPECT_TRUE(inner->Expanded());
    EXPECT_TRUE(outer->Expanded());
    // A Qt widget is visible only when its ancestors are too, so this also proves that the outer
    // body is really shown.
    EXPECT_TRUE(inner->Body()->isVisible());
}

// Fixture that puts a lane at x 0 to 180 and a viewer at 200 to 380 in one window. There is no
// layout, so both helpers set geometry and call show themselves.
class SidebarLaneTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // The viewer is 200 tall, so the content height picks the case: 120 or 150 fits and leaves
    // nothing to scroll, 1000 overflows.
    UScroll* Viewer(const std::string& id, int contentHeight)
    {
        auto* viewer = new UScroll(context, id, &window);
        viewer->SetContent(new HintWidget({150, contentHeight}));
        viewer->setGeometry(200, 0, 180, 200);
        viewer->show();
        return viewer;
    }

    SidebarLane* Lane(UScroll* viewer)
    {
        // The lane's own content is 100 tall in a 200 tall lane, so any range on its bar must come
        // from the viewer.
        auto* lane = new SidebarLane(context, "a.side", new HintWidget({150, 100}), viewer, "", &window);
        lane->setGeometry(0, 0, 180, 200);
        lane->show();
        QCoreApplication::processEvents();
        return lane;
    }
};

TEST_F(SidebarLaneTest, ContentShorterThanTheViewportLeavesADisabledBar)
{
    SidebarLane* lane = Lane(Viewer("a.viewer", 120));
    EXPECT_EQ(lane->Bar().maximum(), 0);
    EXPECT_FALSE(lane->Bar().isEnabled());
}

TEST_F(SidebarLaneTest, TheBarAndTheViewerFollowEachOther)
{
    UScroll* viewer = Viewer("a.viewer", 1000);
    SidebarLane* lane = Lane(viewer);
    EXPECT_FALSE(viewer->verticalScrollBar()->isVisible());
    EXPECT_EQ(lane->Bar().width(), 14);
    // Taken from the real viewport instead of the 200 set on the viewer, so a frame or margin does
    // not upset the sum. A viewport of 200 would give 800.
    const int range = 1000 - viewer->viewport()->height();
    EXPECT_EQ(lane->Bar().maximum(), range);
    EXPECT_EQ(lane->Bar().pageStep(), viewer->viewport()->height());
    EXPECT_TRUE(lane->Bar().isEnabled());

    viewer->verticalScrollBar()->setValue(300);
    EXPECT_EQ(lane->Bar().value(), 300);

    // Dragging the lane's thumb down scrolls the viewer.
    Tamsel::UThumb& thumb = ScrollTestSupport::ThumbOf(&lane->Bar());
    // Thumb travel maps to content through the track and thumb sizes, so 40 pixels have no fixed
    // result here. The test asks for a value above 300 and for both bars to agree.
    const QPoint from = thumb.rect().center();
    QTest::mousePress(&thumb, Qt::LeftButton, {}, from);
    QTest::mouseMove(&thumb, from + QPoint(0, 40));
    QTest::mouseRelease(&thumb, Qt::LeftButton, {}, from + QPoint(0, 40));
    EXPECT_GT(viewer->verticalScrollBar()->value(), 300);
    EXPECT_EQ(viewer->verticalScrollBar()->value(), lane->Bar().value());
}

TEST_F(SidebarLaneTest, FollowingAnotherViewerLetsTheFirstGo)
{
    UScroll* first = Viewer("a.first", 1000);
    SidebarLane* lane = Lane(first);
    UScroll* second = Viewer("a.second", 150);
    // No events are pumped between this call and the checks, so the bar has to take the second
    // viewer's empty range at once.
    lane->Follow(second);
    EXPECT_EQ(lane->Followed(), second);
    EXPECT_FALSE(lane->Bar().isEnabled());

    // The first viewer can still scroll to 200. A connection left over from it would show up as a
    // moved value or a new range on the lane's bar.
    first->verticalScrollBar()->setValue(200);
    EXPECT_EQ(lane->Bar().value(), 0);
    EXPECT_EQ(lane->Bar().maximum(), 0);
}

}
