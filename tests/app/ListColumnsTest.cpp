// The column layout of plain lists: reading a definition, the remembered widths, resizing a
// column by dragging its header grip, and the file that keeps the widths across runs.
#include "StyleEngineFixture.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/DataColumnResize.h"
#include "toolkit/rows/HeaderOverViewport.h"
#include "toolkit/rows/ListColumns.h"
#include "toolkit/rows/ListColumnWidths.h"
#include "toolkit/scrolling/UScroll.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

namespace ListColumnsTests {

using Tamsel::DataColumnResize;
using Tamsel::GridLayout;
using Tamsel::ListColumns;
using Tamsel::ListColumnWidths;

// Every test gets a new fixture object, so it starts with its own folder and widths store. The
// tests drive ListColumns through its own calls or through the header's grips, then compare three
// places that must agree: the widths it holds, the grid layouts of the rows it made, and the text
// of the widths file.
class ListColumnsTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // The widths file of one test, inside the private runtime folder as the program's own is.
    std::string WidthsFile(const std::string& content) const { return folder.Write("list-columns.json", content); }


    // A header placed in the window, laid out at the width.
    QWidget* PlacedHeader(ListColumns& columns, int width = 600)
    {
        // Four titles, so the definition behind the columns must have four columns too. The id
        // given here is the prefix by which Grip finds the handles.
        QWidget* header = columns.Header("test.columns", {"", "Имя", "Описание", "Дата"}, {}, 28);
        header->setParent(&window);
        header->setGeometry(0, 0, width, 28);
        header->show();
        // Runs the layout at once rather than on a later event, so callers can read grip positions
        // or start a drag straight away.
        header->layout()->activate();
        return header;
    }

    // Matches a grip by its id, such as "test.columns.resize.3" for column 3. A column without a
    // grip gives null, which the header test expects for the fixed and the star column.
    static DataColumnResize* Grip(QWidget& header, int column)
    {
        for (auto* grip : header.findChildren<DataColumnResize*>()) {
            if (grip->Binding().Descriptor().Id == "test.columns.resize." + std::to_string(column)) {
                return grip;
            }
        }
        return nullptr;
    }

    // A real drag by the pointer: press in the grip's middle, move in two steps, release.
    static void DragBy(QWidget& grip, int dx)
    {
        // The path is kept in global coordinates and turned into local ones anew for each event. A
        // grip sits at its column's edge and may move as the column is resized; a local point
        // worked out beforehand would then add the grip's own shift to the drag.
        const QPoint start = grip.mapToGlobal(grip.rect().center());
        const auto at = [&grip](QPoint global) { return grip.mapFromGlobal(global); };
        QTest::mousePress(&grip, Qt::LeftButton, {}, at(start));
        QTest::mouseMove(&grip, at(start + QPoint(dx / 2, 0)));
        QTest::mouseMove(&grip, at(start + QPoint(dx, 0)));
        QTest::mouseRelease(&grip, Qt::LeftButton, {}, at(start + QPoint(dx, 0)));
    }

    // Reads the widths out of the row's own grid, not from ListColumns, to show that a change
    // arrived there. A star column gives 0, the same form ListColumns::Widths uses, so the indexes
    // line up. The row must come from ListColumns, as the cast to GridLayout is unchecked.
    static std::vector<double> PixelColumns(QWidget& row)
    {
        std::vector<double> widths;
        for (const auto& column : static_cast<GridLayout*>(row.layout())->Columns()) {
            widths.push_back(column.Sizing == Tamsel::GridLength::Kind::Star ? 0 : column.Value);
        }
        return widths;
    }

    // The new GUID in the path gives each test a folder of its own, so widths left by one test or
    // run are not read by another.
    const TempFolder folder {Tamsel::Paths::At("runtime/profile/list-columns-tests/" + Orvane::Core::GuidText::NewCompact()),
        {Tamsel::Paths::At("runtime/profile/list-columns-tests")}};
    // Must stay declared after the folder: members are initialised in order of declaration, and
    // this one takes its path from the folder. No file is there at first, and several tests rely
    // on that to show that nothing was written.
    ListColumnWidths widths {folder.Path("list-columns.json")};
};

TEST_F(ListColumnsTest, ADefinitionGivesWidthsResizableColumnsAndTheGridText)
{
    struct Row {
        const char* definition;
        std::vector<double> widths;
        std::vector<bool> resizable;
        int firstStar;
        const char* grid;
    };
    // A "!" fixes a column, and a star column is not resizable either; -1 means no star. In the
    // last row the commas split the text into "abc", "12", "5 0!" and "-3": the inner space spoils
    // the third number, yet its "!" still counts, while the other two bad widths become 0 and stay
    // resizable.
    const Row rows[] = {
        {"16!,96,*,190", {16, 96, 0, 190}, {false, true, false, true}, 2, "16,96,*,190"},
        {" 130 , * ,80,190", {130, 0, 80, 190}, {true, false, true, true}, 1, "130,*,80,190"},
        {"16!,44,*,140,52", {16, 44, 0, 140, 52}, {false, true, false, true, true}, 2, "16,44,*,140,52"},
        {"100,110,2*", {100, 110, 0}, {true, true, false}, 2, "100,110,2*"},
        {"96.5,1e2,+30", {96.5, 100, 30}, {true, true, true}, -1, "96.5,100,30"},
        // Not a number, or no width a grid could take: 0.
        {"abc,12,5 0!,-3", {0, 12, 0, 0}, {true, true, false, true}, -1, "0,12,0,0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.definition);
        ListColumns columns(context, "any", row.definition, 8, widths);
        EXPECT_EQ(columns.Widths(), row.widths);
        for (std::size_t i = 0; i < row.resizable.size(); ++i) {
            EXPECT_EQ(columns.Resizable(static_cast<int>(i)), row.resizable[i]) << i;
        }
        EXPECT_EQ(columns.FirstStar(), row.firstStar);
        EXPECT_EQ(columns.Definition(), row.grid);
    }
}

TEST_F(ListColumnsTest, RememberedWidthsApplyOnlyToResizableColumnsWithinLimitsAndOfTheRightCount)
{
    struct Row {
        const char* file;
        const char* grid;
    };
    // A wrong count drops the whole entry, but a bad value drops only itself: with "wide" and 40,
    // column 1 keeps its 96 and column 3 takes 40, which is the lowest width allowed. The 99 and
    // 77 of the second row fall on the fixed and the star column and are ignored.
    const Row rows[] = {
        {R"({"shop-goods":[16,120,0,250]})", "16,120,*,250"},
        {R"({"shop-goods":[99,120,77,250]})", "16,120,*,250"},
        {R"({"shop-goods":[16,120,0]})", "16,96,*,190"},
        {R"({"shop-goods":[16,30,0,1000]})", "16,96,*,190"},
        {R"({"shop-goods":[16,"wide",0,40]})", "16,96,*,40"},
        {R"({"shop-goods":{"a":1}})", "16,96,*,190"},
        {R"({"other":[16,120,0,250]})", "16,96,*,190"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // Made after the file is written and anew for each row, because all rows reuse one file
        // name and a store kept from before could still hold the previous content.
        ListColumnWidths fresh(WidthsFile(row.file));
        EXPECT_EQ(ListColumns(context, "shop-goods", "16!,96,*,190", 8, fresh).Definition(), row.grid);
    }
}

TEST_F(ListColumnsTest, SetRoundsHalvesToEvenHoldsTheLimitsAndReachesEveryPlacedRow)
{
    ListColumns columns(context, "printers-journal", "130,*,80,190", 8, widths);
    QWidget* first = columns.Row();
    QWidget* second = columns.Row();
    first->setParent(&window);
    second->setParent(&window);
    // The limits are 40 and 900. Halves go to the even neighbour, so 100.5 gives 100 but 101.5
    // gives 102. The last pair leaves column 0 at 120, the width the detached row is expected to
    // keep further down.
    const std::pair<double, double> rows[] = {{37.4, 40}, {950, 900}, {100.5, 100}, {101.5, 102}, {120.49, 120}};
    for (const auto& [asked, given] : rows) {
        SCOPED_TRACE(asked);
        columns.Set(0, asked, false);
        EXPECT_EQ(columns.Widths()[0], given);
        EXPECT_EQ(PixelColumns(*first)[0], given);
        EXPECT_EQ(PixelColumns(*second)[0], given);
    }
    EXPECT_FALSE(std::filesystem::exists(widths.Path())) << "nothing remembered without asking";

    // A row taken out of its tree is forgotten and keeps what it had.
    second->setParent(nullptr);
    // The third argument asks for the widths to be remembered. The whole set is written, not just
    // the changed column, with 0 in the star's place.
    columns.Set(0, 150, true);
    EXPECT_EQ(PixelColumns(*first)[0], 150);
    EXPECT_EQ(PixelColumns(*second)[0], 120);
    // Without a parent the row belongs to the test, so it is deleted here; the first row is left
    // to the window.
    delete second;
    EXPECT_EQ(TempFolder::Read(widths.Path()), R"({"printers-journal":[150,0,80,190]})");
}

TEST_F(ListColumnsTest, TheHeaderHasTitlesAndAGripAtTheRightEdgeBeforeTheStarAndAtTheLeftEdgeAfterIt)
{
    ListColumns columns(context, "shop-goods", "16!,96,*,190", 8, widths);
    QWidget* header = PlacedHeader(columns);
    const auto* grid = static_cast<GridLayout*>(header->layout());
    const std::vector<int> arranged = grid->ArrangedColumns();
    ASSERT_EQ(arranged.size(), 4U);
    EXPECT_EQ(Grip(*header, 0), nullptr);
    EXPECT_EQ(Grip(*header, 2), nullptr);
    DataColumnResize* right = Grip(*header, 1);
    DataColumnResize* left = Grip(*header, 3);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    // Centred in the 8-pixel gaps: after column 1, before column 3.
    const int afterColumn1 = 16 + 8 + 96;
    // QRect::center rounds down for an even width: a grip from 120 to 127 has its centre at 123,
    // and adding 1 gives 124, the middle of the gap that starts at 120.
    EXPECT_EQ(right->geometry().center().x() + 1, afterColumn1 + 4);
    const int beforeColumn3 = 600 - 190;
    // The gap before column 3 runs from 402 to 409, so the centre is 405, and 406 after the same
    // correction, which is 410 - 4.
    EXPECT_EQ(left->geometry().center().x() + 1, beforeColumn3 - 4);
    EXPECT_EQ(right->height(), 22);
    EXPECT_EQ(right->width(), 8);
}

// A header over a scroll area of rows: while the vertical bar takes its width from the rows, the
// column right of the star keeps its title over its cells; the titles sit in the band's middle.
TEST_F(ListColumnsTest, AHeaderOverAScrolledListKeepsItsColumnsOverTheRows)
{
    ListColumns columns(context, "shop-goods", "16!,96,*,190", 8, widths);
    // The side margins of 12 match those of the body's layout below. With different ones the
    // titles would be off from the cells even without a scroll bar.
    QWidget* header = columns.Header("test.columns", {"", "Имя", "Описание", "Дата"}, {12, 0, 12, 0}, 34);
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(12, 0, 12, 0);
    std::vector<QLabel*> lastCells;
    const auto addRows = [&](int count) {
        for (int i = 0; i < count; ++i) {
            QWidget* row = columns.Row();
            // The height decides when the bar appears: two rows take 60 pixels and fit the 166
            // left under the header in a list 200 high, while 32 rows need at least 960.
            row->setFixedHeight(30);
            auto* cell = new QLabel(QStringLiteral("4600000000015"));
            static_cast<GridLayout*>(row->layout())->Add(cell, {0, 3});
            stack->addWidget(row);
            lastCells.push_back(cell);
        }
    };
    addRows(2);
    auto* scroll = new Tamsel::UScroll(context, "test.scroll");
    scroll->SetHorizontalPolicy(Tamsel::ScrollBarPolicy::Disabled);
    scroll->SetContent(body);
    auto* list = new QWidget(&window);
    auto* outer = new QVBoxLayout(list);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header);
    outer->addWidget(scroll, 1);
    // The header spans the list's full width while the bar narrows only the viewport, so the two
    // have to be tied together for the columns at the right edge to stay aligned.
    Tamsel::KeepHeaderOverViewport(*header, *scroll);
    list->setGeometry(0, 0, 600, 200);
    list->show();

    const auto title = [&] {
        for (auto* text : header->findChildren<QWidget*>()) {
            if (auto* shown = dynamic_cast<Tamsel::DesignKit::TokenText*>(text); shown != nullptr && shown->Text() == QStringLiteral("Дата")) {
                return text;
            }
        }
        // The cast gives both returns of the lambda the same type; a bare nullptr would not
        // compile here.
        return static_cast<QWidget*>(nullptr);
    };
    // Compares left edges in window coordinates, since title and cell have different parents. Zero
    // means that the column starts at the same place in the header and in the rows.
    const auto drift = [&] {
        return title()->mapTo(&window, QPoint()).x() - lastCells.front()->mapTo(&window, QPoint()).x();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastCells.front()->isVisible(); }, 2000));
    QTest::qWait(50);
    // Has to come before the first drift call, which uses the title without checking for null.
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(drift(), 0) << "no bar";
    EXPECT_NEAR(title()->geometry().center().y(), header->height() / 2, 1);

    addRows(30);
    // A viewport narrower than its scroll area shows that the bar has taken its room; only then
    // does the second comparison mean anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->viewport()->width() < scroll->width(); }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(drift(), 0) << "with the bar";
}

TEST_F(ListColumnsTest, DraggingTheGripsResizesTheColumnsAndRemembersTheWidths)
{
    ListColumns columns(context, "shop-goods", "16!,96,*,190", 8, widths);
    QWidget* header = PlacedHeader(columns);
    QWidget* row = columns.Row();
    row->setParent(&window);

    // The steps build on each other: column 3 goes from 190 to 220, then 220 - 200 = 20 is held at
    // 40; column 1 goes from 96 to 146, then 146 - 300 is held at 40. Reordering them changes the
    // expected widths.
    struct Step {
        int column;
        int dx;
        double width;
    };
    // Right of the star, dragging left widens; every grip stops at 40.
    const Step steps[] = {{3, -30, 220}, {3, 200, 40}, {1, 50, 146}, {1, -300, 40}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.column * 1000 + step.dx);
        // Puts the grips where the previous step's widths place them before the next press is
        // aimed.
        header->layout()->activate();
        DragBy(*Grip(*header, step.column), step.dx);
        EXPECT_EQ(columns.Widths()[static_cast<std::size_t>(step.column)], step.width);
        EXPECT_EQ(PixelColumns(*row)[static_cast<std::size_t>(step.column)], step.width);
        EXPECT_FALSE(Grip(*header, step.column)->Dragging());
    }
    EXPECT_EQ(TempFolder::Read(widths.Path()), R"({"shop-goods":[16,40,0,40]})");

    // A new list of the key in this run, and the file read afresh as the next run reads it.
    EXPECT_EQ(ListColumns(context, "shop-goods", "16!,96,*,190", 8, widths).Definition(), "16,40,*,40");
    // A second store on the same path has nothing in memory from this test, so the widths it gives
    // must come from the file.
    ListColumnWidths nextRun(widths.Path());
    EXPECT_EQ(ListColumns(context, "shop-goods", "16!,96,*,190", 8, nextRun).Definition(), "16,40,*,40");
}

TEST_F(ListColumnsTest, EscapeDuringADragGivesTheStartWidthBackAndRemembersNothing)
{
    ListColumns columns(context, "shop-goods", "16!,96,*,190", 8, widths);
    QWidget* header = PlacedHeader(columns);
    DataColumnResize* grip = Grip(*header, 1);
    const QPoint start = grip->rect().center();
    QTest::mousePress(grip, Qt::LeftButton, {}, start);
    QTest::mouseMove(grip, start + QPoint(30, 0));
    // The width follows the pointer while the button is still down: 96 + 30.
    EXPECT_EQ(columns.Widths()[1], 126);
    QTest::keyClick(grip, Qt::Key_Escape);
    EXPECT_EQ(columns.Widths()[1], 96);
    EXPECT_FALSE(grip->Dragging());
    // The button comes up after the drag has been cancelled, at the place the pointer had reached.
    // It must neither bring 126 back nor write the file.
    QTest::mouseRelease(grip, Qt::LeftButton, {}, start + QPoint(30, 0));
    EXPECT_EQ(columns.Widths()[1], 96);
    EXPECT_FALSE(std::filesystem::exists(widths.Path()));
}

TEST_F(ListColumnsTest, TheArrowKeysOfAFocusedGripStepByTen)
{
    ListColumns columns(context, "shop-goods", "16!,96,*,190", 8, widths);
    QWidget* header = PlacedHeader(columns);
    Grip(*header, 1)->setFocus();
    QTest::keyClick(Grip(*header, 1), Qt::Key_Right);
    EXPECT_EQ(columns.Widths()[1], 106);
    Grip(*header, 3)->setFocus();
    // Right of the star the direction is reversed, as with dragging: Left widens the column from
    // 190 to 200.
    QTest::keyClick(Grip(*header, 3), Qt::Key_Left);
    EXPECT_EQ(columns.Widths()[3], 200);
    EXPECT_EQ(TempFolder::Read(widths.Path()), R"({"shop-goods":[16,106,0,200]})");
}

TEST_F(ListColumnsTest, AnUnusableFileCountsAsEmptyAndIsSetAsideBeforeANewOneIsWritten)
{
    struct Row {
        const char* name;
        std::string content;
    };
    const Row rows[] = {
        {"malformed", R"({"shop-goods":[16,120,)"},
        {"not an object", R"([16,120,0,250])"},
        {"a repeated name", R"({"shop-goods":[16,120,0,250],"shop-goods":[16,130,0,250]})"},
        // Exactly the limit is already too large.
        {"oversized", R"({"shop-goods":[16,120,0,250],"pad":")"
                + std::string(ListColumnWidths::ByteLimit - 38, 'x') + "\"}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Guards the 38 in the padding: 36 characters stand before the filler and 2 after it, so
        // the content comes to exactly ByteLimit. Any change to that text must change the number
        // too.
        if (std::string(row.name) == "oversized") {
            ASSERT_EQ(row.content.size(), static_cast<std::size_t>(ListColumnWidths::ByteLimit));
        }
        const std::string path = WidthsFile(row.content);
        ListColumnWidths fresh(path);
        ListColumns columns(context, "shop-goods", "16!,96,*,190", 8, fresh);
        EXPECT_EQ(columns.Definition(), "16,96,*,190");

        // The first remembered change is what moves the bad file aside and writes a new one.
        // Column 1 starts from its defined 96, as nothing was taken from the bad content.
        columns.Set(1, 150, true);
        EXPECT_EQ(TempFolder::Read(path), R"({"shop-goods":[16,150,0,190]})");
        const std::vector<std::string> names = folder.NamesWithoutLocks();
        ASSERT_EQ(names.size(), 2U) << ::testing::PrintToString(names);
        EXPECT_EQ(names[0], "list-columns.json");
        EXPECT_TRUE(names[1].starts_with("list-columns.json.unreadable-")) << names[1];
        EXPECT_EQ(TempFolder::Read(folder.Path(names[1])), row.content) << "what the user had is kept whole";
        // Clears the set-aside copy so that the next row again finds exactly two names.
        std::filesystem::remove(folder.Path(names[1]));
    }
}

TEST_F(ListColumnsTest, ADamagedFileThatCannotBeSetAsideIsNeverWrittenOver)
{
    // Outside the private runtime folder nothing is moved, so nothing may be written either.
    const TempFolder outside;
    const std::string path = outside.Write("list-columns.json", "{broken");
    ListColumnWidths fresh(path);
    ListColumns columns(context, "shop-goods", "16!,96,*,190", 8, fresh);
    columns.Set(1, 150, true);
    EXPECT_EQ(TempFolder::Read(path), "{broken");
    EXPECT_EQ(columns.Widths()[1], 150) << "the width stays in effect for the run";
    // The store still holds the new widths in memory though it could not write them, so another
    // list with this key in the same run would get them.
    EXPECT_EQ(fresh.Remembered("shop-goods"), (std::vector<double> {16, 150, 0, 190}));
}

TEST_F(ListColumnsTest, OneWidthTakesASingleRememberedValueWithinTheLimits)
{
    // The program's own file beside the appearance profile; keys of this test alone.
    ListColumnWidths& program = ListColumnWidths::Beside(styles);
    // The program's file is shared with other runs, so a new GUID in each key keeps entries from
    // an earlier run out of the results.
    const std::string run = Orvane::Core::GuidText::NewCompact();
    struct Row {
        std::vector<double> stored;
        double expected;
    };
    // Only a single value from 40 to 900 is accepted; two values, none, 20 or 901 give the
    // caller's fallback of 77.
    const Row rows[] = {{{150}, 150}, {{150, 80}, 77}, {{20}, 77}, {{901}, 77}, {{}, 77}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const std::string key = run + "-" + std::to_string(i);
        program.Remember(key, rows[i].stored);
        EXPECT_EQ(ListColumns::OneWidth(context, key, 77), rows[i].expected);
    }
    EXPECT_EQ(ListColumns::OneWidth(context, run + "-absent", 77), 77);

    // Here the limit is applied when storing: 20.4 is kept as 40 and read back as 40, whereas the
    // 20 passed straight to Remember above ends in the fallback.
    ListColumns::RememberOne(context, run + "-one", 20.4);
    EXPECT_EQ(program.Remembered(run + "-one"), (std::vector<double> {40}));
    EXPECT_EQ(ListColumns::OneWidth(context, run + "-one", 77), 40);
    EXPECT_EQ(std::filesystem::path(program.Path()).filename(), "list-columns.json");
    EXPECT_EQ(std::filesystem::path(program.Path()).parent_path(),
        std::filesystem::path(Tamsel::InterfaceStyles::DefaultProfilePath()).parent_path());
}

}
