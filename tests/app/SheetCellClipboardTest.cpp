// The sheet cell clipboard over the real Qt clipboard of the process: copy, cut and paste round
// trips, the replace question, and the sheet changing while the clipboard or the question is
// waited for.
#include "DialogTestSupport.h"

#include "appcore/SheetCellsTestSupport.h"
#include "appcore/sheets/SheetCellsFormat.h"
#include "core/services/TamselError.h"
#include "sheets/clipboard/SheetCellClipboard.h"
#include "support/Failures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <string>

// Named, not anonymous: the test program is compiled in batches.
namespace SheetCellClipboardTests {

using DialogTestSupport::Completes;
using DialogTestSupport::FailureOf;
using SheetCellsTests::Composition;
using SheetCellsTests::Json;
using SheetCellsTests::Place;
using SheetCellsTests::PlacedAt;
using SheetCellsTests::PlacementOf;

// QMimeData names its formats by QString. The conversion gets a bare pointer, so the constant's
// characters must end in a null.
const QString ItemFormat = QString::fromUtf8(Tamsel::SheetCellsFormat::ItemFormat.data());

// The finished text of a failed task, "" when it succeeded.
std::string MessageOf(const std::exception_ptr& failure)
{
    if (!failure) {
        return "";
    }
    // An exception_ptr can be read only by rethrowing it. Just InvalidDataError is caught, so a
    // failure of another type escapes and fails the test instead of passing as a message.
    try {
        std::rethrow_exception(failure);
    } catch (const Tamsel::InvalidDataError& error) {
        return error.what();
    }
}

// Puts raw bytes under the cell format without going through Copy, so a test can offer content
// that Copy would not write.
void SetItem(const std::string& bytes)
{
    auto* data = new QMimeData;
    data->setData(ItemFormat, QByteArray::fromStdString(bytes));
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// Fixture with a four-column sheet and the clipboard object under test, which is owned by the base
// fixture's editor widget. Tests change the composition, run Copy, Cut or Paste, then compare the
// sheet and the process clipboard.
class SheetCellClipboardTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        SheetCellsTests::MakeFourColumns(composition);
        // The system clipboard outlives a test, so a known text replaces whatever the previous one
        // left. Tests where nothing may be copied look for this text afterwards.
        QGuiApplication::clipboard()->setText("до копирования");
    }

    Composition composition {[](const Json&) {}};
    // Declared after the composition because it is constructed from it, and members are
    // initialised in declaration order.
    Tamsel::SheetCellClipboard clipboard {context, &editor, composition};
};

TEST_F(SheetCellClipboardTest, CopiedCellsPasteBackThroughTheClipboard)
{
    Place(composition, 5, 5);
    Place(composition, 12, 12);
    composition.Selection({5, 12});
    clipboard.Copy();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Nothing else goes with it: no plain text.
    EXPECT_EQ(data->formats(), QStringList {ItemFormat});

    // Offsets count from the top left of the group's bounding box. In four columns, cells 5 and 12
    // lie at row 1 column 1 and row 3 column 0, so the box starts at cell 4 and the offsets are 1
    // and 8. From anchor 6 they land on 7 and 14.
    composition.Selection({6});
    composition.SetAnchor(6);
    const std::int64_t revision = composition.Revision();
    EXPECT_EQ(FailureOf(clipboard.Paste()), nullptr);
    // Both cells arrive as one revision, which is why the single Undo below takes both away again.
    EXPECT_EQ(composition.Revision(), revision + 1);
    EXPECT_EQ(PlacedAt(composition, 7)["document"], PlacementOf(5)["document"]);
    EXPECT_EQ(PlacedAt(composition, 14)["document"], PlacementOf(12)["document"]);
    composition.Undo(false);
    EXPECT_TRUE(PlacedAt(composition, 7).is_null());
    EXPECT_TRUE(PlacedAt(composition, 14).is_null());
}

TEST_F(SheetCellClipboardTest, CutTakesTheCellsOffAndPastesThemElsewhere)
{
    Place(composition, 0, 1);
    composition.Selection({0});
    clipboard.Cut();
    EXPECT_TRUE(PlacedAt(composition, 0).is_null());
    // Cell 27 is row 6, column 3, the last column. A group of one cell still fits there, and as
    // the cell is free the paste finishes without a question.
    composition.SetAnchor(27);
    EXPECT_EQ(FailureOf(clipboard.Paste()), nullptr);
    EXPECT_EQ(PlacedAt(composition, 27)["sourceName"], "Молоко");
}

TEST_F(SheetCellClipboardTest, CopyingNothingLeavesTheClipboardAsItWas)
{
    Place(composition, 3, 3);
    // The selection now holds an empty cell and a blocked one. Neither gives anything to copy, so
    // Cut must leave both the clipboard and the placement in cell 3 alone.
    SheetCellsTests::Block(composition, {3});
    composition.Selection({2, 3});
    clipboard.Cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "до копирования");
    EXPECT_EQ(PlacedAt(composition, 3), PlacementOf(3));
}

TEST_F(SheetCellClipboardTest, ACutWhoseSheetChangesWhileTheClipboardIsWrittenKeepsTheCells)
{
    Place(composition, 1, 1);
    composition.Selection({1});
    // The signal fires while Cut is writing the clipboard, so the selection changes after the copy
    // is made but before the cells are removed. Cut has to check again between those two steps.
    const auto connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
        [this] { composition.Selection({1, 2}); });
    EXPECT_EQ(TestSupport::MessageOf<Tamsel::InvalidDataError>([&] { clipboard.Cut(); }), "Лист изменился. Повторите действие");
    // The handler holds this fixture, so it must be gone before a later clipboard write, such as
    // the one in the next test's SetUp, can call it.
    QObject::disconnect(connection);
    EXPECT_EQ(PlacedAt(composition, 1), PlacementOf(1));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(ItemFormat)) << "the copy stays";
}

TEST_F(SheetCellClipboardTest, PastesThatChangeNothing)
{
    const std::string group = SheetCellsTests::Document({{0, 0}});
    const struct {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    } cases[] = {
        {"plain text only", [] {}, "В буфере нет ячеек Ziver Quorin"},
        {"another program's bytes", [] { SetItem("<cells/>"); }, "Неподдерживаемый буфер ячеек"},
        {"more than 4 MiB", [] { SetItem(std::string(Tamsel::SheetCellsFormat::ByteLimit + 1, '{')); },
            "В буфере нет ячеек Ziver Quorin"},
        {"a hidden owner", [&] { SetItem(group); editor.hide(); }, "Лист изменился. Повторите действие"},
        {"a group off the sheet", [&] { SetItem(group); composition.SetAnchor(99); },
            "Группа не помещается от выбранной ячейки"},
    };
    // One byte over the limit gives the same message as having no cells at all, whereas malformed
    // bytes under the right format are reported as unsupported.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        row.arrange();
        // Taken after arrange, so what the row itself sets up does not count as a change made by
        // the paste.
        const Json before = composition.Value();
        EXPECT_EQ(MessageOf(FailureOf(clipboard.Paste())), row.message);
        EXPECT_EQ(composition.Value(), before);
        // Undoes what a row may have altered, the hidden editor, the anchor and the clipboard, so
        // the rows do not depend on their order.
        editor.show();
        composition.SetAnchor(0);
        QGuiApplication::clipboard()->setText("до копирования");
    }
}

TEST_F(SheetCellClipboardTest, PastingOverPlacedCellsAsksFirst)
{
    Place(composition, 0, 1);
    composition.Selection({0});
    clipboard.Copy();
    const Json before = composition.Value();

    std::exception_ptr failure;
    // The paste stays pending while the question is open, so its task is kept in a variable and
    // awaited after the button click. Whatever it throws ends up in failure.
    auto declined = DialogTestSupport::CaptureFailure(clipboard.Paste(), failure);
    Tamsel::DialogWindow* question = Open("paste-sheet-replace");
    ASSERT_NE(question, nullptr);
    EXPECT_NE(Text(*question, "paste-sheet-replace.message").indexOf("Заменить занятые ячейки?"), -1);
    DialogTestSupport::ClickCentre(Button(*question, "paste-sheet-replace.actions.cancel"));
    ASSERT_TRUE(Completes(declined));
    // Declining is an ordinary end of the task, not an error.
    EXPECT_EQ(failure, nullptr);
    EXPECT_EQ(composition.Value(), before);

    auto confirmed = DialogTestSupport::CaptureFailure(clipboard.Paste(), failure);
    question = Open("paste-sheet-replace");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Button(*question, "paste-sheet-replace.actions.yes")->Ziver(), "Заменить");
    DialogTestSupport::ClickCentre(Button(*question, "paste-sheet-replace.actions.yes"));
    ASSERT_TRUE(Completes(confirmed));
    EXPECT_EQ(failure, nullptr);
    // The cell is pasted over its own source, so its content looks the same either way. The new id
    // shows that the placement was really replaced.
    EXPECT_NE(PlacedAt(composition, 0)["id"], PlacementOf(1)["id"]);
}

TEST_F(SheetCellClipboardTest, ASheetChangedWhileTheQuestionIsOpenIsLeftAlone)
{
    Place(composition, 0, 1);
    composition.Selection({0});
    clipboard.Copy();
    std::exception_ptr failure;
    auto pasting = DialogTestSupport::CaptureFailure(clipboard.Paste(), failure);
    Tamsel::DialogWindow* question = Open("paste-sheet-replace");
    ASSERT_NE(question, nullptr);
    // Cell 5 is not part of the paste, yet the edit is enough: after the answer the paste finds a
    // different sheet and fails, even though the user agreed to replace.
    Place(composition, 5, 5);
    const Json changed = composition.Value();
    DialogTestSupport::ClickCentre(Button(*question, "paste-sheet-replace.actions.yes"));
    ASSERT_TRUE(Completes(pasting));
    EXPECT_EQ(MessageOf(failure), "Лист изменился. Повторите действие");
    EXPECT_EQ(composition.Value(), changed);
}

}
