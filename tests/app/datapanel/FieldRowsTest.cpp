// The field rows in the main window with real pointer events: a press and a short move is a click
// that selects the field, 5 units (Manhattan) start a drag that marks the canvas, Escape ends it,
// missing rows never drag; and a drop onto the label placed as one undo step, or refused with its
// message. The grip dots' device-pixel snapping at several render scalings.
#include "DataPanelFixture.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "canvas/PaperCanvas.h"
#include "data/TableReader.h"
#include "datapanel/fields/FieldPlacement.h"
#include "datapanel/fields/FieldRows.h"
#include "datapanel/fields/GripDots.h"
#include "datapanel/fields/TextDot.h"
#include "editor/DocumentSession.h"
#include "editor/StageEditor.h"
#include "mainwindow/inline/InlineTyping.h"
#include "support/Failures.h"
#include "support/Guids.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/InlineTextEditor.h"
#include "toolkit/rows/HoverRow.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QApplication>

#include <span>

namespace {

using Tamsel::FieldListEntry;

// Drives the list of fields with presses, moves and releases, and checks what they select, mark on
// the canvas or change in the label. Open lays the rows over a main window and joins them by
// callbacks to the inline typing and to a FieldPlacement. A drop into the open text editor inserts
// a token there, while other drops go to DropField, which edits the document. Tests read the
// outcome from the document, the undo count, the status message and the canvas's drop target. The
// last test stands apart and checks the grip dots' geometry without a window.
class FieldRowsTest : public DataPanelFixture {
protected:
    // The rows laid over the window's left side, wired as the data panel wires them.
    void Open(Json label, std::vector<FieldListEntry> entries)
    {
        shell = Shell();
        AddLabel(*shell, label);
        // The zoom is set before a test asks for a point on the label, since the screen position
        // of a millimetre depends on it.
        shell->Canvas().SetZoom(2);
        Settle();
        // EndInline answers true at once when no text editor is open, and otherwise passes on what
        // ending the typing returns. ReadTable hands out the fixture's table at the time of the
        // call, so a test may fill it after Open. Rebuild only counts.
        placement = std::make_unique<Tamsel::FieldPlacement>(*shell,
            Tamsel::FieldPlacement::Shell {
                .EndInline = [this] { return !shell->Typing().Editor() || shell->Typing().End(false); },
                .ApplyFields = nullptr,
                .ReadTable = [this] { return table; },
                .MatrixKind = [](const std::string&) { return std::string("gs1DataMatrix"); },
                .ShowDataMessage = [this](const std::string& text) { shell->Data().ShowDataMessage(text); },
                .DropVariable = nullptr,
                .Rebuild = [this] { ++rebuilds; },
            });
        // The callbacks capture the fixture and use `rows` and `placement` only when they are
        // called, so SelectionChanged may refer to the very object being made here.
        rows = std::make_unique<Tamsel::FieldRows>(*shell,
            Tamsel::FieldRows::Shell {
                .SelectionChanged =
                    [this] {
                        ++selections;
                        // Showing the same entries again redraws the list with the new choice. A
                        // row pointer taken before a click should therefore be fetched again after
                        // it.
                        rows->Show(rows->Entries());
                    },
                .SourceTile = nullptr,
                .InlineDropIndex = [this](QPoint global) { return shell->Typing().DropIndex(global); },
                .SetInlineInsertion = [this](const std::optional<int>& index) { shell->Typing().SetInsertion(index); },
                .InsertInline =
                    [this](const std::string& payload, const std::string& value, int index) {
                        // Not every payload need yield a token; without one, nothing is inserted.
                        if (const auto token = shell->Typing().TokenFor(payload, value)) {
                            shell->Typing().InsertToken(*token, index);
                        }
                    },
                .DropField =
                    [this](const std::string& payload, const std::string& value,
                        const std::optional<std::string>& target, Tamsel::LabelPoint point) {
                        placement->DropField(payload, value, target, point);
                    },
                .VariableClicked = nullptr,
            });
        // The window is the parent and so owns the scroll area; the member is just a way to reach
        // it.
        scroll = new Tamsel::UScroll(shell->Context(), "test.fields.scroll", shell.get());
        scroll->SetContent(rows->Widget());
        // The area is 420 units high, which limits how many rows are in view. It is raised over
        // the window's own widgets so that the rows are on top.
        scroll->setGeometry(0, 120, 300, 420);
        scroll->show();
        scroll->raise();
        rows->Show(std::move(entries));
        Settle();
    }

    // A field without a value stands for one that the data source lacks, and its row is shown as
    // missing.
    static FieldListEntry Field(const std::string& payload, std::optional<std::string> value)
    {
        return FieldListEntry::Field(payload, std::move(value));
    }

    // A field row that is made: its hover row.
    Tamsel::HoverRow* Row(std::size_t index) const { return dynamic_cast<Tamsel::HoverRow*>(rows->Panel()->Row(index)); }

    // A left press at the row's centre.
    static QPoint Press(QWidget& row)
    {
        const QPoint centre = row.rect().center();
        QTest::mousePress(&row, Qt::LeftButton, {}, centre);
        return row.mapToGlobal(centre);
    }
    // What Qt hands the grabbing row while the button is held.
    static void MoveTo(QWidget& row, QPoint global)
    {
        // In a move no button has just changed, hence NoButton, but the left one is still held.
        // The position is given both in the row's own coordinates and globally, and may lie far
        // outside the row.
        QMouseEvent move(QEvent::MouseMove, row.mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(&row, &move);
    }
    static void ReleaseAt(QWidget& row, QPoint global)
    {
        // The reverse of a move: the left button is the one that changed, and none is held any
        // longer.
        QMouseEvent release(QEvent::MouseButtonRelease, row.mapFromGlobal(QPointF(global)), QPointF(global),
            Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(&row, &release);
        Settle();
    }
    // Millimetres on the label become a global point in whole pixels. The rounding means that the
    // point read back can differ slightly from the one asked for.
    QPoint OnLabel(double xMM, double yMM) const
    {
        Tamsel::PaperCanvas& canvas = shell->Canvas();
        return canvas.mapToGlobal(canvas.ToScreen(xMM, yMM).toPoint());
    }
    // The row dragged from its centre over the point and let go there.
    void DragTo(QWidget& row, QPoint global)
    {
        // The first move of 10 units is past the limit of 5, so the drag is already running when
        // the pointer reaches its goal.
        const QPoint from = Press(row);
        MoveTo(row, from + QPoint(10, 0));
        MoveTo(row, global);
        ReleaseAt(row, global);
    }

    // This refers to the document as it is now. A test that compares across an edit copies it
    // first.
    const Json& Document() const { return *shell->Author().Document()->CurrentShared(); }
    std::size_t Steps() const { return shell->Author().Document()->UndoCount(); }
    QString Message() const { return shell->Data().Status().Message(); }

    static Tamsel::TableData CsvTable(const std::string& text)
    {
        return Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    }

    // Declared first, so destroyed last: the placement and the rows refer to the window and must
    // go before it.
    std::unique_ptr<TamselShell> shell;
    std::unique_ptr<Tamsel::FieldPlacement> placement;
    std::unique_ptr<Tamsel::FieldRows> rows;
    Tamsel::UScroll* scroll = nullptr;
    std::optional<Tamsel::TableData> table;
    int selections = 0;
    int rebuilds = 0;
};

// The two distances are added without their signs: (2, 2) makes 4 and stays a click, while (3, 2)
// and (-1, -4) make 5 and start a drag.
TEST_F(FieldRowsTest, AMoveUnderFiveUnitsIsAClickThatTogglesTheFieldAndFiveStartTheDrag)
{
    struct Case {
        int Dx;
        int Dy;
        bool Drags;
    };
    const Case cases[] = {{4, 0, false}, {0, -4, false}, {2, 2, false}, {3, 2, true}, {5, 0, true}, {-1, -4, true}};
    Open(TestSupport::Label(58, 40, {}), {Field("Название", "Молоко")});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Dx << "," << c.Dy);
        // The choice is cleared and the rows redrawn before every case, because a click toggles
        // and a leftover choice would turn the next click into an unchoosing.
        rows->SetSelectedKey(std::nullopt);
        rows->Show(rows->Entries());
        Settle();
        // The counter is reset only after the rows are redrawn, so it counts the coming click
        // alone.
        selections = 0;
        QWidget* row = Row(0);
        ASSERT_NE(row, nullptr);
        const QPoint from = Press(*row);
        EXPECT_TRUE(rows->Drag().Pending());
        MoveTo(*row, from + QPoint(c.Dx, c.Dy));
        EXPECT_EQ(rows->Drag().Started(), c.Drags);
        ReleaseAt(*row, from + QPoint(c.Dx, c.Dy));
        EXPECT_FALSE(rows->Drag().Pending());
        EXPECT_EQ(rows->SelectedKey(), c.Drags ? std::nullopt : std::optional<std::string>("Название"));
        EXPECT_EQ(selections, c.Drags ? 0 : 1);
        // The click has redrawn the rows, so the row is looked up again and `row` is not used.
        ASSERT_NE(Row(0), nullptr);
        EXPECT_EQ(Row(0)->Selected(), !c.Drags) << "the rebuilt row is drawn chosen";
        EXPECT_EQ(Steps(), 0u) << "a release over the list places nothing";
    }
    // A second click on the chosen field unchooses it.
    rows->SetSelectedKey("Название");
    const QPoint from = Press(*Row(0));
    ReleaseAt(*Row(0), from);
    EXPECT_EQ(rows->SelectedKey(), std::nullopt);
}

// The press must not even arm a drag. The move over the label and the release there then leave no
// mark, no choice and no edit.
TEST_F(FieldRowsTest, AMissingRowNeverDragsAndShowsWhyWithoutAHand)
{
    Open(TestSupport::Label(58, 40, {}), {Field("Вес", std::nullopt)});
    QWidget* row = Row(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->toolTip(), QStringLiteral("Поля нет в источнике данных. Выберите другое поле."));
    EXPECT_NE(row->cursor().shape(), Qt::PointingHandCursor);
    Press(*row);
    EXPECT_FALSE(rows->Drag().Pending());
    MoveTo(*row, OnLabel(20, 20));
    ReleaseAt(*row, OnLabel(20, 20));
    EXPECT_EQ(shell->Canvas().DropTargetId, std::nullopt);
    EXPECT_EQ(rows->SelectedKey(), std::nullopt);
    EXPECT_EQ(Steps(), 0u);
}

// The pointer visits the list, empty paper, an element and a point outside the label, and both the
// mark and the cursor must follow. "$paper" is the target id that stands for the label itself.
TEST_F(FieldRowsTest, TheCanvasMarksTheElementOrTheLabelUnderTheDragAndEscapeEndsItWithoutAMark)
{
    Open(TestSupport::Label(58, 40, {TestSupport::Text(1, 30, 5, 20, 8, "Цена: 100")}), {Field("Название", "Молоко")});
    QWidget* row = Row(0);
    const QPoint from = Press(*row);
    MoveTo(*row, from + QPoint(6, 0));
    EXPECT_EQ(shell->Canvas().DropTargetId, std::nullopt) << "over the list, off the label";
    EXPECT_EQ(row->cursor().shape(), Qt::ForbiddenCursor);
    MoveTo(*row, OnLabel(10, 30));
    EXPECT_EQ(shell->Canvas().DropTargetId, std::optional<std::string>("$paper"));
    EXPECT_EQ(row->cursor().shape(), Qt::DragCopyCursor);
    // The text's frame runs from 30 to 50 mm across and from 5 to 13 mm down, so (40, 9) is inside
    // it and the element wins over the paper.
    MoveTo(*row, OnLabel(40, 9));
    EXPECT_EQ(shell->Canvas().DropTargetId, std::optional<std::string>(TestSupport::Guid(1)));
    MoveTo(*row, OnLabel(60, 30));
    EXPECT_EQ(shell->Canvas().DropTargetId, std::nullopt) << "past the label's right edge";

    // The drag goes back onto the paper first, so that Escape has a mark to clear.
    MoveTo(*row, OnLabel(10, 30));
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    EXPECT_FALSE(rows->Drag().Pending());
    EXPECT_EQ(shell->Canvas().DropTargetId, std::nullopt);
    EXPECT_EQ(row->cursor().shape(), Qt::PointingHandCursor);
    ReleaseAt(*row, OnLabel(10, 30));
    EXPECT_EQ(Steps(), 0u) << "the release after Escape places nothing";
    EXPECT_EQ(rows->SelectedKey(), std::nullopt) << "nor is it a click";
}

TEST_F(FieldRowsTest, ADropOnEmptySpaceAddsATextTwoMillimetresUpAndLeftWithItsMessage)
{
    // The label's fill under the pointer is empty paper too.
    Json fill = TestSupport::Element(9, "ziverFill", 0, 0, 58, 40);
    // The fill covers the whole 58 × 40 label and is locked. The drop must neither take it as its
    // target nor be refused because of the lock.
    fill["locked"] = true;
    Open(TestSupport::Label(58, 40, {fill}), {Field("Название", "Молоко")});
    DragTo(*Row(0), OnLabel(30, 20));
    ASSERT_EQ(Document()["elements"].size(), 2u);
    // The fill is element 0, so the new text is element 1.
    const Json& text = Document()["elements"][1];
    EXPECT_EQ(text["text"], "{Название}");
    EXPECT_EQ(text["name"], "Название");
    // The pointer lands on whole canvas pixels: the point is what the canvas reads back, less 2.
    const auto point = shell->Canvas().ToMM(shell->Canvas().mapFromGlobal(OnLabel(30, 20)));
    // For a pointer near (30, 20) the text starts near (28, 18).
    EXPECT_NEAR(text["xMM"].get<double>(), point.x - 2, 0.006);
    EXPECT_NEAR(text["yMM"].get<double>(), point.y - 2, 0.006);
    // The drop also makes the variable behind the braces, bound to the column and with the dragged
    // value as its sample.
    ASSERT_EQ(Document()["variables"].size(), 1u);
    EXPECT_EQ(Document()["variables"][0]["column"], "Название");
    EXPECT_EQ(Document()["variables"][0]["sample"], "Молоко");
    EXPECT_EQ(Message(), QStringLiteral("Добавлен текст из столбца «Название». Отменить — Ctrl+Z."));
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(rebuilds, 1);
    shell->Author().History(false);
    EXPECT_EQ(Document()["elements"].size(), 1u) << "one undo takes text and field back";
    // After the undo the list of variables may be gone or merely empty; both are accepted.
    EXPECT_FALSE(Document().contains("variables") && !Document()["variables"].empty());
}

TEST_F(FieldRowsTest, DropsOntoObjectsReplaceTheValueOrAreRefusedWithTheirMessage)
{
    Json locked = TestSupport::Text(3, 2, 30, 20, 6, "Старое");
    locked["locked"] = true;
    Json lockedCode = TestSupport::Barcode(4, "ean13", 30, 22, 24, 14);
    lockedCode["locked"] = true;
    Open(TestSupport::Label(58, 40,
             {TestSupport::Text(1, 2, 2, 24, 8, "Цена: 100"), TestSupport::Barcode(2, "ean13", 30, 2, 24, 14), locked,
                 lockedCode}),
        {Field("Цена", "100"), Field("Название", "Молоко"), Field("\x01honest:04600000000011", "010460…")});
    // The table is read at the time of a drop, so setting it after Open is early enough.
    table = CsvTable("Цена,Название\n100,Молоко\n120,Кефир\n");

    // Only the part of the text equal to the dragged value is replaced: "Цена: 100" with the value
    // "100" becomes "Цена: {Цена}", and the caption stays.
    DragTo(*Row(0), OnLabel(10, 6));
    EXPECT_EQ(Document()["elements"][0]["text"], "Цена: {Цена}");
    EXPECT_EQ(Message(), QStringLiteral("«1» теперь берёт «Цена». Отменить — Ctrl+Z."));
    EXPECT_EQ(Steps(), 1u);

    // A copy, so that each refusal below can be compared with the state after the one successful
    // drop.
    const Json before = Document();
    struct Refusal {
        std::size_t Row;
        QPointF At;
        QString Message;
    };
    // The points hit the unlocked barcode (30 to 54 mm across, 2 to 16 down), the locked text (2
    // to 22, 30 to 36) and the locked barcode (30 to 54, 22 to 36). An empty message selects the
    // check for a column that does not suit the barcode.
    const Refusal refusals[] = {
        {1, {42, 8}, {}},
        {1, {8, 33}, QStringLiteral("«3» заблокирован. Снимите блокировку в «Слоях»")},
        {2, {42, 28}, QStringLiteral("«4» заблокирован. Снимите блокировку в «Слоях»")},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.Row);
        DragTo(*Row(refusal.Row), OnLabel(refusal.At.x(), refusal.At.y()));
        if (refusal.Message.isEmpty()) {
            // The EAN-13 takes none of the column's values and names the first row that failed.
            const std::string expected = "Столбец «Название» не подходит для «" + Tamsel::BarcodePolicy::Title("ean13") + "» (строка 1: ";
            // Only the beginning is compared, up to the row number; the reason that follows is
            // left open.
            EXPECT_TRUE(Message().startsWith(QString::fromStdString(expected)))
                << Message().toStdString();
        } else {
            EXPECT_EQ(Message(), refusal.Message);
        }
        EXPECT_EQ(Document(), before);
        // The one step comes from the successful drop before the loop, so a refusal adds nothing
        // to undo.
        EXPECT_EQ(Steps(), 1u);
    }
}

// While a text is being typed, a drop inside its frame belongs to the editor. The canvas then
// marks no target, and the token goes in at the index found under the pointer.
TEST_F(FieldRowsTest, ADropOntoTheOpenTextEditorGoesInAtTheMarkedPlace)
{
    Open(TestSupport::Label(58, 40, {TestSupport::Text(1, 4, 4, 40, 10, "Цена")}), {Field("Название", "Молоко")});
    Tamsel::PaperCanvas& canvas = shell->Canvas();
    // The text's frame runs from 4 to 44 mm across and from 4 to 14 mm down, so a double click at
    // (10, 8) opens its editor.
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, canvas.ToScreen(10, 8).toPoint());
    Settle();
    Tamsel::InlineTextEditor* editor = shell->Typing().Editor();
    ASSERT_NE(editor, nullptr);
    // Inside the text's frame, right of the short word: the index after its last letter.
    const QPoint end = OnLabel(40, 9);
    // Without an index here the drop would be an ordinary one on the canvas, so this is settled
    // before the drag.
    ASSERT_TRUE(shell->Typing().DropIndex(end).has_value());
    DragTo(*Row(0), end);
    EXPECT_EQ(shell->Canvas().DropTargetId, std::nullopt);
    ASSERT_NE(shell->Typing().Editor(), nullptr) << "the typing goes on";
    EXPECT_EQ(shell->Typing().Editor()->Text(), QStringLiteral("Цена{Название}"));
}

// DropField is called directly with an id that the label does not have, as happens when the target
// vanishes between the drag and the edit. The failure must come before anything is written, so the
// document and the undo count stay as they were.
TEST_F(FieldRowsTest, ATargetGoneBeforeTheEditFailsWithStaleTextAndChangesNothing)
{
    Open(TestSupport::Label(58, 40, {TestSupport::Text(1, 2, 2, 24, 8, "Цена: 100")}), {Field("Цена", "100")});
    const Json before = Document();
    EXPECT_EQ(TestSupport::CodeOf([&] {
        placement->DropField("Цена", "100", TestSupport::Guid(9), {10, 10});
    }), "STALE_TEXT");
    EXPECT_EQ(Document(), before);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(FieldRowsTest, SixteenThousandColumnsMakeOnlyTheRowsInView)
{
    std::vector<FieldListEntry> entries {FieldListEntry::FieldsHeading()};
    entries.push_back(Field("Описание", "начало\n" + std::string(100000, 'x')));
    for (int i = 1; i < 16384; ++i) {
        entries.push_back(Field("Столбец " + std::to_string(i), "значение " + std::to_string(i)));
    }
    Open(TestSupport::Label(58, 40, {}), std::move(entries));
    // The heading, "Описание" and the 16383 numbered columns make 16385 keys. The keys cover the
    // whole list, although only a few rows are made as widgets.
    EXPECT_EQ(rows->Panel()->Keys().size(), 16385u);
    EXPECT_GT(rows->Panel()->CreatedCount(), 3u);
    EXPECT_LT(rows->Panel()->CreatedCount(), 40u);
    // Row 0 is the heading, so the long cell of 100000 letters is in row 1.
    auto* value = dynamic_cast<Tamsel::TruncatingText*>(rows->Panel()->Row(1)->findChild<QWidget*>(QStringLiteral("value")));
    ASSERT_NE(value, nullptr);
    EXPECT_LE(value->Text().size(), 501) << "a long cell is cut before it is laid out";
    EXPECT_TRUE(value->Text().startsWith(QStringLiteral("начало x"))) << "a line feed shows as a space";
}

TEST_F(FieldRowsTest, RowsShowTheirMarksAndAGroupHeaderFarDownIsScrolledIntoViewAndChosen)
{
    int chosen = 0;
    std::vector<FieldListEntry> entries {FieldListEntry::FieldsHeading()};
    entries.push_back(FieldListEntry::Field("Цена", "100", 2));
    entries.push_back(FieldListEntry::Field("Вес", "1 кг"));
    for (int i = 0; i < 200; ++i) {
        entries.push_back(Field("Столбец " + std::to_string(i), "x"));
    }
    entries.push_back(FieldListEntry::Group("extra-1", "source-file", QStringLiteral("Цены"), [&chosen] { ++chosen; }));
    entries.push_back(Field("Скидка", "5%"));
    // The window opens with an empty list, so that the note states are already set when the
    // entries are first shown.
    Open(TestSupport::Label(58, 40, {}), {});
    // For each field, true stands for an error and false for a warning; a field left out gets no
    // note.
    rows->SetNoteStates({{"Цена", true}, {"Вес", false}});
    rows->Show(std::move(entries));
    Settle();

    // Used: the accent dot; an error note red, a warning orange (the light theme's colours).
    struct Marks {
        std::size_t Row;
        bool Used;
        std::optional<QColor> Note;
    };
    const Marks marks[] = {{1, true, QColor("#D70015")}, {2, false, QColor("#C93400")}, {3, false, std::nullopt}};
    for (const Marks& m : marks) {
        SCOPED_TRACE(m.Row);
        ASSERT_NE(Row(m.Row), nullptr);
        // "Цена" was given a use count of 2 and must show the dot. The cast gives null when the
        // child is missing or of another type, so the comparison covers both.
        EXPECT_EQ(dynamic_cast<Tamsel::TextDot*>(Row(m.Row)->findChild<QWidget*>(QStringLiteral("uses"))) != nullptr, m.Used);
        auto* note = dynamic_cast<Tamsel::TextDot*>(Row(m.Row)->findChild<QWidget*>(QStringLiteral("note")));
        EXPECT_EQ(note != nullptr, m.Note.has_value());
        if (note != nullptr) {
            EXPECT_EQ(note->Brush().color(), *m.Note);
        }
    }

    // Row 0 is the heading, 1 and 2 are the two named fields, and the 200 columns take 3 to 202,
    // which puts the group header at 203.
    const std::size_t header = 203;
    EXPECT_EQ(rows->Panel()->Row(header), nullptr) << "far below the view, not made";
    rows->Reveal("extra-1");
    Settle();
    // The row did not exist before Reveal, so its widget can be fetched only now.
    QWidget* made = rows->Panel()->Row(header);
    ASSERT_NE(made, nullptr);
    // The header's rectangle is moved into the viewport's coordinates, so that being contained
    // means the whole header is in view and not just an edge.
    const QRect shown(made->mapTo(scroll->viewport(), QPoint(0, 0)), made->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "the whole header shows";
    Tamsel::UButton* choose = DialogTestSupport::DialogFixture::Button(
        *made, "editor.left.data.group.choose." + Tamsel::WindowKit::Short("extra-1"));
    ASSERT_NE(choose, nullptr);
    Click(choose);
    Settle();
    EXPECT_EQ(chosen, 1);
}

TEST(GripDotsTest, DotsLieOnWholeDevicePixelsAtEveryScaling)
{
    struct Case {
        QPointF Origin;
        double Scale;
        double Diameter;
        double Left;
        double Across;
        double Top;
        double Down;
    };
    // Halves round to even: at scale 1 the rows are 4 apart, not 5, and the first dot's edge is 2.
    const Case cases[] = {
        {{0, 0}, 1, 2, 2, 5, 2, 4},
        {{3, 7}, 2, 2.5, 1, 5, 1, 4.5},
        {{1, 0}, 1.5, 4 / 1.5, 1, 8 / 1.5, 2 / 1.5, 7 / 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Scale);
        const auto dots = Tamsel::GripDots::Dots(c.Origin, c.Scale);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 2; ++i) {
                // The dots are stored row by row, two to a row: the second dot of the third row
                // has index 2 × 2 + 1 = 5.
                const QRectF& dot = dots[static_cast<std::size_t>(j * 2 + i)];
                EXPECT_NEAR(dot.left(), c.Left + i * c.Across, 1e-9) << i << "," << j;
                EXPECT_NEAR(dot.top(), c.Top + j * c.Down, 1e-9) << i << "," << j;
                EXPECT_NEAR(dot.width(), c.Diameter, 1e-9);
            }
        }
    }
}

}
