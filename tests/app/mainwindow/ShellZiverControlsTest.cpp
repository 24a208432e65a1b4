// The label section's own controls with real clicks and keys: the orientation follows the label
// and the typed sides and swaps them, the shape menu, and the label fill from the tool "fill".
#include "InspectorFixture.h"

#include "authoring/ColorPopup.h"
#include "core/json/ValueRules.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inspector/AuthoringControls.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/LabelSection.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Tamsel::UButton;

// The tests drive the fixture's window with clicks and keys and then read the label's JSON. Typed
// sides wait in the inspector's draft until they are applied, so what is marked and what the label
// holds can differ. Steps() is compared as a difference, since loading a label may leave its own
// count.
class ShellZiverControlsTest : public InspectorFixture {
protected:
    // A label of the size, nothing on it, loaded into the open tab.
    void LoadZiver(double width, double height) { Load(Orvane::Editor::EditorEngine::Blank(width, height)); }

    const Json& Ziver() const { return shell->Author().Document()->CurrentShared()->at("ziver"); }
    std::size_t Steps() const { return shell->Author().Document()->UndoCount(); }

    // The label section unfolded and the control scrolled into view, where a pointer reaches it.
    UButton* Reveal(const std::string& id) const
    {
        // The section is unfolded and settled first, as scrolling to a control needs its final
        // place. Returns null when no button has the id, in which case nothing is scrolled.
        shell->Arrangement().Sections().at("ziver")->SetExpanded(true);
        Settle();
        auto* control = dynamic_cast<UButton*>(Element::Element(*shell, id));
        if (control != nullptr) {
            dynamic_cast<QScrollArea&>(*Element::Element(*shell, "editor.right.scroll")).ensureWidgetVisible(control);
            Settle();
        }
        return control;
    }
    UButton* Segment(const std::string& orientation) const
    {
        return Reveal("editor.ziver.orientation." + Tamsel::WindowKit::Short(orientation));
    }
    // The orientation the choice marks: "portrait", "landscape", or empty when it marks neither.
    std::string Marked() const
    {
        // Each look goes through Segment, so reading the mark also unfolds the section and scrolls
        // the panel. Portrait is asked first and would win if both were marked.
        for (const char* orientation : {"portrait", "landscape"}) {
            UButton* segment = Segment(orientation);
            if (segment != nullptr && segment->Selected()) {
                return orientation;
            }
        }
        return {};
    }
    // Only types the text; nothing is applied to the label here.
    void TypeSide(const std::string& side, const QString& text)
    {
        shell->Arrangement().Sections().at("ziver")->SetExpanded(true);
        Settle();
        TypeInto("ziver." + side, text);
    }
    // The colour popup the tool "fill" opened.
    QWidget* OpenFill() const
    {
        Click(Element::Button(*shell, "editor.tools.fill"));
        return WaitForWindow(*shell, Tamsel::ColorPopup::WindowId);
    }
    // Types the colour code over the one the popup started with, which comes back.
    static QString TypeCode(QWidget& popup, const QString& code)
    {
        Click(Element::Button(popup, "author-color.code"));
        auto* field = dynamic_cast<Tamsel::UField*>(Element::Element(popup, "author-color.hex"));
        EXPECT_NE(field, nullptr);
        // ASSERT_NE needs a function returning void, so the null case is recorded with EXPECT_NE
        // and left by hand.
        if (field == nullptr) {
            return {};
        }
        // Read before typing, as this is the colour the popup offered. Selecting everything
        // afterwards makes the keys replace the old code instead of adding to it.
        const QString started = field->text();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, code);
        Settle();
        return started;
    }
    void ClosePopup(QWidget& popup, const std::string& button) const
    {
        ClickAndWaitClosed(*shell, popup, "author-color." + button, Tamsel::ColorPopup::WindowId);
    }
};

TEST_F(ShellZiverControlsTest, TheOrientationFollowsTheLabelAndASquareIsPortrait)
{
    Start("mm");
    // The second case is 0.0000005 mm wider than high and still counts as square, hence portrait,
    // while a full millimetre in 41 by 40 makes it landscape.
    const struct {
        double width;
        double height;
        const char* shown;
    } cases[] = {
        {40, 40, "portrait"},
        {40.0000005, 40, "portrait"},
        {41, 40, "landscape"},
        {40, 58, "portrait"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        LoadZiver(row.width, row.height);
        EXPECT_EQ(shell->Label().ShownOrientation(), row.shown);
        EXPECT_EQ(Marked(), row.shown);
        EXPECT_TRUE(Segment("portrait")->isEnabled());
    }

    // Notify() follows the close so that the window takes in the missing label. From then on the
    // section reports no orientation at all, though the portrait segment stays marked and
    // landscape cannot be clicked.
    shell->Author().Document()->Close();
    shell->Author().Notify();
    Settle();
    EXPECT_EQ(shell->Label().ShownOrientation(), "");
    EXPECT_EQ(Marked(), "portrait") << "without a label the choice shows portrait";
    EXPECT_FALSE(Segment("landscape")->isEnabled());
}

TEST_F(ShellZiverControlsTest, TypedSidesShowAtOnceAndAPickAppliesThemBeforeSwapping)
{
    Start("mm");
    LoadZiver(40, 58);
    // The decimal comma is read as 58.5, which is more than the height of 58 and so turns the mark
    // to landscape.
    TypeSide("widthMM", QStringLiteral("58,5"));
    EXPECT_EQ(Marked(), "landscape") << "the typed width counts before it is applied";
    EXPECT_EQ(ValueRules::N(Ziver(), "widthMM"), 40);

    // A control of the inspector asks about the typed values first, as every authoring control does.
    Click(Segment("portrait"));
    // Applying makes the label 58.5 by 58, which is landscape; the portrait click then swaps it to
    // 58 by 58.5. Swapping before applying would give other numbers, so the two checks below also
    // fix the order.
    Answer(*shell, "inspector-draft", "apply");
    EXPECT_FALSE(shell->Inspector().Draft().Pending());
    EXPECT_EQ(ValueRules::N(Ziver(), "widthMM"), 58) << "the typed width applied, then the sides swapped";
    EXPECT_EQ(ValueRules::N(Ziver(), "heightMM"), 58.5);
    EXPECT_EQ(Marked(), "portrait");

    // A side that does not read as a length above 0 leaves the label's own orientation.
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("-70"), QStringLiteral("1e999")}) {
        SCOPED_TRACE(typed.toStdString());
        TypeSide("heightMM", typed);
        EXPECT_EQ(Marked(), "portrait");
    }

    // Dropping the typed sides from the question shows the label again, in place of the segment
    // that was clicked, and leaves the label as it was.
    TypeSide("heightMM", QStringLiteral("50"));
    // 58 by 50 is landscape. The click on portrait asks the question, and discarding has to drop
    // the typed height without swapping anything.
    EXPECT_EQ(Marked(), "landscape");
    Click(Segment("portrait"));
    Answer(*shell, "inspector-draft", "discard");
    EXPECT_EQ(Marked(), "portrait");
    EXPECT_EQ(ValueRules::N(Ziver(), "widthMM"), 58);
    EXPECT_EQ(ValueRules::N(Ziver(), "heightMM"), 58.5);
}

TEST_F(ShellZiverControlsTest, ARefreshWhileSidesAreTypedShowsTheLabelAsItStands)
{
    Start("mm");
    LoadZiver(40, 58);
    TypeSide("widthMM", QStringLiteral("58,5"));
    ASSERT_EQ(Marked(), "landscape");

    // Any change of the stage refreshes the window; the typed width waits on, unapplied.
    shell->Author().Notify();
    Settle();
    EXPECT_TRUE(shell->Inspector().Draft().Pending());
    EXPECT_EQ(shell->Label().ShownOrientation(), "portrait");
    EXPECT_EQ(Marked(), "portrait");
}

TEST_F(ShellZiverControlsTest, PickingTheShownOrientationOnlyAppliesTheTypedSides)
{
    Start("mm");
    LoadZiver(58, 40);
    // The base for the counts below: a click that changes nothing adds no undo step, and each real
    // change adds exactly one.
    const std::size_t steps = Steps();
    Click(Segment("landscape"));
    Settle();
    EXPECT_EQ(Steps(), steps) << "nothing to apply, nothing swapped";
    EXPECT_EQ(ValueRules::N(Ziver(), "widthMM"), 58);

    // 60 by 40 is still landscape, the side that is clicked, so the answer applies the width and
    // no swap follows.
    TypeSide("widthMM", QStringLiteral("60"));
    Click(Segment("landscape"));
    Answer(*shell, "inspector-draft", "apply");
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(ValueRules::N(Ziver(), "widthMM"), 60);
    EXPECT_EQ(ValueRules::N(Ziver(), "heightMM"), 40);

    // No typed value is waiting now, so the swap to 40 by 60 comes at once without a question.
    Click(Segment("portrait"));
    Settle();
    EXPECT_EQ(Steps(), steps + 2);
    EXPECT_EQ(ValueRules::N(Ziver(), "widthMM"), 40);
    EXPECT_EQ(ValueRules::N(Ziver(), "heightMM"), 60);
}

TEST_F(ShellZiverControlsTest, TheShapeMenuSetsTheShapeAndACircleTakesTheWidthAsItsHeight)
{
    Start("mm");
    LoadZiver(50, 30);
    UButton* shape = Reveal("editor.ziver.shape.choose");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Ziver(), QStringLiteral("Прямоугольник")) << "a label without a shape is a rectangle";

    const std::size_t steps = Steps();
    Click(shape);
    QMenu* menu = OpenMenu(*shape);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Прямоугольник"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Овал"));
    // The circle takes the width of 50 and raises the height from 30 to 50. Shape and height
    // change in a single undo step, so one undo takes back both.
    ChooseItem(*menu, "editor.ziver.shape.menu.circle");
    EXPECT_EQ(Ziver()["shape"], "circle");
    EXPECT_EQ(ValueRules::N(Ziver(), "widthMM"), 50);
    EXPECT_EQ(ValueRules::N(Ziver(), "heightMM"), 50);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(shape->Ziver(), QStringLiteral("Круг"));

    // A shape chosen after the label was replaced is dropped.
    QTest::qWait(300);
    Click(shape);
    menu = OpenMenu(*shape);
    ASSERT_NE(menu, nullptr);
    // The label is replaced while the menu is still open, so the choice below comes from a menu
    // opened for the earlier label.
    LoadZiver(70, 20);
    ChooseItem(*menu, "editor.ziver.shape.menu.ellipse");
    // The new label may have no "shape" key, so it is read with an empty default instead of at(),
    // which would throw.
    EXPECT_NE(Ziver().value("shape", std::string()), "ellipse");
    EXPECT_EQ(ValueRules::N(Ziver(), "widthMM"), 70);
    EXPECT_EQ(shape->Ziver(), QStringLiteral("Прямоугольник"));
}

TEST_F(ShellZiverControlsTest, TheFirstFillAddsTheFillElementBeneathTheOthersAndLaterOnesChangeIt)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    // A text element is there first, so the fill's place beneath it can be told from the order:
    // fill at 0, text at 1.
    const std::string text = Add(document, "text", {{"text", "Молоко"}});
    Load(document);
    const std::size_t steps = Steps();

    QWidget* popup = OpenFill();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Фон макета"));
    EXPECT_EQ(TypeCode(*popup, QStringLiteral("#FFEE00")), QStringLiteral("#FFFFFF")) << "white without a fill";
    // The typed colour shows only in the visible scene; the document's own scene stays as it was
    // until "apply".
    EXPECT_NE(shell->Author().VisibleScene(), shell->Author().Document()->LabelScene()) << "previewed while the popup stands";
    ClosePopup(*popup, "apply");
    ASSERT_EQ(shell->Author().Elements().size(), 2U);
    // A copy, so its id can still be compared after the second fill has changed the element.
    const Json fill = shell->Author().Elements()[0];
    EXPECT_EQ(fill["kind"], "ziverFill");
    EXPECT_EQ(ValueRules::N(fill, "xMM"), 0);
    EXPECT_EQ(ValueRules::N(fill, "yMM"), 0);
    EXPECT_EQ(ValueRules::N(fill, "widthMM"), 58);
    EXPECT_EQ(ValueRules::N(fill, "heightMM"), 40);
    EXPECT_EQ(fill["fillEnabled"], true);
    EXPECT_EQ(fill["strokeEnabled"], false);
    EXPECT_EQ(ValueRules::N(fill["fill"], "r"), 1);
    // Channels run from 0 to 1, so EE, which is 238, becomes 238 / 255, about 0.933. FF and 00
    // give exactly 1 and 0 and are compared without a tolerance.
    EXPECT_NEAR(ValueRules::N(fill["fill"], "g"), 0xEE / 255.0, 1e-9);
    EXPECT_EQ(ValueRules::N(fill["fill"], "b"), 0);
    EXPECT_EQ(shell->Author().Elements()[1]["id"], text);
    EXPECT_EQ(Steps(), steps + 1);
    EXPECT_EQ(shell->Authoring().WorkingColor("fill"), fill["fill"]) << "new shapes take the label's colour";

    popup = OpenFill();
    ASSERT_NE(popup, nullptr);
    // The popup now starts from the colour applied before, which shows that it reads the existing
    // fill element and not the default white.
    EXPECT_EQ(TypeCode(*popup, QStringLiteral("#0000FF")), QStringLiteral("#FFEE00")) << "from the fill's own colour";
    ClosePopup(*popup, "apply");
    ASSERT_EQ(shell->Author().Elements().size(), 2U) << "the same fill element, painted again";
    EXPECT_EQ(shell->Author().Elements()[0]["id"], fill["id"]);
    EXPECT_EQ(ValueRules::N(shell->Author().Elements()[0]["fill"], "b"), 1);
    EXPECT_EQ(Steps(), steps + 2);
}

TEST_F(ShellZiverControlsTest, CancellingTheFillLeavesTheLabelAndEndsThePreview)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    // There is no fill element here, only a green background, so the popup must start from
    // #00FF00.
    document["backgroundColor"] = {{"r", 0}, {"g", 1}, {"b", 0}, {"a", 1}};
    Load(document);
    // The whole document is copied by value, so the comparison after cancelling covers every field
    // of it.
    const Json before = *shell->Author().Document()->CurrentShared();

    QWidget* popup = OpenFill();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(TypeCode(*popup, QStringLiteral("#FF0000")), QStringLiteral("#00FF00")) << "from the label's background";
    ClosePopup(*popup, "cancel");
    EXPECT_EQ(*shell->Author().Document()->CurrentShared(), before);
    EXPECT_EQ(shell->Author().VisibleScene(), shell->Author().Document()->LabelScene()) << "the preview went with the popup";

    // From the command this time; a colour chosen after the label was replaced paints nothing.
    auto filling = StartCommand(*shell, "tool.fill");
    popup = WaitForWindow(*shell, Tamsel::ColorPopup::WindowId);
    ASSERT_NE(popup, nullptr);
    TypeCode(*popup, QStringLiteral("#FF0000"));
    // The new label is blank, so the empty element list at the end shows that "apply" put no fill
    // on it.
    LoadZiver(30, 20);
    ClosePopup(*popup, "apply");
    QCoro::waitFor(std::move(filling));
    EXPECT_TRUE(shell->Author().Elements().empty());
}

}
