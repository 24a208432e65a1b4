// Text frames in the window: every edit fits automatic frames, a resize makes one fixed, the frame
// mode is set for the selected texts, and "Автоподбор размера шрифта" shrinks fixed texts only.
#include "InspectorFixture.h"

#include "core/json/ValueRules.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inline/TextFrames.h"
#include "toolkit/controls/Section.h"
#include "toolkit/buttons/UButton.h"

#include <QScrollArea>

namespace {

using Orvane::Core::ValueRules;
using Tamsel::UButton;

// Follows the text frame flags from an edit to the stored elements, the undo count and the
// inspector's toggle. A test builds a blank document, loads it, selects by id and then edits
// through the Author, through Frames() or by a click on the toggle. ElementOf reads the stored
// result, and Shrink brings the toggle within reach before each look at it. The undo count shows
// whether an edit and the flag change it causes make one step.
class ShellTextFramesTest : public InspectorFixture {
protected:
    // The shrink toggle scrolled into view in the unfolded text group, where a pointer reaches it.
    UButton* Shrink() const
    {
        // The group is unfolded and settled before scrolling, because a folded toggle has no final
        // position to scroll to. The second settle lets the scroll finish before a click.
        shell->Arrangement().Sections().at("text")->SetExpanded(true);
        Settle();
        auto* toggle = dynamic_cast<UButton*>(Element::Element(*shell, "editor.property.shrinkToFit"));
        dynamic_cast<QScrollArea&>(*Element::Element(*shell, "editor.right.scroll")).ensureWidgetVisible(toggle);
        Settle();
        return toggle;
    }

    // Gives a copy, so it has to be called again after each edit, and a null value when no element
    // has the id.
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

TEST_F(ShellTextFramesTest, AnEditFitsAnAutomaticFrameAndAResizeMakesItFixedInTheSameStep)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string text = Add(document, "text", {{"text", "Сыр"}});
    Load(document);
    ASSERT_TRUE(ElementOf(text)["frameAuto"].get<bool>());
    // The width fitted to the short text, kept to show that the longer one widens the frame.
    const double narrow = ValueRules::N(ElementOf(text), "widthMM");

    shell->Author().Select(text);
    shell->Author().Property("text", Json("Сыр твёрдый выдержанный"));
    const double fitted = ValueRules::N(ElementOf(text), "widthMM");
    EXPECT_GT(fitted, narrow) << "the frame took its text's size";
    EXPECT_EQ((*shell->Author().Document()->Current())["featureNames"]["frameAuto"], "рамка текста по размеру текста (авто)");
    EXPECT_EQ(shell->Frames().FrameAuto(text), true);

    const std::size_t steps = shell->Author().Document()->UndoCount();
    // Writes the width alone; dropping frameAuto is the consequence, and both must be undone
    // together, hence one step.
    shell->Author().EditSelected([](Json& element) { element["widthMM"] = 40; });
    EXPECT_FALSE(ElementOf(text).contains("frameAuto")) << "resized: fixed";
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);
    // The feature's name stands in the document only while an element uses it, and this was the
    // only automatic text.
    EXPECT_FALSE((*shell->Author().Document()->Current()).contains("featureNames"));
    EXPECT_EQ(shell->Frames().FrameAuto(text), false);

    shell->Frames().SetFrameMode(true);
    EXPECT_TRUE(ElementOf(text)["frameAuto"].get<bool>());
    // Back to the width fitted to the text and not the 40 set by hand, again within a single step.
    EXPECT_DOUBLE_EQ(ValueRules::N(ElementOf(text), "widthMM"), fitted) << "automatic again: fitted at once";
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 2);
}

TEST_F(ShellTextFramesTest, TheFrameModeQueryAndCommandAnswerOnlyForTexts)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string shape = Add(document, "rectangle");
    const std::string locked = Add(document, "text", {{"text", "Сыр"}, {"locked", true}});
    Load(document);
    // No value at all, as distinct from false, for an element that is not a text and for an
    // unknown id.
    EXPECT_EQ(shell->Frames().FrameAuto(shape), std::nullopt);
    EXPECT_EQ(shell->Frames().FrameAuto("нет такого"), std::nullopt);
    const std::size_t steps = shell->Author().Document()->UndoCount();
    // Neither element can take the mode, one being a shape and the other locked, so the command
    // must leave no empty undo step.
    shell->Author().SelectSet(std::vector<std::string> {shape, locked});
    shell->Frames().SetFrameMode(false);
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps) << "no text that may be changed: no step";
    EXPECT_TRUE(ElementOf(locked)["frameAuto"].get<bool>());
}

TEST_F(ShellTextFramesTest, TheShrinkToggleTurnsFixedTextsOnOffAndShowsThemMixed)
{
    Start("mm");
    Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
    const std::string automatic = Add(document, "text", {{"text", "Сыр"}});
    const std::string fixed = Add(document, "text", {{"text", "Кефир"}, {"frameAuto", false}});
    // The three texts cover the toggle's cases: automatic, fixed without shrinking and fixed with
    // it.
    const std::string shrinking = Add(document, "text", {{"text", "Творог"}, {"frameAuto", false}, {"shrinkToFit", true}});
    Load(document);

    Select({automatic});
    UButton* toggle = Shrink();
    EXPECT_FALSE(toggle->isEnabled()) << "an automatic frame takes its text's size";
    auto* caption = dynamic_cast<Tamsel::UZiver*>(Element::Element(*shell, "editor.property.shrinkToFit.ziver"));
    ASSERT_NE(caption, nullptr);
    // The caption is dimmed along with the disabled toggle.
    EXPECT_DOUBLE_EQ(caption->Opacity, 0.55);

    // The automatic text no longer disables the toggle, as fixed ones are selected too. One of
    // those shrinks and the other does not, which shows as mixed.
    Select({automatic, fixed, shrinking});
    toggle = Shrink();
    EXPECT_TRUE(toggle->isEnabled());
    EXPECT_FALSE(toggle->Selected());
    EXPECT_TRUE(toggle->Mixed());
    const std::size_t steps = shell->Author().Document()->UndoCount();
    // From the mixed state a click turns shrinking on for both fixed texts, in one step, and
    // passes over the automatic one.
    Click(toggle);
    EXPECT_TRUE(ElementOf(fixed)["shrinkToFit"].get<bool>());
    EXPECT_TRUE(ElementOf(shrinking)["shrinkToFit"].get<bool>());
    EXPECT_FALSE(ElementOf(automatic).contains("shrinkToFit"));
    EXPECT_EQ(shell->Author().Document()->UndoCount(), steps + 1);
    EXPECT_TRUE(Shrink()->Selected());
    EXPECT_EQ((*shell->Author().Document()->Current())["featureNames"]["shrinkToFit"], "Автоподбор размера шрифта");

    // With both on, the next click turns both off by removing the flag, so its absence is checked
    // and not a false value.
    Click(Shrink());
    EXPECT_FALSE(ElementOf(fixed).contains("shrinkToFit")) << "off is the flag's absence";
    EXPECT_FALSE(ElementOf(shrinking).contains("shrinkToFit"));
    EXPECT_FALSE(Shrink()->Selected());
}

}
