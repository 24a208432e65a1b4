// The inspector's authoring controls change the selection at once, as one undo step: toggles,
// line choices, alignment segments, the font pickers and the style toggles. Real clicks and keys
// offscreen.
#include "InspectorFixture.h"

#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollArea>

namespace {

using Tamsel::UButton;

// Runs the inspector in a live shell and checks what a press stores and what the controls then
// show. The tests start the shell in millimetres, build a document on a blank 58 × 40 label, load
// it, select objects and press controls. Lookups go through the running shell, so Start has to
// come first. A press goes through Reveal, because a control in a folded group or outside the
// scrolled area is out of the pointer's reach. Undo and redo run through the author's history,
// which shows whether a change over several objects was one step.
class ShellAuthoringControlsTest : public InspectorFixture {
protected:
    UButton* Control(const std::string& id) const
    {
        // The cast gives null when the element found is not a UButton. The tests use the result
        // unchecked, so the id has to name an existing button.
        return dynamic_cast<UButton*>(Element::Element(*shell, "editor.property." + id));
    }

    // Unfolds the inspector's group and scrolls the control into view, where a pointer reaches it.
    UButton* Reveal(const std::string& group, const std::string& id) const
    {
        shell->Arrangement().Sections().at(group)->SetExpanded(true);
        // The unfolded group has to be laid out first, since ensureWidgetVisible scrolls by the
        // control's current geometry.
        Settle();
        UButton* control = Control(id);
        // The cast to a reference throws when the element is not a scroll area, so a changed
        // layout ends the test here and not in a click that misses.
        dynamic_cast<QScrollArea&>(*Element::Element(*shell, "editor.right.scroll")).ensureWidgetVisible(control);
        Settle();
        return control;
    }

    void Undo(bool redo = false)
    {
        // The flag picks the direction: false takes the last step back, true puts it on again.
        shell->Author().History(redo);
        Settle();
    }
};

TEST_F(ShellAuthoringControlsTest, TogglesShowTheirTargetsAndAPressWritesEveryTargetAsOneStep)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string rectangle = Add(document, "rectangle", {{"keepAspect", true}});
    const std::string oval = Add(document, "oval");
    const std::string text = Add(document, "text");
    Load(document);

    EXPECT_FALSE(Control("keepAspect")->isEnabled()) << "nothing selected";
    // isHidden reads the row's own flag, so a merely folded group would not satisfy this.
    EXPECT_TRUE(Control("locked")->parentWidget()->isHidden()) << "locking belongs to the layers list";
    EXPECT_TRUE(Control("hidden")->parentWidget()->isHidden());

    Select({rectangle, oval, text});
    // The same button is read again after the press, so it must survive the refresh of the
    // inspector.
    UButton* aspect = Control("keepAspect");
    EXPECT_TRUE(aspect->isEnabled());
    // A mixed toggle counts as off, which is why the next press turns the key on for both shapes
    // and not off.
    EXPECT_FALSE(aspect->Selected());
    EXPECT_TRUE(aspect->Mixed()) << "one of the two shapes keeps its proportions";
    EXPECT_TRUE(Control("strokeEnabled")->Selected()) << "a line is drawn when the key is missing";
    EXPECT_TRUE(Control("wraps")->Selected()) << "only the text, which wraps by default";
    EXPECT_FALSE(Control("cornerRadiiLinked")->Mixed());

    // From true on the rectangle and false on the oval, the press brings both to true.
    Click(Reveal("transform", "keepAspect"));
    EXPECT_TRUE(Stored(oval)["keepAspect"].get<bool>());
    EXPECT_FALSE(Stored(text).value("keepAspect", false)) << "a text has no proportions to keep";
    EXPECT_TRUE(aspect->Selected());
    Undo();
    EXPECT_FALSE(Stored(oval).value("keepAspect", false)) << "one undo step";
    // With the step redone both shapes hold true again, so the next press has to switch them off.
    Undo(true);

    // The caption presses the toggle too, and a text among the shapes does not keep it on.
    QTest::mouseClick(Element::Element(*shell, "editor.property.keepAspect.ziver"), Qt::LeftButton);
    Settle();
    // Had the text counted as a target without the key, the toggle would have read as mixed and
    // this press would have written true again.
    EXPECT_FALSE(Stored(rectangle)["keepAspect"].get<bool>());
    EXPECT_FALSE(Stored(oval)["keepAspect"].get<bool>());
}

TEST_F(ShellAuthoringControlsTest, CustomBarcodeSizesShowTheSizeRowsAfterTheTypedValueIsSettled)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string ean = Add(document, "ean13");
    Load(document);
    Select({ean});
    EXPECT_FALSE(Shown("object.barcodeBarWidthMM"));

    TypeInto("object.xMM", "3");
    // Without a pending draft no question would be asked, and the answer below would have nothing
    // to reply to.
    ASSERT_TRUE(shell->Inspector().Draft().Pending());
    Click(Reveal("barcode", "barcodeUseCustomSize"));
    // A control outside the typed rows asks about them first.
    Answer(*shell, "inspector-draft", "apply");
    // Applying the draft does not swallow the press that raised the question: the typed 3 is
    // stored and the toggle is switched as well.
    EXPECT_DOUBLE_EQ(Stored(ean)["xMM"].get<double>(), 3);
    EXPECT_TRUE(Stored(ean)["barcodeUseCustomSize"].get<bool>());
    EXPECT_TRUE(Shown("object.barcodeBarWidthMM"));
    EXPECT_TRUE(Control("barcodeUseCustomSize")->Selected());
}

TEST_F(ShellAuthoringControlsTest, ALineChoiceOpensItsMenuAndIsDroppedWhenTheSelectionChanged)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string line = Add(document, "line");
    // Drawn solid without the key.
    const std::string unstyled = Add(document, "line", {{"strokeStyle", nullptr}});
    const std::string dashed = Add(document, "rectangle", {{"strokeStyle", "dashed"}});
    const std::string text = Add(document, "text");
    Load(document);

    Select({line, unstyled});
    UButton* style = Control("strokeStyle");
    // A stored "solid" and an empty key count as the same value, so the pair is not shown as
    // mixed.
    EXPECT_EQ(style->Ziver().toStdString(), "Сплошная");
    // The text has no line to style and is left out; solid against dashed makes the difference.
    Select({line, dashed, text});
    EXPECT_EQ(style->Ziver().toStdString(), "Разные значения");
    Select({text});
    EXPECT_FALSE(style->isEnabled());
    EXPECT_EQ(style->Ziver().toStdString(), "—");

    Select({line, dashed});
    Click(Reveal("graphics", "strokeStyle"));
    QMenu* menu = OpenMenu(*style);
    ASSERT_NE(menu, nullptr);
    // One choice overwrites two different old values, solid and dashed.
    ChooseItem(*menu, "editor.property.strokeStyle.menu.dotted");
    EXPECT_EQ(Stored(line)["strokeStyle"], "dotted");
    EXPECT_EQ(Stored(dashed)["strokeStyle"], "dotted");
    EXPECT_EQ(style->Ziver().toStdString(), "Точечная");
    Undo();
    EXPECT_EQ(Stored(dashed)["strokeStyle"], "dashed") << "one undo step";
    // The undo gives back each object's own former style, not one style for both.
    EXPECT_EQ(Stored(line)["strokeStyle"], "solid");

    // Chosen after the selection was set again: meant for another selection, so dropped.
    Click(Reveal("graphics", "lineCap"));
    menu = OpenMenu(*Control("lineCap"));
    ASSERT_NE(menu, nullptr);
    // The same two ids are set again, so comparing ids would find no change. Setting the selection
    // while the menu stands is enough to make the choice void.
    shell->Author().SelectSet(std::vector<std::string> {line, dashed});
    ChooseItem(*menu, "editor.property.lineCap.menu.round");
    // "butt" is the value the line had before the menu opened; "round" would mean that the late
    // choice got through.
    EXPECT_EQ(Stored(line)["lineCap"], "butt");
}

TEST_F(ShellAuthoringControlsTest, AlignmentSegmentsWriteOnlyTexts)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string text = Add(document, "text");
    const std::string rectangle = Add(document, "rectangle");
    Load(document);
    Select({text, rectangle});

    // The rectangle in the selection does not keep the segment from showing the text's value.
    EXPECT_TRUE(Control("horizontalAlignment.left")->Selected()) << "texts start on the left";
    Click(Reveal("text", "horizontalAlignment.center"));
    EXPECT_EQ(Stored(text)["horizontalAlignment"], "center");
    // The rectangle carries this key too, so the write has to go by the kind of object and not by
    // whether the key is there.
    EXPECT_EQ(Stored(rectangle)["horizontalAlignment"], "left") << "not a text";
    EXPECT_TRUE(Control("horizontalAlignment.center")->Selected());
    // The segments work as one choice: pressing the centre one releases the left one.
    EXPECT_FALSE(Control("horizontalAlignment.left")->Selected());
    EXPECT_EQ(Control("verticalAlignment.middle")->toolTip().toStdString(), "Посередине");
}

TEST_F(ShellAuthoringControlsTest, AFamilyStartsOnItsRegularFaceAndFacesNeedOneFamily)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    // The two objects start on different families, DejaVu Sans and Inter, which makes the family
    // mixed and leaves no common list of faces.
    const std::string text = Add(document, "text", {{"fontFamily", "DejaVu Sans"}});
    const std::string code = Add(document, "ean13", {{"fontFamily", "Inter"}});
    Load(document);
    Select({text, code});
    EXPECT_EQ(Control("fontFamily")->Ziver().toStdString(), "Разные значения");
    EXPECT_FALSE(Control("fontName")->isEnabled()) << "faces of two families";

    Click(Reveal("text", "fontFamily"));
    ASSERT_NE(Picker(*shell, QStringLiteral("Шрифт")), nullptr);
    // The code already has Inter, yet choosing it still sets the face of both objects to the
    // regular one.
    Choose(*shell, QStringLiteral("Шрифт"), QStringLiteral("Inter"));
    for (const std::string& id : {text, code}) {
        EXPECT_EQ(Stored(id)["fontFamily"], "Inter");
        EXPECT_EQ(Stored(id)["fontName"], "Inter-Regular");
    }
    // Both objects now share one family, so a face can be chosen for them together.
    EXPECT_TRUE(Control("fontName")->isEnabled());
    EXPECT_EQ(Control("fontName")->Ziver().toStdString(), "Inter-Regular");

    Click(Reveal("text", "fontName"));
    ASSERT_NE(Picker(*shell, QStringLiteral("Начертание")), nullptr);
    // The picker is given the short face name, while the stored name has the family in front:
    // "SemiBold" becomes "Inter-SemiBold".
    Choose(*shell, QStringLiteral("Начертание"), QStringLiteral("SemiBold"));
    EXPECT_EQ(Stored(text)["fontName"], "Inter-SemiBold");
    EXPECT_EQ(Stored(code)["fontName"], "Inter-SemiBold");
}

TEST_F(ShellAuthoringControlsTest, StyleTogglesRunTheirCommandAndShowOnWhenEveryTargetHasIt)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string text = Add(document, "text", {{"bold", true}});
    const std::string code = Add(document, "ean13");
    Load(document);
    Select({text, code});

    UButton* bold = Control("bold");
    EXPECT_EQ(bold->toolTip().toStdString(), "Полужирный (Ctrl+B) · если начертания нет в шрифте, используется имитация");
    EXPECT_FALSE(bold->Selected()) << "the code is not bold";
    // One object that can take the style is enough to enable the toggle, although the code cannot.
    EXPECT_TRUE(Control("underline")->isEnabled()) << "the text can be underlined";
    Click(Reveal("text", "bold"));
    // The command may finish after the click returns, so the stored value is polled for up to two
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Stored(code).value("bold", false); }, 2000));
    EXPECT_TRUE(Stored(text)["bold"].get<bool>());
    // Bold was on for one object of two, so the press turned it on for the other instead of
    // clearing both.
    EXPECT_TRUE(bold->Selected());

    Select({code});
    EXPECT_FALSE(Control("underline")->isEnabled()) << "a code's caption is never underlined";
}

}
