// The styled text field with real keys, mouse and input-method events: editing, the placeholder,
// heights, the frame in its looks and joins, number boxes, and the composition flag.
#include "StyleEngineFixture.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/FieldInputTrace.h"
#include "toolkit/fields/UField.h"

#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Tamsel;

// Expected colours are looked up from the tokens by name and theme, so these checks follow a
// changed token value. The theme passed must be the one the field was painted in.
QColor Token(const char* name, const std::string& theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(name, theme)));
}

// Renders the widget off screen and reads one pixel in the widget's own coordinates. This holds at
// a device pixel ratio of 1, since the image is indexed in device pixels. RGB32 drops the alpha,
// so the result compares equal to an opaque QColor.
QColor PixelOf(QWidget& widget, QPoint at)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32).pixelColor(at);
}

// One event both replaces the pre-edit text and commits. A preedit alone starts or continues a
// composition, an empty preedit with a commit finishes it, and both empty cancels it. sendEvent
// delivers synchronously, so callers can check the field right after the call.
void Compose(QWidget& field, const QString& preedit, const QString& commit = {})
{
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QApplication::sendEvent(&field, &event);
}

// Adds shortcuts for filling the style defaults and building fields to the shared fixture, which
// supplies the styles, context, defaults and window used below. Style values go in before the
// field is created or shown, because the tests read the frame right afterwards.
class UFieldTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // Stores a value under the theme that is active at the moment of the call. Values for another
    // theme have to be written into the defaults with that theme's name, as the theme change test
    // does. A second call with the same arguments replaces the first value.
    void Set(const std::string& id, const std::string& part, const std::string& state, const std::string& property,
        PaintValue value)
    {
        defaults.values[InterfaceStyles::Key(styles.Theme(), id, part, state, property)] = std::move(value);
    }

    // A field of the built-in font size, shown in the window.
    UField* Shown(const std::string& id, const std::string& role = "", const QString& text = {})
    {
        // The font is set before the field exists, so the size hint read below already reflects 13
        // pixels.
        Set(id, "font", "normal", "size", PaintValue::Num(13));
        Set(id, "font", "normal", "weight", PaintValue::Num(400));
        UField* field = context.Field(id, "Поле", text, role, &window);
        // The width of 200 is what the edge, corner and clear button checks measure against.
        field->setGeometry(10, 10, 200, field->sizeHint().height());
        field->show();
        return field;
    }

    // Border red where shown, backing white, focus blue.
    void Plain(const std::string& id)
    {
        // Both states get the same red border, so a blue border on a focused field can only come
        // from the focus colour and not from a border value of the focus state.
        for (const char* state : {"normal", "focus"}) {
            Set(id, "border", state, "color", PaintValue::Color({1, 0, 0, 1}));
            Set(id, "border", state, "visible", PaintValue::Bool(true));
            Set(id, "backing", state, "color", PaintValue::Color({1, 1, 1, 1}));
            Set(id, "focus", state, "color", PaintValue::Color({0, 0, 1, 1}));
        }
    }
};

TEST_F(UFieldTest, RealKeysEditTheTextAndThePlaceholderShowsOnlyWhileItIsEmpty)
{
    UField* field = Shown("form.name");
    field->SetPlaceholder("Введите имя");
    EXPECT_TRUE(field->PlaceholderLabel().isVisible());
    EXPECT_EQ(field->PlaceholderLabel().Text(), "Введите имя");
    EXPECT_EQ(field->accessibleName(), "Поле");

    field->setFocus();
    QTest::keyClicks(field, "Label");
    EXPECT_EQ(field->text(), "Label");
    EXPECT_FALSE(field->PlaceholderLabel().isVisible());
    // The caret stands at the end after typing, so Backspace leaves "Labe"; Home then moves it to
    // the front, and typing "1 " gives "1 Labe".
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, "1 ");
    EXPECT_EQ(field->text(), "1 Labe");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->PlaceholderLabel().isVisible());
    // Select all and Delete form one undoable edit, so a single undo brings back the whole text.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), "1 Labe") << "undo stays Qt's";
}

TEST_F(UFieldTest, HeightsFollowTheFamilyRulesAndTheWindowDensity)
{
    // One row per height rule. An ownerMinimum of 0 means the owner sets none, and UField::Unset
    // means no height override.
    struct Case {
        const char* id;
        const char* role;
        bool compact;
        double heightOverride;
        int ownerMinimum;
        double fontSize;
        int minimum;
    };
    // The text needs ceiling(size × 1.3 + 5): 22 for 13 pixels and 37 for 24. The larger of that
    // and the family's height wins, so 13 stays at 32 while 24 grows to 37. An override of 20
    // replaces the 32 but still yields to the 22 the text needs. A number field takes 24 in the
    // form, but 28 when the window is compact or when it belongs to the editor.
    const std::vector<Case> cases {
        {"form.plain", "", false, UField::Unset, 0, 13, 32},
        {"form.compact", "", true, UField::Unset, 0, 13, 28},
        {"form.tall", "", false, UField::Unset, 40, 13, 40},
        {"form.large", "", false, UField::Unset, 0, 24, 37},
        {"form.override", "", false, 20, 0, 13, 22},
        {"form.number", "numericField", false, UField::Unset, 0, 13, 24},
        {"form.compactNumber", "numericField", true, UField::Unset, 0, 13, 28},
        {"editor.number", "numericField", false, UField::Unset, 0, 13, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The density is keyed by the part of the id before the first dot, "form" for "form.tall".
        // It is written for each row, 0 included, or a compact row would shrink the rows after it.
        styles.WindowDensity()[std::string(c.id).substr(0, std::string(c.id).find('.'))] = c.compact ? 1 : 0;
        Set(c.id, "font", "normal", "size", PaintValue::Num(c.fontSize));
        Set(c.id, "font", "normal", "weight", PaintValue::Num(400));
        UField* field = context.Field(c.id, "Поле", {}, c.role, &window);
        field->HeightOverride = c.heightOverride;
        // Set before the field is shown, so the check proves that applying the style keeps a
        // larger minimum given by the owner: 40 is not pulled back to 32.
        if (c.ownerMinimum) {
            field->setMinimumHeight(c.ownerMinimum);
        }
        field->show();
        EXPECT_EQ(field->minimumHeight(), c.minimum);
        delete field;
    }
}

TEST_F(UFieldTest, FrameTakesFocusTokenAndErrorColours)
{
    Plain("form.a");
    UField* field = Shown("form.a");
    EXPECT_EQ(field->Frame().Border.color(), QColor(255, 0, 0));
    EXPECT_EQ(field->Frame().Background.color(), QColor(255, 255, 255));
    EXPECT_EQ(field->FieldState(), "normal");

    field->setFocus();
    EXPECT_EQ(field->FieldState(), "focus");
    EXPECT_EQ(field->Frame().Border.color(), QColor(0, 0, 255));
    // The selection colour follows the focus colour too, not just the border.
    EXPECT_EQ(field->palette().color(QPalette::Highlight), QColor(0, 0, 255));

    // The field still has the focus here, so both the blue focus colour and the error colour
    // compete for the border.
    field->SetInvalid(true);
    EXPECT_EQ(field->Frame().Border.color(), Token("ErrorIcon", styles.Theme())) << "invalid wins over focus";
    // Focus and error are both cleared first, since either would hide the token's own line colour.
    field->clearFocus();
    field->SetInvalid(false);
    // TokenLook is a plain member, so Apply has to run before the frame shows it. The red and
    // white set by Plain must then give way to the tokens.
    field->TokenLook = true;
    field->Apply(true);
    EXPECT_EQ(field->Frame().Background.color(), Token("Field", styles.Theme()));
    EXPECT_EQ(field->Frame().Border.color(), Token("FieldLine", styles.Theme()));
    field->setEnabled(false);
    EXPECT_EQ(field->FieldState(), "disabled");
}

TEST_F(UFieldTest, ThemeChangeReappliesColoursAndFont)
{
    // These values land under the theme active now; the Light ones below are keyed by name and
    // differ in each checked property, so a field that kept its old look would fail.
    Plain("form.themed");
    UField* field = Shown("form.themed");
    defaults.values[InterfaceStyles::Key("Light", "form.themed", "border", "normal", "color")] =
        PaintValue::Color({0, 1, 0, 1});
    defaults.values[InterfaceStyles::Key("Light", "form.themed", "text", "normal", "color")] =
        PaintValue::Color({0, 0, 1, 1});
    defaults.values[InterfaceStyles::Key("Light", "form.themed", "font", "normal", "size")] = PaintValue::Num(20);
    defaults.values[InterfaceStyles::Key("Light", "form.themed", "font", "normal", "weight")] = PaintValue::Num(700);
    styles.SetTheme("Light");
    // Lets work queued by the theme change run before the field is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(field->Frame().Border.color(), QColor(0, 255, 0));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(field->font().pixelSize(), 20);
    EXPECT_EQ(field->minimumHeight(), 32) << "ceiling(20 × 1.3 + 5) = 31 stays under the family's 32";
}

TEST_F(UFieldTest, BorderOnlyWhereVisibleOrFocused)
{
    // Visibility is switched off for the normal state alone; the focus state has no value of its
    // own here.
    Set("form.bare", "border", "normal", "visible", PaintValue::Bool(false));
    Set("form.bare", "backing", "normal", "visible", PaintValue::Bool(false));
    UField* field = Shown("form.bare");
    EXPECT_EQ(field->Frame().Thickness, QMarginsF());
    EXPECT_EQ(field->Frame().Background.color().alpha(), 0);
    // Focus brings a one pixel border back on all four sides even though the normal border is
    // hidden, so a bare field still shows where the keys go.
    field->setFocus();
    EXPECT_EQ(field->Frame().Thickness, QMarginsF(1, 1, 1, 1));
}

TEST_F(UFieldTest, JoinedAndContainedFramesDrawTheirEdgesAndCorners)
{
    // The flags say how the field sits in its surroundings; the last three members are the pixels
    // expected from that. A joined field leaves its right edge to its neighbour, and a contained
    // one draws no side border at all.
    struct Case {
        const char* id;
        bool joinedRight;
        bool contained;
        bool rightEdgeRed;
        bool leftEdgeRed;
        bool topRightCornerFilled;
    };
    const std::vector<Case> cases {
        {"form.alone", false, false, true, true, false},
        {"form.joined", true, false, false, true, true},
        {"form.contained", false, true, false, false, true},
    };
    const QColor red(255, 0, 0);
    const QColor white(255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Plain(c.id);
        UField* field = Shown(c.id);
        // Both flags are plain members changed after the field was shown, so Apply is needed to
        // rebuild the frame from them.
        field->JoinedRight = c.joinedRight;
        field->Contained = c.contained;
        field->Apply(true);
        // Half the height keeps the edge samples clear of the rounded corners.
        const int middle = field->height() / 2;
        EXPECT_EQ(PixelOf(*field, {field->width() - 1, middle}) == red, c.rightEdgeRed);
        EXPECT_EQ(PixelOf(*field, {0, middle}) == red, c.leftEdgeRed);
        // A square corner is filled by the border or the backing, so red or white both count. On a
        // rounded corner the pixel lies outside the shape and shows neither colour.
        EXPECT_EQ(PixelOf(*field, {field->width() - 1, 0}) == red || PixelOf(*field, {field->width() - 1, 0}) == white,
            c.topRightCornerFilled);
        EXPECT_NE(PixelOf(*field, {0, 0}), white) << "the left corners stay rounded";
        EXPECT_EQ(field->Frame().Radii.TopLeft, c.contained ? 7.5 : 7);
        // Removes the field from the shared window before the next row puts one in the same place.
        delete field;
    }
}

TEST_F(UFieldTest, InvalidFieldShowsTheErrorFrameInEveryThemeFocusedOrNot)
{
    // Uses the program's real defaults in place of the fixture's hand-set ones, so the error frame
    // is checked against the shipped looks. Both objects are local, while the window belongs to
    // the fixture, so each field is deleted inside the loop before they go.
    InterfaceStyles program(dispatcher, UiDefaults::Program());
    UiContext programContext(program);
    for (const char* theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        program.SetTheme(theme);
        UField* field = programContext.Field("form.amount", "Сумма", "12", "", &window);
        field->setGeometry(10, 10, 200, 32);
        field->show();
        // Halfway along the 200 pixel top edge; the point (0, 16) below is likewise halfway down
        // the 32 pixel left edge. Neither touches a corner.
        const QPoint topEdge(100, 0);
        const QColor error = Token("ErrorIcon", theme);
        EXPECT_NE(PixelOf(*field, topEdge), error);
        field->SetInvalid(true);
        EXPECT_EQ(PixelOf(*field, topEdge), error);
        EXPECT_EQ(PixelOf(*field, {0, 16}), error);
        // Focus is added while the field is invalid, and the error colour must stay on top.
        field->setFocus();
        EXPECT_EQ(PixelOf(*field, topEdge), error);
        field->SetInvalid(false);
        EXPECT_NE(PixelOf(*field, topEdge), error);
        delete field;
    }
}

TEST_F(UFieldTest, FieldOfALabelElementTakesItsColourAndDrawsNoFrame)
{
    // Gives the field a red border and white backing that it must ignore once it stands for a
    // document element.
    Plain("editor.inline");
    UField* field = context.Field("editor.inline", "Текст", "Надпись", "", &window);
    QFont given = field->font();
    given.setPixelSize(40);
    field->setFont(given);
    // Assigned before the field is shown, so it is known when the look is first checked. The
    // channels run from 0 to 1: 0.2, 0.4 and 0.6 times 255 give 51, 102 and 153.
    field->DocumentElement = Orvane::Core::Json {{"foreground", {{"r", 0.2}, {"g", 0.4}, {"b", 0.6}, {"a", 1.0}}}};
    field->setGeometry(10, 10, 200, 60);
    field->show();
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(51, 102, 153));
    EXPECT_EQ(field->Frame().Thickness, QMarginsF());
    EXPECT_EQ(field->Frame().Background.color().alpha(), 0);
    // The size the caller put on the field survives; the style does not replace it.
    EXPECT_EQ(field->font().pixelSize(), 40);
}

TEST_F(UFieldTest, NumberBoxesTakeTheirFormOrInlineSizes)
{
    struct Case {
        bool form;
        QSize size;
        double stepperWidth;
        double chevron;
    };
    // The first row has the form's sizes, the second the inline ones; the same flag is handed to
    // Numeric and picks between them.
    for (const Case& c : {Case {true, {96, 30}, 24, 11}, Case {false, {112, 28}, 22, 9}}) {
        SCOPED_TRACE(c.form);
        const std::string id = c.form ? "form.count" : "form.width";
        Set(id, "font", "normal", "size", PaintValue::Num(13));
        Set(id, "font", "normal", "weight", PaintValue::Num(400));
        Plain(id);
        UField* field = context.Field(id, "Число", "1", "numericField", &window);
        // The last empty braces stand where the stepping tests pass their callback, so nothing is
        // reported here.
        UField::Numeric(*field, {{id, std::nullopt, {}}, {}}, c.form);
        field->show();
        EXPECT_EQ(field->size(), c.size);
        EXPECT_EQ(field->StepperWidth, c.stepperWidth);
        EXPECT_TRUE(field->alignment() & Qt::AlignRight);
        // The steppers share the height inside the one pixel borders: (30 - 2) / 2 = 14 each in a
        // form, (28 - 2) / 2 = 13 inline.
        const int half = (c.size.height() - 2) / 2;
        for (int direction : {+1, -1}) {
            UButton* stepper = field->Stepper(direction);
            ASSERT_NE(stepper, nullptr);
            EXPECT_EQ(stepper->size(), QSize(static_cast<int>(c.stepperWidth), half));
            EXPECT_EQ(stepper->IconSize, c.chevron);
            const QPoint corner = stepper->mapTo(field, QPoint(0, 0));
            // In the form box the stepper starts at 96 - 1 - 24 = 71, so its right side ends at 95
            // and the last column is left to the border.
            EXPECT_EQ(corner.x() + stepper->width(), c.size.width() - 1) << "against the right border";
            EXPECT_EQ(corner.y(), direction > 0 ? 1 : 1 + half);
            // The clip is the inside of the field's border, expressed in the stepper's own
            // coordinates. For the lower form stepper, at (71, 15), it starts at (-70, -14) and
            // measures 94 by 28. That keeps a stepper's background from painting over the rounded
            // corners.
            EXPECT_EQ(stepper->Clip, QRectF(1 - corner.x(), 1 - corner.y(), c.size.width() - 2, c.size.height() - 2));
            EXPECT_EQ(stepper->ClipRadius, 6);
        }
        delete field;
    }
}

TEST_F(UFieldTest, SteppingChangesTheTextOnlyOfAnEnabledNumberField)
{
    int afterSteps = 0;
    UField* field = Shown("form.scale", "numericField", "1,5");
    UField::Numeric(*field, {{"form.scale", std::nullopt, {}}, [&afterSteps] { ++afterSteps; }}, false);
    // A step adds 1 and keeps the comma as decimal separator, so "1,5" becomes "2,5".
    field->Step(+1);
    EXPECT_EQ(field->text(), "2,5");
    EXPECT_EQ(afterSteps, 1);
    field->setEnabled(false);
    field->Step(+1);
    EXPECT_EQ(field->text(), "2,5");
    field->setEnabled(true);
    // Text that is not a number is left as typed instead of being reset, and the callback stays
    // silent, so the count remains 1 from the first step.
    field->setText("abc");
    field->Step(-1);
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(afterSteps, 1) << "a step that did nothing reports nothing";
}

TEST_F(UFieldTest, StepperButtonsStepByMouseUnlessTheFieldIsDisabled)
{
    int afterSteps = 0;
    UField* field = Shown("form.copies", "numericField", "1,5");
    UField::Numeric(*field, {{"form.copies", std::nullopt, {}}, [&afterSteps] { ++afterSteps; }}, false);
    QTest::mouseClick(field->Stepper(+1), Qt::LeftButton);
    EXPECT_EQ(field->text(), "2,5");
    // Two clicks down take "2,5" to "1,5" and then "0,5"; with the first click up that makes three
    // reports.
    QTest::mouseClick(field->Stepper(-1), Qt::LeftButton);
    QTest::mouseClick(field->Stepper(-1), Qt::LeftButton);
    EXPECT_EQ(field->text(), "0,5");
    EXPECT_EQ(afterSteps, 3);
    field->setEnabled(false);
    QTest::mouseClick(field->Stepper(+1), Qt::LeftButton);
    EXPECT_EQ(field->text(), "0,5");
}

TEST_F(UFieldTest, SearchBoxClearsItsTextAndKeepsTheFocus)
{
    UField* field = Shown("form.find");
    field->SetSearch(true);
    ASSERT_NE(field->SearchGlyph(), nullptr);
    EXPECT_TRUE(field->SearchGlyph()->isVisible());
    EXPECT_FALSE(field->ClearButton()->isVisible());
    // Clicks on the glyph pass through to the field beneath it.
    EXPECT_TRUE(field->SearchGlyph()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_GE(field->textMargins().left(), 7 + 20) << "the text starts after the glyph";

    field->setFocus();
    QTest::keyClicks(field, "milk");
    // The clear button appears once there is text to clear, and hides again when the click has
    // emptied the field.
    ASSERT_TRUE(field->ClearButton()->isVisible());
    // With a width of 200 the button has to start at 172 or further right.
    EXPECT_GE(field->ClearButton()->x(), field->width() - 7 - 20 - 1);
    QTest::mouseClick(field->ClearButton(), Qt::LeftButton);
    EXPECT_EQ(field->text(), "");
    // Clicking the button must not take the focus away, so the user can go on typing a new search.
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(field->ClearButton()->isVisible());
}

TEST_F(UFieldTest, EnterStaysWithTheInputMethodWhileItComposes)
{
    // A window of its own is used because Enter has to reach a primary button in the same form. It
    // takes both widgets as children and deletes them when the test ends.
    QWidget form;
    form.resize(300, 100);
    context.Window(form, "form");
    UField* field = Shown("form.title");
    field->setParent(&form);
    UButton* save = context.Button("form.save", "Сохранить", {}, std::nullopt, "button", "primary", 32);
    save->setParent(&form);
    save->setGeometry(0, 50, 100, 32);
    int saves = 0;
    QObject::connect(save, &QAbstractButton::clicked, [&saves] { ++saves; });
    form.show();
    form.activateWindow();
    // Focus and key handling depend on the window being active, which the platform may grant late,
    // so the test waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Changing the parent hides a widget in Qt, so the field must be shown again before it can
    // take the focus.
    field->show();
    field->setFocus();

    Compose(*field, "に");
    // While there is pre-edit text, Return belongs to the composition and must not press the save
    // button.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(saves, 0);
    // The commit ends the composition, so the next Return does reach the button.
    Compose(*field, {}, "に");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(saves, 1);
}

TEST_F(UFieldTest, CompositionIsActiveWhilePreeditTextShows)
{
    UField* field = Shown("form.ime");
    field->setFocus();
    Compose(*field, "ни");
    EXPECT_TRUE(field->ImeActive());
    EXPECT_TRUE(UField::Composing(field));
    EXPECT_EQ(field->text(), "") << "pre-edit text is not yet the field's";
    Compose(*field, {}, "ни");
    EXPECT_FALSE(field->ImeActive());
    EXPECT_EQ(field->text(), "ни");

    // Starts a new composition and drops it without a commit, as when the user deletes the
    // pre-edit text.
    Compose(*field, "х");
    Compose(*field, {});
    EXPECT_FALSE(field->ImeActive()) << "an emptied pre-edit ends it";
    Compose(*field, "х");
    // Hides the field in the middle of a composition, with no closing event from the input method;
    // the flag must still be cleared.
    field->hide();
    EXPECT_FALSE(field->ImeActive()) << "a field that leaves the window composes no more";
    // Asking about a widget that is not composing gives false, so the query is not limited to
    // fields.
    EXPECT_FALSE(UField::Composing(&window));
}

TEST_F(UFieldTest, InputTraceCountsEventsAndCutsLongTexts)
{
    UField* field = Shown("form.traced");
    // Tracing is switched on before the key is sent, so the count covers that key press in full.
    UField::TraceInputForCheck(*field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A);
    // The key down, its text before and after, the text and the caret.
    EXPECT_EQ(field->TraceCount(), 5);

    QLineEdit plain;
    // setText leaves the caret at the end, position 300.
    plain.setText(QString(300, 'x'));
    const FieldInputTrace trace(context, plain, "form.plain", {});
    // The record takes its value from the field's text (x) and its input from the argument (y);
    // the different letters show that the two are not mixed up, and each is cut to MaxText.
    const FieldInputEvidence record = trace.Evidence("text-before", QString(300, 'y'));
    EXPECT_EQ(record.value, std::string(FieldInputTrace::MaxText, 'x'));
    EXPECT_EQ(record.input, std::string(FieldInputTrace::MaxText, 'y'));
    EXPECT_EQ(record.kind, "field-input-evidence");
    // The caret is reported as a position in the full text, so it is not cut along with the value.
    EXPECT_EQ(record.CaretIndex, 300);
}

}
