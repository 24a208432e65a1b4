// The data status line and the row scene in the main window: the stepper over a connected table
// stepped with real clicks (wrapping both ways), its absence without column fields, the message
// that a newer one replaces, the label filled with the current row, and texts too small for their
// row's value marked, again after an edit.
#include "DataPanelFixture.h"

#include "canvas/PaperCanvas.h"
#include "data/TableReader.h"

#include <functional>
#include <span>

namespace {

// Checks, in the real main window, what the status line says about the connected table and which
// texts the canvas marks as not fitting the current row. A test puts a label in the window, stores
// a table parsed from CSV text, and clicks the stepper by its object name. It then reads back the
// position text, the row's document and the canvas's text problems. The helpers that act on the
// window end with Settle, so what is read after them is up to date. The later tests also read the
// counters of texts measured and laid out, which tell how much work the last check did.
class DataStatusTest : public DataPanelFixture {
protected:
    // The reader wants raw bytes, so the string is viewed through a span without a copy. The view
    // is good only while the string lives, which covers this call.
    static Tamsel::TableData CsvTable(const std::string& text)
    {
        return Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    }
    // The table stored and made the open label's main table, as «Подключить» does.
    static void ConnectTable(TamselShell& shell, const std::string& csv)
    {
        const Tamsel::TableData table = CsvTable(csv);
        // Each column index from 0 up is passed on, so the whole table takes part:
        // "Артикул,Название" gives {0, 1}.
        std::vector<std::int32_t> all;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(table.Columns().size()); ++i) {
            all.push_back(i);
        }
        shell.Data().Connect().StoreConnectedTable(table, "/nowhere/goods.csv", "Товары", all, false, true);
        Settle();
    }
    static QString Position(TamselShell& shell)
    {
        return DialogTestSupport::DialogFixture::Text(shell, "editor.status.data.position");
    }
    // The argument is the last part of the button's object name, "next" or "previous". Settle must
    // follow the click, because callers read the position straight afterwards.
    static void Step(TamselShell& shell, const std::string& button)
    {
        Click(DialogTestSupport::DialogFixture::Button(shell, "editor.status.data." + button));
        Settle();
    }
    // Without a row document the result is an empty string, so a missing row scene fails the
    // comparison in the test instead of dereferencing null. The index counts in the label's
    // "elements" array.
    static std::string RowText(TamselShell& shell, std::size_t element)
    {
        const auto& row = shell.Data().Status().RowDocument();
        return row ? (*row)["elements"][element]["text"].get<std::string>() : std::string();
    }
};

TEST_F(DataStatusTest, TheStepperMovesThroughTheRowsBothWaysAndTheCanvasShowsTheRowsValues)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    ConnectTable(*shell, "Артикул,Название\nA-1,Молоко\nA-2,Кефир\nA-3,Сметана\n");
    EXPECT_EQ(Position(*shell), QStringLiteral("Строка 1 из 3"));
    EXPECT_EQ(RowText(*shell, 0), "Молоко");
    EXPECT_NE(shell->Canvas().DrawnScene(), nullptr);
    Step(*shell, "next");
    EXPECT_EQ(Position(*shell), QStringLiteral("Строка 2 из 3"));
    EXPECT_EQ(RowText(*shell, 0), "Кефир");
    // Two steps back from row 2: the first lands on row 1, the second wraps to row 3.
    Step(*shell, "previous");
    Step(*shell, "previous");
    EXPECT_EQ(Position(*shell), QStringLiteral("Строка 3 из 3")) << "back from the first row is the last";
    Step(*shell, "next");
    EXPECT_EQ(Position(*shell), QStringLiteral("Строка 1 из 3")) << "on from the last row is the first";
    // Four steps have been made since the table was connected, and its message still stands:
    // stepping does not clear it.
    EXPECT_EQ(shell->Data().Status().Message(), QStringLiteral("Таблица «Товары» подключена"));
}

// Three labels follow each other in one window: one over a single row, one over a header without
// rows, and one with plain text only. With one row, both directions wrap onto row 1.
TEST_F(DataStatusTest, OneRowStepsToItselfAnEmptyTableSaysSoAndALabelWithoutFieldsHasNoStepper)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    ConnectTable(*shell, "Артикул,Название\nA-1,Молоко\n");
    Step(*shell, "next");
    EXPECT_EQ(Position(*shell), QStringLiteral("Строка 1 из 1"));
    Step(*shell, "previous");
    EXPECT_EQ(Position(*shell), QStringLiteral("Строка 1 из 1"));

    AddLabel(*shell, BoundLabel());
    ConnectTable(*shell, "Артикул,Название\n");
    EXPECT_EQ(Position(*shell), QStringLiteral("Таблица пуста"));
    // With zero rows there is no row to wrap to, so the step has to leave the text as it was.
    Step(*shell, "next");
    EXPECT_EQ(Position(*shell), QStringLiteral("Таблица пуста"));
    EXPECT_EQ(shell->Data().Status().RowDocument(), nullptr) << "an empty table shows the plain label";

    AddLabel(*shell, TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 2, 40, 8, "Просто текст")}));
    Tamsel::UButton* next = DialogTestSupport::DialogFixture::Button(*shell, "editor.status.data.next");
    // Both a stepper that was never made and one that is hidden count as absent; the test does not
    // fix which.
    EXPECT_TRUE(next == nullptr || !next->isVisible());
    QWidget* area = shell->findChild<QWidget*>(QStringLiteral("editor.status.data"));
    ASSERT_NE(area, nullptr);
    // Both messages are posted before the window settles, so the second must replace the first and
    // not wait behind it.
    shell->Data().ShowDataMessage("Первое");
    shell->Data().ShowDataMessage("Второе");
    Settle();
    EXPECT_TRUE(area->isVisible()) << "a message shows the area";
    EXPECT_EQ(shell->Data().Status().Message(), QStringLiteral("Второе"));
}

// The ten characters of "A-10000000" overflow the narrow text, while the other bound text has room
// for its value. The frame is then enlarged, and the same question must get a new answer.
TEST_F(DataStatusTest, ATextTooSmallForItsRowsValueIsMarkedAndAnEditBringsTheMarksUpToDate)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    ConnectTable(*shell, "Артикул,Название\nA-10000000,Молоко\n");
    const std::string wide = TestSupport::Guid(1);
    const std::string narrow = TestSupport::Guid(2);
    Tamsel::PaperCanvas& canvas = shell->Canvas();
    // CanvasTextProblem is a callback held by the canvas, so it is checked for being set before it
    // is called.
    ASSERT_TRUE(canvas.CanvasTextProblem);
    EXPECT_FALSE(canvas.CanvasTextProblem(wide));
    // No value means that the text fits. A value carries the words for the mark, so it may not be
    // empty.
    const std::optional<std::string> cut = canvas.CanvasTextProblem(narrow);
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->empty());

    // Wider: the value fits now, once the edit is seen.
    shell->Author().Edit([&](Json& document) {
        // The element is looked up by id, so the edit does not depend on the order of the label's
        // texts. With x at 1 and a width of 55, its frame ends at 56 mm.
        for (Json& element : document["elements"]) {
            if (element["id"] == narrow) {
                element["widthMM"] = 55;
                element["heightMM"] = 10;
                element["xMM"] = 1;
            }
        }
    });
    Settle();
    EXPECT_FALSE(canvas.CanvasTextProblem(narrow));
}

// Without a table: an edit measures again only the texts it changed, and a variable's change only
// the texts that show it; two edits between questions measure all.
TEST_F(DataStatusTest, AnEditMeasuresOnlyTheTextsItChangedAndTheOthersKeepTheirMarks)
{
    auto shell = Shell();
    // The first text fits, the second is cut by its 4 × 4 mm frame, and the third shows the
    // variable by the name in its braces.
    Json label = TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 2, 40, 8, "Короткий"),
        TestSupport::Text(2, 2, 30, 4, 4, "Длинный текст без поля"), TestSupport::Text(3, 2, 12, 40, 8, "№ {Счётчик}")});
    label["variables"] = Json::array({{{"id", "44444444-4444-4444-8444-444444444444"}, {"name", "Счётчик"},
        {"kind", "counter"}, {"start", 1}, {"step", 1}, {"digits", 4}}});
    AddLabel(*shell, label);
    Tamsel::PaperCanvas& canvas = shell->Canvas();
    const std::string cut = TestSupport::Guid(2);
    EXPECT_TRUE(canvas.CanvasTextProblem(cut));
    EXPECT_EQ(shell->Data().Status().TextsMeasured(), 3u);
    // Each call makes one edit and asks about a text before it reads the counter. Asking after
    // every edit matters: a second edit before the question would raise the count to all three.
    const auto measuredAfter = [&](const std::function<void(Json&)>& edit) {
        shell->Author().Edit(edit);
        Settle();
        EXPECT_TRUE(canvas.CanvasTextProblem(cut)) << "the cut text keeps its mark";
        return shell->Data().Status().TextsMeasured();
    };
    EXPECT_EQ(measuredAfter([](Json& document) { document["elements"][0]["widthMM"] = 30; }), 1u);
    // Going from 4 to 8 digits touches no element, yet the third text shows the variable and so is
    // the one measured.
    EXPECT_EQ(measuredAfter([](Json& document) { document["variables"][0]["digits"] = 8; }), 1u);
    // This moves the cut text itself. It is measured again and stays marked, as its frame keeps
    // its size.
    EXPECT_EQ(measuredAfter([](Json& document) { document["elements"][1]["xMM"] = 3; }), 1u);

    // Both edits touch only the first text, but nobody asks between them, so the count is 3 and
    // not 1.
    shell->Author().Edit([](Json& document) { document["elements"][0]["xMM"] = 3; });
    shell->Author().Edit([](Json& document) { document["elements"][0]["xMM"] = 4; });
    Settle();
    EXPECT_TRUE(canvas.CanvasTextProblem(cut));
    EXPECT_EQ(shell->Data().Status().TextsMeasured(), 3u);
}

// The label has two bound texts and two plain ones. A step may spend work on the bound pair only,
// and the marks of the plain pair must survive from the check before.
TEST_F(DataStatusTest, ARowStepMeasuresOnlyTheTextsTheRowChangesAndTheOthersKeepTheirMarks)
{
    auto shell = Shell();
    Json label = BoundLabel();
    // Cut on every row, and never measured again by a row step.
    label["elements"].push_back(TestSupport::Text(3, 2, 30, 4, 4, "Длинный текст без поля"));
    label["elements"].push_back(TestSupport::Text(4, 30, 30, 20, 6, "Короткий"));
    AddLabel(*shell, label);
    // In row 1 "A-1" fits the narrow text; in row 2 "A-10000000" does not. Stepping between them
    // switches that mark on and off.
    ConnectTable(*shell, "Артикул,Название\nA-1,Молоко\nA-10000000,Кефир\n");
    Tamsel::PaperCanvas& canvas = shell->Canvas();
    const std::string narrow = TestSupport::Guid(2);
    const std::string unbound = TestSupport::Guid(3);
    EXPECT_FALSE(canvas.CanvasTextProblem(narrow));
    EXPECT_TRUE(canvas.CanvasTextProblem(unbound));
    EXPECT_EQ(shell->Data().Status().TextsMeasured(), 4u);
    EXPECT_EQ(shell->Data().Status().TextsLaidOut(), 0u) << "the row scene's layouts serve";

    Step(*shell, "next");
    EXPECT_TRUE(canvas.CanvasTextProblem(narrow)) << "row 2's value grows past its frame";
    EXPECT_TRUE(canvas.CanvasTextProblem(unbound));
    EXPECT_FALSE(canvas.CanvasTextProblem(TestSupport::Guid(4)));
    EXPECT_EQ(shell->Data().Status().TextsMeasured(), 2u) << "the two bound texts alone";
    EXPECT_EQ(shell->Data().Status().TextsLaidOut(), 0u);
    Step(*shell, "next");
    EXPECT_FALSE(canvas.CanvasTextProblem(narrow)) << "row 1 again";
    EXPECT_TRUE(canvas.CanvasTextProblem(unbound));

    // An edit may change any text's fit: all are measured again.
    shell->Author().Edit([&](Json& document) { document["elements"][2]["widthMM"] = 50; });
    Settle();
    EXPECT_FALSE(canvas.CanvasTextProblem(unbound));
    EXPECT_EQ(shell->Data().Status().TextsMeasured(), 4u);

    // Without a row scene the label's own texts are laid out for the check.
    shell->Author().Edit([&](Json& document) {
        document["elements"][0]["text"] = "Без полей";
        document["elements"][1]["text"] = "Тоже";
        document.erase("variables");
    });
    Settle();
    EXPECT_FALSE(canvas.CanvasTextProblem(unbound));
    EXPECT_EQ(shell->Data().Status().TextsMeasured(), 4u);
    EXPECT_EQ(shell->Data().Status().TextsLaidOut(), 4u);
}

}
