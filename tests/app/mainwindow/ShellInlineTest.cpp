// A text typed straight on the label, with real clicks and keys: the editor over the element where
// it was double-clicked, Control + Enter writing one undo step, Escape keeping or dropping, the
// writing refused for a text gone or a composing input method, nothing written into a reloaded
// label, a growing frame previewed, fields as chips stepped over, a save's copy of the typing, and
// drawing with the tools.
#include "InspectorFixture.h"

#include "../LookSupport.h"

#include "canvas/PaperCanvas.h"
#include "core/document/DocumentValues.h"
#include "core/json/ValueRules.h"
#include "mainwindow/inline/InlineTyping.h"
#include "support/Failures.h"
#include "support/Guids.h"
#include "mainwindow/navigation/CanvasNavigation.h"
#include "mainwindow/tools/DrawingTools.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QInputMethodEvent>

#include <cmath>

namespace {

using Orvane::Core::ValueRules;
using Tamsel::InlineTextEditor;

// Gives the tests a label with one known text, a double click in millimetres, and two readings of
// the document: the stored element and the undo count. Comparing these with the open editor
// separates text that is only being typed from text already written.
class ShellInlineTest : public InspectorFixture {
protected:
    // A label with one text, its frame fixed unless `automatic`, at 10, 10 mm.
    std::string LabelWithText(const std::string& text, bool automatic = false, double rotation = 0)
    {
        Start("mm");
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        // With the frame fixed and not turned, the text covers 10 to 40 mm across and 10 to 18 mm
        // down. A double click at 15, 12 therefore lands on it, and one at 50, 35 misses it while
        // staying on the 58 × 40 label.
        const std::string id = Add(document, "text",
            {{"text", text}, {"xMM", 10}, {"yMM", 10}, {"widthMM", 30}, {"heightMM", 8}, {"frameAuto", automatic},
                {"rotation", rotation}});
        Load(document);
        return id;
    }

    // Returns null when no editor opened, so callers assert on the result before typing. An editor
    // that opens but gets no focus within 2 seconds fails the test here and is still returned.
    InlineTextEditor* DoubleClickAt(double xMM, double yMM)
    {
        Tamsel::PaperCanvas& canvas = shell->Canvas();
        QTest::mouseDClick(&canvas, Qt::LeftButton, {}, canvas.ToScreen(xMM, yMM).toPoint());
        Settle();
        InlineTextEditor* editor = shell->Typing().Editor();
        if (editor != nullptr) {
            EXPECT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 2000));
        }
        return editor;
    }

    // Returns a copy, so what a test holds does not follow later edits. An unknown id gives a
    // default-constructed value, which makes a following comparison of its text fail instead of
    // finding another element.
    Json ElementOf(const std::string& id) const
    {
        for (const Json& element : shell->Author().Elements()) {
            if (element["id"] == id) {
                return element;
            }
        }
        return {};
    }

    // Useful only as a difference: a test reads it after the label is loaded and again after the
    // action, so the setup does not count.
    std::size_t Steps() const { return shell->Author().Document()->UndoCount(); }
};

TEST_F(ShellInlineTest, ADoubleClickOpensTheEditorAndControlEnterWritesOneStep)
{
    const std::string id = LabelWithText("Сыр");
    const std::size_t before = Steps();
    InlineTextEditor* editor = DoubleClickAt(15, 12);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Text(), QStringLiteral("Сыр"));
    EXPECT_EQ(editor->Caret(), 3) << "the caret at the end";
    // The canvas holds the id of the element being typed on for as long as the editor is open, and
    // it must be empty again once the text is written.
    EXPECT_EQ(shell->Canvas().InlineEditId, id);
    Type(editor, QStringLiteral(" плавленый"));
    QTest::keyClick(editor, Qt::Key_Return);
    Type(editor, QStringLiteral("45%"));
    EXPECT_EQ(Steps(), before) << "typing writes nothing yet";

    // The plain Return above went into the text as a line break. Only with Control does the key
    // end the editing, and then the two typed pieces and the break between them make a single
    // step.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(shell->Typing().Editor(), nullptr);
    EXPECT_EQ(ElementOf(id)["text"], "Сыр плавленый\n45%");
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_TRUE(shell->Canvas().hasFocus());
    EXPECT_FALSE(shell->Canvas().InlineEditId);
}

TEST_F(ShellInlineTest, APressOnTheCanvasBesideTheEditorWritesTheText)
{
    const std::string id = LabelWithText("Сыр");
    InlineTextEditor* editor = DoubleClickAt(15, 12);
    ASSERT_NE(editor, nullptr);
    Type(editor, QStringLiteral("!"));
    Tamsel::PaperCanvas& canvas = shell->Canvas();
    // The point 50, 35 lies beyond the frame, which ends at 40 mm across and 18 mm down, so the
    // canvas gets the press and not the editor. No key is needed to have the text written.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.ToScreen(50, 35).toPoint());
    Settle();
    EXPECT_EQ(shell->Typing().Editor(), nullptr);
    EXPECT_EQ(ElementOf(id)["text"], "Сыр!");
}

TEST_F(ShellInlineTest, EscapeKeepsTheTextOfATextThatWasThereAndDropsAJustDrawnEmptyOne)
{
    const std::string id = LabelWithText("Сыр");
    InlineTextEditor* editor = DoubleClickAt(15, 12);
    ASSERT_NE(editor, nullptr);
    Type(editor, QStringLiteral("!"));
    // Escape is not a cancel for a text that already stood on the label: the typed mark is written
    // just as with Control + Enter.
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(shell->Typing().Editor(), nullptr);
    EXPECT_EQ(ElementOf(id)["text"], "Сыр!");

    // A text drawn with the tool starts typing at once; left empty, Escape takes it back in one undo.
    const std::size_t elements = shell->Author().Elements().size();
    // Counted after the first text was written, so that step stays out of the comparison at the
    // end.
    const std::size_t before = Steps();
    shell->Drawing().Run("text");
    // A frame of 25 × 10 mm. The editor opens from the drawing itself, with no double click.
    DragOnCanvas(shell->Canvas(), {20, 20}, {45, 30});
    ASSERT_NE(shell->Typing().Editor(), nullptr);
    ASSERT_EQ(shell->Author().Elements().size(), elements + 1);
    QTest::keyClick(shell->Typing().Editor(), Qt::Key_Escape);
    Settle();
    EXPECT_EQ(shell->Author().Elements().size(), elements);
    EXPECT_EQ(shell->Typing().Editor(), nullptr);
    // Drawing the text added a step and Escape took that step back. Had the empty text been
    // deleted by an ordinary edit, the count would be higher than before, not equal to it.
    EXPECT_EQ(Steps(), before) << "drawn and taken back";
}

TEST_F(ShellInlineTest, ATextGoneMeanwhileIsSaidAndTheEditorStaysAReloadedLabelGetsNothing)
{
    const std::string id = LabelWithText("Сыр");
    InlineTextEditor* editor = DoubleClickAt(15, 12);
    ASSERT_NE(editor, nullptr);
    Type(editor, QStringLiteral("!"));
    // Removes every element while the editor is open, so the typed text has no element to go to
    // although the document is still the same load.
    shell->Author().Edit([](Json& document) { document["elements"] = Json::array(); });
    // End(false) tries to write and returns false when it cannot, leaving the editor open so the
    // typing is not lost. End(true) below gives the typing up, and so succeeds without the
    // element.
    EXPECT_FALSE(shell->Typing().End(false));
    EXPECT_EQ(shell->Typing().Editor(), editor) << "the typing stays";
    EXPECT_FALSE(shell->ErrorText().isEmpty());
    EXPECT_TRUE(shell->Typing().End(true));

    const std::string again = LabelWithText("Кефир");
    editor = DoubleClickAt(15, 12);
    ASSERT_NE(editor, nullptr);
    Type(editor, QStringLiteral("!"));
    Json replaced = *shell->Author().Document()->Current();
    // The same content is loaded again, so the element's id and text still match. Matching ids are
    // not enough: the typing belongs to the earlier load, and End(false) returns true without
    // writing or adding a step.
    shell->Author().Document()->New(replaced, true);
    const std::size_t before = Steps();
    EXPECT_TRUE(shell->Typing().End(false));
    EXPECT_EQ(Steps(), before);
    EXPECT_EQ(ElementOf(again)["text"], "Кефир") << "written into no other label";
}

TEST_F(ShellInlineTest, AComposingInputMethodKeepsTheEditingUntilItCommits)
{
    const std::string id = LabelWithText("Сыр");
    InlineTextEditor* editor = DoubleClickAt(15, 12);
    ASSERT_NE(editor, nullptr);
    // A preedit string is text the input method has not committed yet. It must not reach the
    // label, so both Control + Enter and a direct End(false) are refused while it stands.
    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(editor, &preedit);
    ASSERT_TRUE(editor->Composing());
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(shell->Typing().Editor(), editor);
    EXPECT_FALSE(shell->Typing().End(false));

    QInputMethodEvent commit;
    // The committed character replaces the preedit, so the result holds it without the letters
    // \"ni\", and the same Control + Enter now goes through.
    commit.setCommitString(QStringLiteral("你"));
    QCoreApplication::sendEvent(editor, &commit);
    const std::size_t before = Steps();
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(shell->Typing().Editor(), nullptr);
    EXPECT_EQ(ElementOf(id)["text"], "Сыр你");
    EXPECT_EQ(Steps(), before + 1);
}

TEST_F(ShellInlineTest, ASaveCopiesTheTypingUnderWayAndRefusesAComposingOrReloadedOne)
{
    const std::string id = LabelWithText("Сыр");
    InlineTextEditor* editor = DoubleClickAt(15, 12);
    ASSERT_NE(editor, nullptr);
    Type(editor, QStringLiteral("!"));
    const std::optional<std::string> token = shell->Typing().TokenFor("Вес", "1 кг");
    ASSERT_TRUE(token);
    // Without an index the token goes in at the caret, here after the typed mark, which gives
    // \"Сыр!{Вес}\".
    shell->Typing().InsertToken(*token, std::nullopt);
    ASSERT_TRUE(shell->Typing().TokenFor("Артикул", "A-1")) << "made, its token never put in";

    // The draft is the document with the unfinished typing put into it. Taking it must neither
    // write to the label nor close the editor, as the checks on both below show.
    const Json draft = shell->Documents().SaveDraft();
    const Json* typed = Orvane::Core::DocumentValues::ElementWithId(draft, id);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ((*typed)["text"], "Сыр!{Вес}");
    ASSERT_EQ(draft["variables"].size(), 1U) << "only the field whose token stays";
    EXPECT_EQ(draft["variables"][0]["name"], "Вес");
    EXPECT_EQ(ElementOf(id)["text"], "Сыр") << "the label itself waits for the end";
    EXPECT_EQ(shell->Typing().Editor(), editor) << "the typing goes on";

    QInputMethodEvent preedit(QStringLiteral("ni"), {});
    QCoreApplication::sendEvent(editor, &preedit);
    EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { shell->Documents().SaveDraft(); }), "TEXT_COMPOSITION|");
    QInputMethodEvent commit;
    // An empty commit ends the composition without adding text. Without it the next refusal could
    // still come from the composition and would say nothing about the reloaded label.
    commit.setCommitString(QString());
    QCoreApplication::sendEvent(editor, &commit);

    Json replaced = *shell->Author().Document()->Current();
    shell->Author().Document()->New(replaced, true);
    EXPECT_EQ(TestSupport::CodeAndFieldOf([&] { shell->Documents().SaveDraft(); }), "STALE_TEXT|") << "begun in another load";
    EXPECT_TRUE(shell->Typing().End(true));
}

TEST_F(ShellInlineTest, AnAutomaticFrameGrowsWithTheTypedTextWhileTheLabelWaits)
{
    const std::string id = LabelWithText("Сыр", true);
    // Read before the typing and compared twice afterwards: the preview must become wider than
    // this while the stored width stays exactly at it.
    const double stored = ValueRules::N(ElementOf(id), "widthMM");
    InlineTextEditor* editor = DoubleClickAt(12, 11);
    ASSERT_NE(editor, nullptr);
    Type(editor, QStringLiteral(" твёрдый выдержанный"));
    // The canvas keeps its own copy of the element with the grown frame, so the growth can be
    // shown before anything is written to the document.
    ASSERT_TRUE(shell->Canvas().InlineEditElement);
    EXPECT_GT(ValueRules::N(*shell->Canvas().InlineEditElement, "widthMM"), stored);
    EXPECT_EQ(ValueRules::N(ElementOf(id), "widthMM"), stored) << "the label itself waits for the end";
    const auto ink = shell->Typing().Ink();
    ASSERT_TRUE(ink);
    EXPECT_GT(ink->width(), 0);

    // A growing frame never wraps its text, and its box holds every line the editor lays out.
    EXPECT_FALSE(editor->Wrapping());
    QTest::keyClick(editor, Qt::Key_Return);
    Type(editor, QStringLiteral("вторая строка подлиннее первой"));
    // Asked for the whole text, the editor returns one rectangle for each laid-out line. One
    // Return and no wrapping make exactly two, so a third would mean that a line was broken.
    const QList<QRectF> lines = editor->RangeRects(0, static_cast<int>(editor->Text().size()));
    ASSERT_EQ(lines.size(), 2);
    for (const QRectF& line : lines) {
        // The padding is counted twice, for the left and the right side, and the 0.5 leaves room
        // for rounding.
        EXPECT_LE(line.right() + 2 * InlineTextEditor::Padding, editor->Placement().Box().width() + 0.5);
        EXPECT_LE(line.bottom(), editor->Placement().Box().height());
    }
}

TEST_F(ShellInlineTest, FieldTokensAreSteppedOverAndRemovedWhole)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    document["variables"] = Json::array({{{"id", TestSupport::Guid(600)}, {"name", "X"}, {"kind", "column"},
        {"column", "X"}, {"sample", "1"}}});
    const std::string id = Add(document, "text",
        {{"text", "a{X}b"}, {"xMM", 10}, {"yMM", 10}, {"widthMM", 30}, {"heightMM", 8}, {"frameAuto", false}});
    Load(document);
    // A double click on a text with fields offers the fields first: typing begins directly here.
    shell->Typing().Begin(id);
    InlineTextEditor* editor = shell->Typing().Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 2000));
    // In \"a{X}b\" the token takes positions 1 to 4, so caret 4 stands right after the closing
    // brace. One Left must jump to 1, passing over 3 and 2.
    editor->SetCaret(4);
    QTest::keyClick(editor, Qt::Key_Left);
    EXPECT_EQ(editor->Caret(), 1) << "over the token";
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_EQ(editor->Caret(), 4);
    // A caret put inside the token moves to its nearer boundary.
    editor->SetCaret(2);
    Settle();
    EXPECT_EQ(editor->Caret(), 1);
    editor->SetCaret(4);
    // One Backspace after the token removes all three characters of \"{X}\". Taking only the brace
    // would leave a broken token in the text.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->Text(), QStringLiteral("ab"));
    EXPECT_EQ(editor->Caret(), 1);
    // This undo belongs to the editor and brings the whole token back at once. The label has not
    // been written to yet.
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->Text(), QStringLiteral("a{X}b")) << "one step of the editor";
    EXPECT_TRUE(shell->Typing().End(false));
    EXPECT_EQ(ElementOf(id)["text"], "a{X}b");
}

TEST_F(ShellInlineTest, ALineDrawnRisingIsALevelLineTurnedAboutItsMiddle)
{
    Start("mm");
    shell->Drawing().Run("line");
    // The drag goes 30 mm right and 20 mm up. Its length is √(30² + 20²) ≈ 36.06, its angle
    // −33.69°, stored as 326.31, and its middle 25, 20. A level line turned about that middle
    // starts at x ≈ 6.97, not at the pressed point 10, 30.
    DragOnCanvas(shell->Canvas(), {10, 30}, {40, 10});
    const Json& line = shell->Author().Selection()[0];
    EXPECT_EQ(line["kind"], "line");
    EXPECT_NEAR(ValueRules::N(line, "widthMM"), 36.06, 1e-9);
    EXPECT_NEAR(ValueRules::N(line, "rotation"), 326.31, 1e-9);
    EXPECT_NEAR(ValueRules::N(line, "xMM") + ValueRules::N(line, "widthMM") / 2, 25, 0.01);
    EXPECT_NEAR(ValueRules::N(line, "yMM"), 20, 0.01);

    // A text dragged smaller than 5 × 3 mm keeps a new text's size.
    shell->Drawing().Run("text");
    // Only 3 × 2 mm, so the dragged size is dropped and the width is that of a fresh text element.
    // The editor opens all the same.
    DragOnCanvas(shell->Canvas(), {5, 5}, {8, 7});
    ASSERT_NE(shell->Typing().Editor(), nullptr);
    const Json& text = shell->Author().Selection()[0];
    EXPECT_EQ(text["widthMM"], shell->Author().NewElement("text")["widthMM"]);
    EXPECT_TRUE(shell->Typing().End(true));
}

TEST_F(ShellInlineTest, AFieldDroppedOnTheTextGoesToATokenBoundaryAndIsKeptOnlyWhileItsTokenStays)
{
    const std::string id = LabelWithText("Цена: руб.");
    InlineTextEditor* editor = DoubleClickAt(15, 12);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(shell->Typing().DropIndex(editor->mapToGlobal(QPoint(-50, -50)))) << "outside the editor";
    // As the data panel's drag does: the index under the pointer, its mark, the token put there.
    const QPointF afterColon = editor->MapFromText(editor->PositionRect(6).center(), *editor);
    // \"Цена:\" and the space fill indices 0 to 5, so position 6 is just before \"руб.\". The
    // point is taken from the text's own layout, then turned into editor and screen coordinates,
    // as a pointer would give it.
    const std::optional<int> index = shell->Typing().DropIndex(editor->mapToGlobal(afterColon.toPoint()));
    ASSERT_TRUE(index);
    EXPECT_EQ(*index, 6);
    shell->Typing().SetInsertion(index);
    EXPECT_EQ(editor->Insertion(), index);
    const std::optional<std::string> token = shell->Typing().TokenFor("Цена за штуку", "199,90");
    ASSERT_EQ(token, "{Цена за штуку}");
    // The token is 15 characters long and goes in at 6. The caret ends up behind it, which is why
    // the field picked later stands directly after it.
    shell->Typing().InsertToken(*token, index);
    shell->Typing().SetInsertion(std::nullopt);
    EXPECT_EQ(editor->Text(), QStringLiteral("Цена: {Цена за штуку}руб."));
    EXPECT_EQ(shell->Typing().TokenFor("Цена за штуку", "199,90"), token) << "the same column again is the same field";

    // A field whose token is deleted again stays out of the label; a kept one goes in.
    const std::optional<std::string> dropped = shell->Typing().TokenFor("Артикул", "A-1");
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(shell->Typing().InsertPicked(id, "Вес", "1 кг"));
    // The caller names the element it means, and the insertion is refused when that is not the one
    // being typed on, so the text stays as it was.
    EXPECT_FALSE(shell->Typing().InsertPicked("другой", "Вес", "1 кг")) << "not the element typed on";
    EXPECT_TRUE(shell->Typing().End(false));
    const Json document = *shell->Author().Document()->Current();
    std::vector<std::string> names;
    for (const Json& variable : document["variables"]) {
        names.push_back(variable["name"].get<std::string>());
    }
    // \"Артикул\" was made between these two but its token never entered the text, so it is left
    // out. \"Цена за штуку\" was asked for twice and appears once.
    EXPECT_EQ(names, (std::vector<std::string> {"Цена за штуку", "Вес"}));
    EXPECT_EQ(ElementOf(id)["text"], "Цена: {Цена за штуку}{Вес}руб.") << "a picked field goes in at the caret";
}

TEST_F(ShellInlineTest, LookOfChipsTheInsertionMarkAndATurnedTextInTheThreeLooks)
{
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        Start("mm", theme);
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        document["variables"] = Json::array({{{"id", TestSupport::Guid(600)}, {"name", "Цена"}, {"kind", "column"},
            {"column", "Цена"}, {"sample", "199,90"}}, {{"id", TestSupport::Guid(601)}, {"name", "Вес"}, {"kind", "column"},
            {"column", "Вес"}, {"sample", "1 кг"}}});
        const std::string straight = Add(document, "text", {{"text", "Сыр {Цена} руб. за {Вес}"}, {"xMM", 3}, {"yMM", 4},
            {"widthMM", 40}, {"heightMM", 6}, {"frameAuto", false}, {"fontSizePt", 9}});
        Add(document, "text", {{"text", "Под углом"}, {"xMM", 20}, {"yMM", 20}, {"widthMM", 24}, {"heightMM", 6},
            {"rotation", 30}, {"fontSizePt", 9}});
        Load(document);
        // Set before the typing begins and equal for each theme, so the three pictures differ in
        // colours and not in scale.
        shell->Navigation().ZoomNow(4);
        Settle();
        shell->Typing().Begin(straight);
        Settle();
        InlineTextEditor* editor = shell->Typing().Editor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->hasFocus(); }, 2000));
        // The first chip selected, a drop's mark before the second.
        editor->SetSelection(4, 10);
        // \"Сыр \" takes 0 to 3, so \"{Цена}\" runs from 4 to 10, and \"{Вес}\" starts at 19. One
        // picture thus shows a selected chip, a plain chip and the mark right before it.
        shell->Typing().SetInsertion(19);
        Settle();
        LookSupport::Look(shell->Canvas().parentWidget()->grab().toImage(), QString::fromStdString("inline-chips-" + theme));
        // Drops the typing before the next theme starts, so no editor is left open over the old
        // label.
        EXPECT_TRUE(shell->Typing().End(true));
    }
}

}
