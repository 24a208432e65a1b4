// Dragging layer rows with the real pointer: where a drop puts the selected objects (one undo step),
// when a press is a click and when a drag, every way a drag ends without change, and the rows that
// may not be dragged.
#include "LayersListFixture.h"

#include "mainwindow/layers/LayerRowDrag.h"
#include "toolkit/input/PointerCapture.h"

#include <QApplication>

#include <stdexcept>

namespace LayerRowDragTests {

using LayersListFixture::FiveElements;
using Orvane::Core::Json;
using Tamsel::PointerCapture;
using Tamsel::UButton;
using TestSupport::Guid;

class LayerRowDragTest : public LayersListFixture::LayersListFixture {
protected:
    // The element names from the top row down.
    std::string Rows() const
    {
        std::string rows;
        const Orvane::Editor::ElementList elements = engine.Elements();
        for (std::size_t i = elements.size(); i-- > 0;) {
            rows += (rows.empty() ? "" : ",") + elements[i]["name"].get<std::string>();
        }
        return rows;
    }

    // The point of the panel where the pointer goes, in the pressed row's coordinates.
    QPoint OnPressed(QPoint inPanel) const { return pressed->mapFromGlobal(panel->mapToGlobal(inPanel)); }
    // The middle of the row's height in the panel, at x.
    QPoint Middle(int n, int x = 150) const { return {x, Row(n)->y() + Row(n)->height() / 2}; }

    void Press(int n, Qt::KeyboardModifiers keys = {}, int x = 150)
    {
        pressed = Row(n);
        ASSERT_NE(pressed, nullptr);
        QTest::mousePress(pressed, Qt::LeftButton, keys, OnPressed(Middle(n, x)));
    }
    void MoveTo(QPoint inPanel) { QTest::mouseMove(pressed, OnPressed(inPanel)); }
    void Release(QPoint inPanel, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseRelease(pressed, Qt::LeftButton, keys, OnPressed(inPanel));
        Settle();
    }
    // Pressed on the row, moved there in two steps and let go.
    void Drag(int n, QPoint to)
    {
        Press(n);
        MoveTo(Middle(n) + QPoint(0, to.y() > Middle(n).y() ? 5 : -5));
        MoveTo(to);
        Release(to);
    }

    const Tamsel::LayerRowDrag* Pending() const { return list->PendingDrag(); }
    std::size_t Steps() const { return engine.Document()->UndoCount(); }

    QPointer<UButton> pressed;
};

TEST_F(LayerRowDragTest, ADropPutsTheSelectionAtTheFrontOrDirectlyBelowTheTargetRowInOneStep)
{
    // Rows 5,4,3,2,1 from the top, 28 pixels each: row 5 spans 0..28, row 4 28..56.
    const struct {
        const char* Name;
        int Dragged;
        QPoint To;
        const char* Rows;
    } cases[] = {
        {"onto the upper half of the top row", 2, {150, 5}, "2,5,4,3,1"},
        {"onto the lower half of the top row", 2, {150, 22}, "5,2,4,3,1"},
        {"onto the upper half of a row further down", 5, {150, 88}, "4,3,2,5,1"},
        {"onto the lower half of a row further down", 5, {150, 108}, "4,3,2,5,1"},
        {"onto the boundary of two rows, which is the upper one's", 1, {150, 56}, "5,4,1,3,2"},
        {"onto itself", 3, {150, 76}, "5,4,3,2,1"},
        {"below the last row", 3, {150, 200}, "5,4,3,2,1"},
        {"below the list's viewport", 3, {150, 410}, "5,4,3,2,1"},
        {"left of the list", 3, {-20, 98}, "5,4,3,2,1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(FiveElements());
        Drag(c.Dragged, c.To);
        EXPECT_EQ(Rows(), c.Rows);
        const bool moved = std::string(c.Rows) != "5,4,3,2,1";
        EXPECT_EQ(Steps(), moved ? 1U : 0U);
        EXPECT_EQ(Selected(), Guids({c.Dragged})) << "the dragged row is chosen";
        EXPECT_EQ(Pending(), nullptr);
        EXPECT_EQ(PointerCapture::Captured(), nullptr);
        if (moved) {
            engine.History(false);
            EXPECT_EQ(Rows(), "5,4,3,2,1");
        }
        EXPECT_TRUE(failures.empty());
    }
}

TEST_F(LayerRowDragTest, TheSelectedObjectsMoveTogetherAndAnUnselectedRowIsDraggedAlone)
{
    Json label = FiveElements();
    label["elements"][1]["groupID"] = Guid(700);
    label["elements"][3]["groupID"] = Guid(700);
    Open(label);

    // 2 and 4 selected; dragging 4 onto the bottom row puts both below it, in their order.
    Click(Row(4));
    Click(Row(2), Qt::ControlModifier);
    Drag(4, Middle(1));
    EXPECT_EQ(Rows(), "5,3,1,4,2");
    EXPECT_EQ(Selected(), Guids({2, 4}));
    EXPECT_EQ(Steps(), 1U);

    // Onto another selected row: nothing moves.
    Drag(4, Middle(2));
    EXPECT_EQ(Rows(), "5,3,1,4,2");
    EXPECT_EQ(Steps(), 1U);

    // An unselected row becomes the only selected one, without the rest of its group.
    Click(Row(5));
    Drag(2, Middle(5, 150) + QPoint(0, 6));
    EXPECT_EQ(Selected(), Guids({2}));
    EXPECT_EQ(Rows(), "5,2,3,1,4");
    EXPECT_EQ(Steps(), 2U);
}

TEST_F(LayerRowDragTest, ThreePixelsUpOrDownMakeADragAndItsReleaseIsNoClick)
{
    const struct {
        const char* Name;
        QPoint By;
        bool Click;
    } cases[] = {
        {"2 pixels down", {0, 2}, true},
        {"2 pixels up", {0, -2}, true},
        {"40 pixels sideways", {40, 1}, true},
        {"3 pixels down", {0, 3}, false},
        {"3 pixels up", {0, -3}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Open(FiveElements());
        Click(Row(3));
        Click(Row(4), Qt::ControlModifier);
        // Ctrl on a selected row: a click takes it off, a drag keeps the selection it drags.
        Press(4, Qt::ControlModifier);
        MoveTo(Middle(4) + c.By);
        EXPECT_EQ(PointerCapture::Captured() == pressed.data(), !c.Click);
        Release(Middle(4) + c.By, Qt::ControlModifier);
        EXPECT_EQ(Selected(), c.Click ? Guids({3}) : Guids({3, 4}));
        EXPECT_EQ(Rows(), "5,4,3,2,1");
        EXPECT_EQ(Steps(), 0U);
    }
}

TEST_F(LayerRowDragTest, ALineShowsWhereTheObjectsWouldGoWhileTheDropWouldMoveThem)
{
    Open(FiveElements());
    Click(Row(4));
    Click(Row(2), Qt::ControlModifier);
    Press(4);
    MoveTo(Middle(4) + QPoint(0, 4));
    ASSERT_NE(Pending(), nullptr);
    EXPECT_TRUE(Pending()->Dragging());
    EXPECT_EQ(Pending()->DropLine(), nullptr) << "over its own, selected, row";

    const struct {
        QPoint To;
        // The line's middle, or none.
        int Y;
    } moves[] = {{{150, 5}, 0}, {{150, 22}, 28}, {{150, 126}, 140}, {{150, 98}, -1}, {{150, 300}, -1}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.To.y());
        MoveTo(move.To);
        const QWidget* line = Pending()->DropLine();
        const bool shown = line != nullptr && line->isVisible();
        ASSERT_EQ(shown, move.Y >= 0);
        if (shown) {
            EXPECT_EQ(line->parentWidget(), panel.data());
            EXPECT_NEAR(line->geometry().center().y(), move.Y, 1);
            EXPECT_EQ(line->height(), 2);
        }
    }
    Release({150, 300});
    EXPECT_EQ(Rows(), "5,4,3,2,1");
}

TEST_F(LayerRowDragTest, EveryEarlyEndLeavesTheLabelAsItWasAndTheRowClickableAgain)
{
    std::string active = workspace;
    const struct {
        const char* Name;
        std::function<void()> End;
    } cases[] = {
        {"Escape", [this] {
             ASSERT_EQ(QApplication::focusWidget(), pressed.data());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"the capture taken by another control", [this] { PointerCapture::Capture(context, *viewer, {}); }},
        {"the window deactivated", [this] {
             QWidget other;
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             window.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
         }},
        {"the row rebuilt away", [this] {
             engine.Edit([](Json& document) { document["elements"][1]["name"] = "Цена"; });
         }},
        {"the list's cancel", [this] { list->CancelDrag(); }},
        {"another tab made active", [&active] { active = "tab2"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        active = workspace;
        list->WatchWorkspace([&active] { return active; });
        Open(FiveElements());
        const std::size_t steps = Steps();
        Press(2);
        MoveTo({150, 10});
        ASSERT_EQ(PointerCapture::Captured(), pressed.data());
        c.End();
        // Over the top row's upper half, where a live drag would bring 2 to the front.
        MoveTo({150, 5});
        Release({150, 5});
        EXPECT_EQ(Rows().substr(0, 2), "5,");
        EXPECT_EQ(Steps(), steps + (std::string(c.Name) == "the row rebuilt away" ? 1 : 0));
        EXPECT_EQ(Selected(), Guids({2})) << "the release was no click";
        EXPECT_EQ(Pending(), nullptr);
        PointerCapture::Release();
        active = workspace;
        ASSERT_NE(Row(2), nullptr);
        EXPECT_FALSE(Row(2)->ManualPointerCapture);
        Click(Row(4));
        EXPECT_EQ(Selected(), Guids({4}));
        Click(Row(2));
        EXPECT_EQ(Selected(), Guids({2})) << "the dragged row takes clicks again";
        EXPECT_TRUE(failures.empty());
    }

    // Escape before the pointer moved ends the press too: its release is no click.
    Press(4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Release(Middle(4));
    EXPECT_EQ(Selected(), Guids({2}));
}

TEST_F(LayerRowDragTest, LockedObjectsStayWhereTheyAreAndHiddenOnesMove)
{
    Json label = FiveElements();
    label["elements"][2]["locked"] = true;
    label["elements"][1]["hidden"] = true;
    Open(label);

    Drag(3, {150, 5});
    EXPECT_EQ(Rows(), "5,4,3,2,1");
    // A locked object anywhere in the selection refuses the drag of another selected row.
    Click(Row(4));
    Click(Row(3), Qt::ControlModifier);
    Press(4);
    MoveTo({150, 10});
    EXPECT_EQ(PointerCapture::Captured(), nullptr);
    EXPECT_EQ(Pending(), nullptr);
    Release({150, 5});
    EXPECT_EQ(Rows(), "5,4,3,2,1");
    EXPECT_EQ(Steps(), 0U);

    Drag(2, {150, 22});
    EXPECT_EQ(Rows(), "5,2,4,3,1");
    EXPECT_TRUE(failures.empty()) << "a refused drag is no failure";
}

TEST_F(LayerRowDragTest, OnlyALeftPressRightOfTheLeadingInsetIsTracked)
{
    Open(FiveElements());
    Press(2, {}, 5);
    EXPECT_EQ(Pending(), nullptr);
    MoveTo({5, 10});
    Release({5, 10});
    EXPECT_EQ(Rows(), "5,4,3,2,1");

    pressed = Row(2);
    QTest::mousePress(pressed, Qt::RightButton, {}, OnPressed(Middle(2)));
    EXPECT_EQ(Pending(), nullptr);
    QTest::mouseRelease(pressed, Qt::RightButton, {}, OnPressed(Middle(2)));
    EXPECT_EQ(Steps(), 0U);
}

TEST_F(LayerRowDragTest, InputAppliedAsTheDragStartsComesFirstAndMayEndTheDrag)
{
    Open(FiveElements());
    int attempts = 0;
    applyFields = [&attempts] {
        ++attempts;
        throw std::runtime_error("refused");
    };
    Drag(2, {150, 5});
    EXPECT_EQ(attempts, 1);
    ASSERT_EQ(failures.size(), 1U) << "shown by the window";
    EXPECT_EQ(Rows(), "5,4,3,2,1");
    EXPECT_TRUE(Selected().empty()) << "nothing chosen after the refusal";

    // The typed name lands and rebuilds the rows: the pressed row is gone, and so is the drag.
    applyFields = [this] { engine.Edit([](Json& document) { document["elements"][1]["name"] = "Из поля"; }); };
    Drag(4, {150, 126});
    EXPECT_EQ(Rows(), "5,4,3,Из поля,1");
    EXPECT_EQ(Steps(), 1U) << "only the typed name";
    EXPECT_EQ(PointerCapture::Captured(), nullptr);
}

}
