// Where the inline text editor puts its text: wrapping, line and range rectangles, ink, hit testing
// and clicks through the rotation, and the mapping to other widgets.
#include "InlineEditorFixture.h"

#include "toolkit/fields/InlineTextEditor.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace InlineTextGeometryTests {

using namespace Tamsel;

// Checks the editor's layout by asking for places in the text and comparing them with one another,
// and through the rotation with the widget and its window. Text coordinates are unrotated and
// begin at the text's corner; TextToWidget turns them, and MapFromText and MapToText go on to
// another widget and back. Most expectations compare rectangles instead of naming pixels, so they
// do not depend on exact glyph widths.
class InlineTextGeometryTest : public InlineEditorFixture::InlineEditorFixture {};

TEST_F(InlineTextGeometryTest, AClickAtACharactersTurnedPlacePutsTheCaretBeforeIt)
{
    for (const double degrees : {0.0, 30.0, 90.0}) {
        SCOPED_TRACE(degrees);
        InlineTextEditor* editor = Editor("Молоко\nКефир 2,5%", {120, 80, 200, 70}, degrees);
        // 0 and 7 begin the two lines and 3 and 10 lie within them. Each is tried as a click,
        // which passes through the rotation, and as a direct hit test at the same point of the
        // character, and both must agree.
        for (const int index : {0, 3, 7, 10}) {
            SCOPED_TRACE(index);
            Click(BeforeCharacter(*editor, index));
            EXPECT_EQ(editor->Caret(), index);
            const QRectF character = editor->RangeRects(index, index + 1).front();
            EXPECT_EQ(editor->HitTest(character.center() - QPointF(character.width() / 4, 0)), index);
        }
        // The next angle uses the same box, so only one editor at a time may lie under the clicks.
        delete editor;
    }
}

TEST_F(InlineTextGeometryTest, TheTurnedBoxFitsTheWidgetAndMapsBackToItself)
{
    InlineTextEditor* editor = Editor("Сыр", {100, 100, 120, 40}, 30);
    EXPECT_TRUE(editor->geometry().contains(QRect(100, 100, 120, 40).center()));
    // The box in text coordinates, beginning one pixel before the text's corner.
    const QRectF turned = editor->TextToWidget().mapRect(QRectF(-1, -1, 120, 40));
    EXPECT_TRUE(QRectF(editor->rect()).contains(turned)) << "the rotated box inside the widget";
    // Turned by 30 degrees the box spans 120 × cos 30° + 40 × sin 30°, about 104 + 20 = 124
    // pixels, so the widget must outgrow the unrotated 120 with its margins.
    EXPECT_GT(editor->width(), 120 + 2 * InlinePlacement::Margin) << "wider than the unrotated box";

    const QPointF inText(30, 12);
    const QPointF inWindow = editor->MapFromText(inText, window);
    // So small a tolerance allows no rounding to whole pixels on the way there and back.
    EXPECT_NEAR(editor->MapToText(inWindow, window).x(), inText.x(), 1e-6);
    EXPECT_NEAR(editor->MapToText(inWindow, window).y(), inText.y(), 1e-6);
    EXPECT_TRUE(editor->BoxContains(inWindow, window));
    EXPECT_EQ(editor->MapFromText(QRectF(0, 0, 10, 10), window).size(), 5) << "a closed polygon of the corners";

    // The widget's corner lies outside the turned box: the pointer there is not the editor's.
    const QPointF corner = editor->mapTo(&window, QPointF(1, 1));
    EXPECT_FALSE(editor->BoxContains(corner, window));
    // Qt gives no pointer events to a widget outside its mask, so clicks at these corners reach
    // what lies beneath.
    EXPECT_FALSE(editor->mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(editor->mask().contains(editor->TextToWidget().map(inText).toPoint()));
}

TEST_F(InlineTextGeometryTest, WrappingBreaksAtTheBoxWidthAndOffKeepsEachParagraphOnOneLine)
{
    const QString text = "Молоко пастеризованное отборное\nвторой абзац";
    InlineTextEditor* editor = Editor(text, {40, 40, 120, 200});
    const int firstParagraph = static_cast<int>(text.indexOf('\n'));
    const QList<QRectF> wrapped = editor->RangeRects(0, firstParagraph);
    ASSERT_GE(wrapped.size(), 2);
    for (qsizetype line = 1; line < wrapped.size(); ++line) {
        EXPECT_NEAR(wrapped[line].left(), 0, 0.01);
        EXPECT_GT(wrapped[line].top(), wrapped[line - 1].top());
    }
    // The position after the break belongs to the second paragraph, which must begin below the
    // last wrapped line of the first.
    EXPECT_GT(editor->PositionRect(firstParagraph + 1).top(), wrapped.back().top()) << "the next paragraph below";

    editor->SetWrapping(false);
    EXPECT_EQ(editor->RangeRects(0, firstParagraph).size(), 1);
    EXPECT_GT(editor->RangeRects(0, firstParagraph).front().right(), 120) << "past the box";
    EXPECT_EQ(editor->RangeRects(0, text.size()).size(), 2) << "one line per paragraph";
}

TEST_F(InlineTextGeometryTest, AWrappedRangeGivesOneRectanglePerLineAndRangesShowTheirCharacters)
{
    InlineTextEditor* editor = Editor("аа бб {Поле} вв", {40, 40, 70, 200});
    const int start = 6;
    const int end = 12;
    // The token fills 6 to 11. It may itself be broken over lines, so only the left edge of the
    // first rectangle and the right edge of the last are compared with caret positions.
    const QList<QRectF> token = editor->RangeRects(start, end);
    const QList<QRectF> whole = editor->RangeRects(0, editor->Text().size());
    ASSERT_GE(whole.size(), 2);
    for (const QRectF& rect : token) {
        EXPECT_GT(rect.width(), 0);
        EXPECT_NEAR(rect.height(), whole.front().height(), 0.01);
    }
    EXPECT_NEAR(token.front().left(), editor->PositionRect(start).x(), 0.01);
    EXPECT_NEAR(token.back().right(), editor->PositionRect(end).x(), 0.01);

    // There is no space to break at, so the word has to be split between its characters.
    InlineTextEditor* narrow = Editor("{ПолеДлинноеИмя}", {40, 160, 100, 120});
    const QList<QRectF> broken = narrow->RangeRects(0, narrow->Text().size());
    ASSERT_GE(broken.size(), 2) << "a word wider than the box breaks inside";
    EXPECT_NEAR(broken[1].left(), 0, 0.01);
    EXPECT_GT(broken[1].top(), broken[0].top());
    EXPECT_TRUE(editor->RangeRects(3, 3).isEmpty());
}

TEST_F(InlineTextGeometryTest, InkLiesInsideTheBoxAndInsideTheLines)
{
    InlineTextEditor* editor = Editor("Молоко  ", {40, 40, 200, 60});
    const std::optional<QRectF> ink = editor->Ink();
    ASSERT_TRUE(ink.has_value());
    // This rectangle includes the two trailing spaces, which the ink must leave out.
    const QRectF line = editor->RangeRects(0, editor->Text().size()).front();
    EXPECT_TRUE(QRectF(0, 0, 200 - 2 * InlineTextEditor::Padding, 60 - 2 * InlineTextEditor::Padding).contains(*ink));
    EXPECT_LT(ink->width(), line.width()) << "the trailing spaces have no ink";
    EXPECT_GT(ink->top(), line.top()) << "a capital's top is below the line's ascent";
    EXPECT_LT(ink->bottom(), line.bottom());

    editor->SetText("   ");
    // Spaces alone and an empty text both give no value instead of an empty rectangle, so a caller
    // has to check before using it.
    EXPECT_FALSE(editor->Ink().has_value());
    editor->SetText({});
    EXPECT_FALSE(editor->Ink().has_value());
    EXPECT_GT(editor->CaretRect().height(), 0) << "an empty text still has its caret's line";
}

}
