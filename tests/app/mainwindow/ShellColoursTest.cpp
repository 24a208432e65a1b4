// The inspector's colour buttons with real clicks and keys: the popup beside the button paints the
// selected objects live and as one step, cancelling leaves them, the text colour reaches the
// captions of linear codes, and with nothing selected the working colour goes to the next shape.
#include "InspectorFixture.h"

#include "authoring/ColorPopup.h"
#include "core/json/ValueRules.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inspector/AuthoringControls.h"
#include "mainwindow/tools/DrawingTools.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"

#include <QScrollArea>

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Tamsel::UButton;

// Channels run from 0 to 1 in the label, so this is the colour the button's swatch reports as 255,
// 0, 0.
const Json Red = {{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}};

// A test gets its button from ColourButton, opens the popup, types a code and closes with "apply"
// or "cancel". ElementOf then reads the label, while the scenes show what is only previewed.
class ShellColoursTest : public InspectorFixture {
protected:
    UButton* ColourButton(const std::string& group, const std::string& id) const
    {
        // The section is opened and the layout settled before the button is scrolled to, because a
        // click with real coordinates needs it laid out and inside the visible area.
        shell->Arrangement().Sections().at(group)->SetExpanded(true);
        Settle();
        auto* button = dynamic_cast<UButton*>(Element::Element(*shell, "editor.property." + id));
        dynamic_cast<QScrollArea&>(*Element::Element(*shell, "editor.right.scroll")).ensureWidgetVisible(button);
        Settle();
        return button;
    }

    // The popup once the button's click opened it.
    QWidget* OpenPopup(UButton* button) const
    {
        Click(button);
        return WaitForWindow(*shell, Tamsel::ColorPopup::WindowId);
    }

    // The colour code typed into the popup's code field, opened first.
    static void TypeCode(QWidget& popup, const QString& code)
    {
        Click(Element::Button(popup, "author-color.code"));
        auto* field = dynamic_cast<Tamsel::UField*>(Element::Element(popup, "author-color.hex"));
        // A failed ASSERT leaves only this helper, and the calling test carries on after it.
        ASSERT_NE(field, nullptr);
        field->setFocus();
        // With everything selected the typed code replaces the old one; otherwise the keys would
        // be added to it.
        field->selectAll();
        QTest::keyClicks(field, code);
        Settle();
    }

    void Close(QWidget& popup, const std::string& button) const
    {
        Click(Element::Button(popup, "author-color." + button));
        // The popup may take a moment to go, so its absence is polled for up to two seconds.
        // Checks of the label and of the next popup rely on it being gone.
        ASSERT_TRUE(QTest::qWaitFor([this] { return shell->Context().VisibleWindow(Tamsel::ColorPopup::WindowId) == nullptr; }, 2000));
        Settle();
    }

    // Reads the label's own elements, which a preview does not touch. The result is a copy that
    // can be kept for a later comparison, and an unknown id gives an empty value.
    Json ElementOf(const std::string& id) const
    {
        for (const Json& element : shell->Author().Elements()) {
            if (element["id"] == id) {
                return element;
            }
        }
        return {};
    }
};

TEST_F(ShellColoursTest, ThePopupPaintsTheSelectionLiveAndAsOneStepAndCancellingLeavesIt)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    // One rectangle is red and the other keeps its default stroke, so the selection has no common
    // colour. The button then shows the red one and says in its tooltip that the values differ.
    const std::string red = Add(document, "rectangle", {{"stroke", Red}});
    const std::string plain = Add(document, "rectangle");
    Load(document);
    Select({red, plain});
    UButton* stroke = ColourButton("graphics", "stroke");
    ASSERT_TRUE(stroke->isEnabled());
    EXPECT_EQ(stroke->Swatch->color(), QColor(255, 0, 0));
    EXPECT_EQ(stroke->toolTip(), QStringLiteral("Цвет линии · Разные значения"));

    const std::size_t steps = shell->Author().Document()->UndoCount();
    QWidget* popup = OpenPopup(stroke);
    ASSERT_NE(popup, nullptr);
    TypeCode(*popup, QStringLiteral("#2E7AF2"));
    EXPECT_NE(shell->Author().VisibleScene(), shell->Author().Document()->LabelScene()) << "previewed while the popup stands";
    // The typed code has F2 for blue, so a 0 here proves that the colour has reached the preview
    // and not the label.
    EXPECT_EQ(ElementOf(plain)["stroke"]["b"], 0) << "the label waits";
    Close(*popup, "cancel");
    EXPECT_EQ(ElementOf(red)["stroke"], Red);
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps);
    EXPECT_EQ(shell->Author().VisibleScene(), shell->Author().Document()->LabelScene()) << "the preview went with the popup";

    popup = OpenPopup(ColourButton("graphics", "stroke"));
    ASSERT_NE(popup, nullptr);
    TypeCode(*popup, QStringLiteral("#2E7AF2"));
    Close(*popup, "apply");
    // Hex 7A is 122, and 122 / 255 is about 0.478. The channel is compared with a tolerance
    // because it is stored as a fraction.
    EXPECT_NEAR(ValueRules::N(ElementOf(red)["stroke"], "g"), 0x7A / 255.0, 1e-9);
    EXPECT_NEAR(ValueRules::N(ElementOf(plain)["stroke"], "g"), 0x7A / 255.0, 1e-9);
    // Two rectangles changed, but one undo must bring both back.
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);
}

TEST_F(ShellColoursTest, TheTextColourPaintsTextsAndTheCaptionsOfLinearCodesInOneStep)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string first = Add(document, "text", {{"text", "Сыр"}});
    const std::string second = Add(document, "text", {{"text", "Кефир"}});
    const std::string code = Add(document, "code128");
    const std::string qr = Add(document, "qr");
    Load(document);
    // Kept whole, so that the comparison at the end notices a change to any property of the QR
    // code and not just to its colour.
    const Json qrBefore = ElementOf(qr);
    Select({first, second, code, qr});
    const std::size_t steps = shell->Author().Document()->UndoCount();
    QWidget* popup = OpenPopup(ColourButton("text", "text.foreground"));
    ASSERT_NE(popup, nullptr);
    TypeCode(*popup, QStringLiteral("#FF0000"));
    Close(*popup, "apply");
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);
    for (const std::string& text : {first, second}) {
        EXPECT_EQ(ValueRules::N(ElementOf(text)["foreground"], "r"), 1);
    }
    EXPECT_EQ(ValueRules::N(ElementOf(code)["barcodeTextColor"], "r"), 1);
    // A code may have no foreground entry at all, and that passes. The check fails only when the
    // entry exists and its red channel is 1.
    EXPECT_FALSE(ElementOf(code).contains("foreground") && ValueRules::N(ElementOf(code)["foreground"], "r") == 1)
        << "the bars keep their colour";
    EXPECT_EQ(ElementOf(qr), qrBefore) << "a two-dimensional code has no caption";
}

TEST_F(ShellColoursTest, WithNothingSelectedTheStrokeIsTheWorkingColourOfTheNextShape)
{
    Start("mm");
    Load(Orvane::Editor::EditorEngine::Blank(58, 40));
    const std::size_t steps = shell->Author().Document()->UndoCount();
    // The button must open its popup without a selection too; the applied colour then goes to the
    // authoring controls instead of an edit, so the undo count stays.
    QWidget* popup = OpenPopup(ColourButton("graphics", "stroke"));
    ASSERT_NE(popup, nullptr);
    TypeCode(*popup, QStringLiteral("#00FF00"));
    Close(*popup, "apply");
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps) << "the label is unchanged";
    EXPECT_EQ(ValueRules::N(shell->Authoring().WorkingColor("stroke"), "g"), 1);

    shell->Drawing().Run("line");
    DragOnCanvas(shell->Canvas(), {10, 10}, {40, 20});
    // A newly drawn shape is left selected, so the first selected element is the line just
    // dragged.
    const Json& line = shell->Author().Selection()[0];
    EXPECT_EQ(ValueRules::N(line["stroke"], "g"), 1);
}

}
