// The layers list in each look with several rows selected and while a row is dragged, saved as
// pictures when ZQ_LOOK_FOLDER names a folder.
#include "LayersListFixture.h"

#include "../LookSupport.h"
#include "mainwindow/layers/LayerRowDrag.h"

#include <QImage>

namespace LayersLookTests {

using LayersListFixture::FiveElements;
using Orvane::Core::Json;
using Tamsel::UButton;
using TestSupport::Guid;

class LayersLookTest : public LayersListFixture::LayersListFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(LayersLookTest, SelectedRowsStandOutAndADragShowsWhereTheObjectsGo)
{
    // The look's name goes into each picture's file name, so the runs for different looks do not
    // overwrite one another.
    const std::string theme = GetParam();
    Theme(GetParam());
    Json label = FiveElements();
    label["elements"][2]["locked"] = true;
    label["elements"][1]["hidden"] = true;
    label["elements"][3]["groupID"] = Guid(700);
    label["elements"][4]["groupID"] = Guid(700);
    Open(label);
    // Rows 4, 2 and 1 are to end up selected, leaving row 3 between them as the plain row the
    // colours are compared with.
    Click(Row(4));
    Click(Row(2), Qt::ControlModifier);
    Click(Row(1), Qt::ControlModifier);
    Settle();

    const QImage selection = viewer->grab().toImage();
    LookSupport::Look(selection, QString::fromStdString("layers-" + theme + "-selection"));
    // Left of the icons, inside the rows' backing.
    const auto at = [](int rowIndex) { return QPoint(6, rowIndex * 28 + 14); };
    // The list runs from the highest number down at 28 pixels a row: index 1 has its middle at y =
    // 42 and is row 4, index 2 at 70 is row 3, index 3 at 98 is row 2.
    EXPECT_EQ(selection.pixelColor(at(1)), selection.pixelColor(at(3))) << "rows 4 and 2 look alike";
    EXPECT_NE(selection.pixelColor(at(1)), selection.pixelColor(at(2))) << "a selected row stands out from 3";

    // Row 4 dragged over the lower half of row 5: the line lies between 5 and 4.
    UButton* dragged = Row(4);
    // QTest takes positions local to the widget it is given, so points chosen in the panel are
    // mapped through the screen. The mapping is redone on each call and stays right if the row has
    // moved.
    const auto on = [&](QPoint inPanel) { return dragged->mapFromGlobal(panel->mapToGlobal(inPanel)); };
    // The press at y = 42 is the middle of row 4, 36 is still inside it, and 22 is in the lower
    // half of row 5, which covers 0 to 27.
    QTest::mousePress(dragged, Qt::LeftButton, {}, on({150, 42}));
    QTest::mouseMove(dragged, on({150, 36}));
    QTest::mouseMove(dragged, on({150, 22}));
    Settle();
    ASSERT_NE(list->PendingDrag(), nullptr);
    const QWidget* line = list->PendingDrag()->DropLine();
    ASSERT_TRUE(line != nullptr && line->isVisible());
    const QImage drag = viewer->grab().toImage();
    LookSupport::Look(drag, QString::fromStdString("layers-" + theme + "-drag"));
    // The picture taken before the drag serves as the baseline for the same pixel.
    const QPoint onLine(150, line->geometry().center().y());
    EXPECT_NE(drag.pixelColor(onLine), selection.pixelColor(onLine)) << "the line is drawn";

    list->CancelDrag();
    QTest::mouseRelease(dragged, Qt::LeftButton, {}, on({150, 22}));
    Settle();
}

INSTANTIATE_TEST_SUITE_P(Looks, LayersLookTest, ::testing::ValuesIn(ProgramLookFixture::Themes));

}
