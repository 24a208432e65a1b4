// The quantity stepper's contour: where its parts go, what it draws in each theme, and when it redraws.
#include "ButtonTestSupport.h"
#include "LookSupport.h"
#include "PaintCounter.h"
#include "ProgramLookFixture.h"

#include "appearance/builtin/UiDefaults.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/fields/QuantityContour136.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"

#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace QuantityContourTest {

using namespace Tamsel;

// A quantity editor as the source rows make it: a 28-high number field in the contour, with the
// increment and decrement halves beside it.
struct QuantityEditor {
    UField* field = nullptr;
    UButton* increment = nullptr;
    UButton* decrement = nullptr;
    QuantityContour136* contour = nullptr;
};

// The field goes into the contour's constructor, but the two buttons join only through Complete.
// With complete false they are still made and returned, yet the contour does not know them, which
// lets a test look at the column they would cover.
QuantityEditor MakeEditor(UiContext& context, const std::string& key, bool complete = true)
{
    QuantityEditor editor;
    editor.field = context.Field(key + ".quantity", "Количество", "12", "numericField");
    editor.field->setFixedHeight(28);
    // Below the line edit's own minimum, so that it keeps to its column.
    editor.field->setMinimumWidth(43);
    editor.field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor.contour = new QuantityContour136(context, *editor.field);
    editor.increment = context.Button(key + ".increment", "Увеличить", [] {}, "chevron-up", "stepper", "numericHalf", 14);
    editor.decrement = context.Button(key + ".decrement", "Уменьшить", [] {}, "chevron-down", "stepper", "numericHalf", 14);
    for (UButton* button : {editor.increment, editor.decrement}) {
        // The fixed width sets the second column: 48 for the field plus 21 for the buttons gives
        // the contour's width of 69.
        button->setFixedWidth(21);
        button->IconSize = 8;
    }
    if (complete) {
        editor.contour->Complete({editor.increment, editor.decrement});
    }
    return editor;
}

// Expected colours come from the style engine for the same descriptor, part and state, so the
// tests hold no colour values of their own. The answer depends on the theme in force at the call,
// so ask again after each change of theme.
QColor Resolved(InterfaceStyles& styles, const UiDescriptor& element, const char* part, const char* state)
{
    return UiDefaults::Brush(styles.Resolve(element, part, state, "color").first).color();
}

class QuantityContourTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    // The editor at a known place in the window, on the theme's panel colour.
    QuantityEditor Shown(bool complete = true)
    {
        QuantityEditor editor = MakeEditor(context, "look.source", complete);
        // Qt hides a widget when its parent changes, so show() has to come after this. No layout
        // of the window places the contour here, hence the explicit move and resize.
        editor.contour->setParent(&window);
        editor.contour->move(20, 20);
        editor.contour->resize(editor.contour->sizeHint());
        editor.contour->show();
        QCoreApplication::processEvents();
        return editor;
    }

    // Gives the window the theme's own panel colour, so that a pixel outside the rounded corners
    // can be compared with the palette's Window colour.
    void Backdrop(const char* theme)
    {
        Theme(theme);
        QPalette backdrop = window.palette();
        backdrop.setColor(QPalette::Window, QColor(QString::fromStdString(DesignTokens::Hex("Panel", theme))));
        window.setPalette(backdrop);
        window.setAutoFillBackground(true);
    }

    // The colour at a point of the contour.
    QColor At(const QuantityContour136& contour, int x, int y)
    {
        // The whole window is grabbed, not the contour alone, so pixels beyond the rounding show
        // what lies behind. Each call renders afresh, and the point is looked up in image pixels,
        // which match widget coordinates at a device pixel ratio of 1.
        return window.grab().toImage().pixelColor(contour.mapTo(&window, QPoint(x, y)));
    }
};

TEST_F(QuantityContourTest, ArrangesFieldDividersAndClippedButtons)
{
    const QuantityEditor editor = Shown();
    QuantityContour136& contour = *editor.contour;
    ASSERT_EQ(contour.size(), QSize(69, 28));
    EXPECT_EQ(contour.Grid().ArrangedColumns(), (std::vector<int> {48, 21}));

    EXPECT_TRUE(editor.field->Contained);
    // The field has no frame of its own inside the contour; the outline around both columns is
    // drawn by the contour.
    EXPECT_EQ(editor.field->Frame().Thickness, QMarginsF());
    EXPECT_EQ(editor.field->Frame().Radii, (CornerRadii {7.5, 0, 0, 7.5}));
    EXPECT_EQ(editor.field->geometry(), QRect(0, 0, 48, 28));

    // The vertical divider starts at the second column, x 48, and stays one pixel clear of the
    // border above and below: 28 - 2 = 26. The horizontal one begins right after it at 49 and ends
    // before the right border: 49 + 19 = 68.
    EXPECT_EQ(contour.VerticalDivider().geometry(), QRect(48, 1, 1, 26));
    EXPECT_EQ(contour.HorizontalDivider().geometry(), QRect(49, 13, 19, 1));
    for (UPanel* divider : {&contour.VerticalDivider(), &contour.HorizontalDivider()}) {
        EXPECT_EQ(divider->Binding().Descriptor().Role, "numericDivider");
        EXPECT_EQ(divider->Binding().Descriptor().Name, "Разделитель регулятора");
        // The dividers lie over the buttons' area, so without this a click on their pixels would
        // stop at them and miss the button.
        EXPECT_TRUE(divider->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
    EXPECT_EQ(contour.VerticalDivider().Binding().Descriptor().Id, "look.source.quantity.divider.vertical");

    // Each button's clip is the contour's inside, in the button's own coordinates.
    struct Case {
        UButton* button;
        QPoint corner;
        QRectF clip;
    };
    // The inside is (1, 1, 67, 26) in the contour's coordinates. Taking away the corner (48, 0)
    // gives (-47, 1), and taking away (48, 14) gives (-47, -13).
    for (const Case& c : {Case {editor.increment, {48, 0}, {-47, 1, 67, 26}},
             Case {editor.decrement, {48, 14}, {-47, -13, 67, 26}}}) {
        SCOPED_TRACE(c.button->Ziver().toStdString());
        EXPECT_EQ(c.button->mapTo(&contour, QPoint()), c.corner);
        ASSERT_TRUE(c.button->Clip.has_value());
        EXPECT_EQ(*c.button->Clip, c.clip);
        EXPECT_EQ(c.button->ClipRadius, 6);
        EXPECT_TRUE(c.button->NoOutline);
    }

    // A taller contour: the divider follows and the clips move with the centred buttons.
    contour.resize(69, 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(contour.VerticalDivider().geometry(), QRect(48, 1, 1, 38));
    // The two halves are 28 high together, so in 40 they start at (40 - 28) / 2 = 6. The clip's
    // top is then 1 - 6 = -5 and its height 40 - 2 = 38.
    EXPECT_EQ(*editor.increment->Clip, QRectF(-47, -5, 67, 38));
}

TEST_F(QuantityContourTest, DrawsBackingAndContourInTheFieldsColours)
{
    for (const char* theme : {"Light", "Dark"}) {
        SCOPED_TRACE(theme);
        Backdrop(theme);
        // Before the buttons come, the backing shows in their column.
        {
            const QuantityEditor bare = Shown(false);
            const QColor background = Resolved(styles, bare.field->Descriptor(), "backing", "normal");
            EXPECT_EQ(At(*bare.contour, 58, 14), background);
            // The bottom right pixel is outside the rounding, so the backing must not reach it
            // even without buttons.
            EXPECT_EQ(At(*bare.contour, 68, 27), window.palette().color(QPalette::Window));
            // Removed before the complete editor is made, as both use the same key and the same
            // place in the window.
            delete bare.contour;
        }
        const QuantityEditor editor = Shown();
        const QuantityContour136& contour = *editor.contour;
        const QColor border = Resolved(styles, editor.field->Descriptor(), "border", "normal");
        const QColor divider = Resolved(styles, contour.VerticalDivider().Binding().Descriptor(), "backing", "normal");
        // If the two colours were equal, the points below could not tell the border from a
        // divider.
        ASSERT_NE(border, divider);
        struct Point {
            int x;
            int y;
            QColor colour;
        };
        // The first five points lie on the outer edge, over both the field and the button column.
        // (48, 5) and (58, 13) lie on the dividers, and (0, 0) is outside the rounded corner.
        for (const Point& p : {Point {34, 0, border}, Point {34, 27, border}, Point {0, 14, border},
                 Point {68, 14, border}, Point {58, 0, border}, Point {48, 5, divider}, Point {58, 13, divider},
                 Point {0, 0, window.palette().color(QPalette::Window)}}) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
            EXPECT_EQ(At(contour, p.x, p.y), p.colour);
        }
        delete editor.contour;
    }
}

TEST_F(QuantityContourTest, FocusedStepperGetsTheInnerFocusStroke)
{
    Backdrop("Light");
    const QuantityEditor editor = Shown();
    // Qt gives keyboard focus only within the active window, so this comes before setFocus.
    window.activateWindow();
    editor.field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QColor fieldFocus = Resolved(styles, editor.field->Descriptor(), "focus", "focus");
    // The focused field's own border is the contour's outline.
    EXPECT_EQ(At(*editor.contour, 34, 0), fieldFocus);
    // One pixel in from the border, taken while the field has the focus. It is the reference for a
    // contour without an inner stroke and is compared again at the end.
    const QColor inside = At(*editor.contour, 34, 1);

    QTest::keyClick(editor.field, Qt::Key_Tab);
    ASSERT_TRUE(editor.increment->hasFocus());
    const QColor stepperFocus = Resolved(styles, editor.increment->Descriptor(), "focus", "focus");
    ASSERT_NE(stepperFocus, inside);
    EXPECT_EQ(At(*editor.contour, 34, 1), stepperFocus);
    EXPECT_EQ(At(*editor.contour, 1, 14), stepperFocus);

    QTest::keyClick(editor.increment, Qt::Key_Tab);
    ASSERT_TRUE(editor.decrement->hasFocus());
    // The stroke belongs to the stepper as a whole: it stays when the focus passes from one half
    // to the other.
    EXPECT_EQ(At(*editor.contour, 34, 1), stepperFocus);

    editor.decrement->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(At(*editor.contour, 34, 1), inside);
}

TEST_F(QuantityContourTest, RedrawsAfterStylePassesOnlyWhileShown)
{
    QuantityEditor editor = Shown();
    PaintCounter counter;
    editor.contour->ContourLayer().installEventFilter(&counter);
    QCoreApplication::processEvents();
    // The paints still pending from showing the editor are run first and then discarded; otherwise
    // one of them could pass for the redraw under test.
    counter.paints = 0;

    styles.PaintApplied.Raise();
    QCoreApplication::processEvents();
    // Qt may merge or repeat updates, so only the fact of a redraw is checked, not the number.
    EXPECT_GT(counter.paints, 0);

    // A button's change redraws the contour too.
    counter.paints = 0;
    // A dynamic property changes neither geometry nor focus, so the redraw can only come from the
    // contour watching its buttons.
    editor.decrement->setProperty("quantity.hint", true);
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);

    // Hidden or gone, it no longer listens.
    editor.contour->hide();
    styles.PaintApplied.Raise();
    // The signal is raised once more after the deletion, when a handler left connected would run
    // on a destroyed contour.
    delete editor.contour;
    styles.PaintApplied.Raise();
}

TEST_F(QuantityContourTest, QuantityEditorInEachTheme)
{
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    std::vector<QuantityEditor> editors;
    for (const char* key : {"look.plain", "look.hover", "look.pressed", "look.focused"}) {
        editors.push_back(MakeEditor(context, key));
        row->addWidget(editors.back().contour, 0, Qt::AlignVCenter);
    }
    row->addStretch();
    // Four contours, three gaps and two margins take 4 * 69 + 3 * 12 + 2 * 16 = 344 of the 360,
    // and 28 + 2 * 16 = 60 is the full height.
    window.resize(360, 60);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Backdrop(theme);
        QCoreApplication::processEvents();
        ButtonTestSupport::Hover(*editors[1].decrement);
        // Held down without taking the focus from the fourth editor.
        editors[2].decrement->setDown(true);
        // Each round starts again from the field. After the first theme the focus is already on
        // the increment button, and Tab from there would move on to the decrement one.
        editors[3].field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(editors[3].field, Qt::Key_Tab);
        ASSERT_TRUE(editors[3].increment->hasFocus());
        QCoreApplication::processEvents();
        // The pressed backing keeps inside the rounded corner.
        const QuantityContour136& pressed = *editors[2].contour;
        EXPECT_EQ(At(pressed, 51, 24), Resolved(styles, editors[2].decrement->Descriptor(), "backing", "pressed"));
        // The pixel is within the decrement button's rectangle but outside the curve of the
        // corner, so an unclipped backing would fill it.
        EXPECT_EQ(At(pressed, 67, 26), window.palette().color(QPalette::Window));
        // Four times as large, pixel for pixel, to see the corners.
        const QImage picture = window.grab().toImage();
        LookSupport::Look(picture.scaled(picture.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation),
            QString("quantity-contour-") + theme);
    }
}

}
