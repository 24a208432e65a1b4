// The brightness slider: its element, the slider's keys and steps, dragging the knob, and the rail
// and knob in the colours the style engine resolves.
#include "ProgramLookFixture.h"

#include "appearance/builtin/UiDefaults.h"
#include "toolkit/colours/PaletteSlider.h"

#include <QAccessible>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PaletteSliderTesting {

using Tamsel::PaletteSlider;

// Puts a slider of known size into an active window and drives it by keys and mouse. SetUp builds
// it only after the window is active, since the focus check depends on that, and the window owns
// it as its parent. Resolved asks the style engine directly for a part's colour in a state, and
// the last test compares that with the slider's ink and with pixels of its picture.
class PaletteSliderTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    void SetUp() override
    {
        ProgramLookFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        slider = new PaletteSlider(context, "author-color.brightness", &window);
        // 18 for the knob leaves 200 of travel.
        slider->setGeometry(10, 10, 218, PaletteSlider::Height);
        // A child added to a window already on screen stays hidden until it is shown itself.
        slider->show();
        QCoreApplication::processEvents();
    }

    QColor Resolved(const std::string& part, const std::string& state) const
    {
        return Tamsel::UiDefaults::Brush(styles.Resolve(slider->Binding().Descriptor(), part, state, "color").first)
            .color();
    }

    PaletteSlider* slider = nullptr;
};

TEST_F(PaletteSliderTest, ItIsTheBrightnessFieldWithABackingAnIconAndAFocusPart)
{
    const Tamsel::UiDescriptor& d = slider->Binding().Descriptor();
    EXPECT_EQ(d.Id, "author-color.brightness");
    EXPECT_EQ(d.Name, "Яркость");
    EXPECT_EQ(d.Family, "field");
    EXPECT_EQ(d.Role, "paletteSlider");
    std::vector<std::string> parts;
    for (const auto& part : d.Parts) {
        parts.push_back(part.Id);
    }
    EXPECT_EQ(parts, (std::vector<std::string> {"backing", "icon", "focus"}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(slider)->text(QAccessible::Name), "Яркость");
    EXPECT_EQ(slider->sizeHint().height(), 28);
    // The slider prefers 28 but may be squeezed to 24.
    EXPECT_EQ(slider->minimumHeight(), 24);
}

TEST_F(PaletteSliderTest, TheKeysStepBySmallAndLargeChangesWithinZeroToOne)
{
    slider->setFocus();
    // The rows build on each other: a small step is 0.01 and a large one 0.1, so 0.01 becomes 0.11
    // and 1 becomes 0.9. Left at 0 and Right at 1 change nothing.
    const struct {
        Qt::Key key;
        double fraction;
    } steps[] = {
        {Qt::Key_Left, 0},
        {Qt::Key_Right, 0.01},
        {Qt::Key_PageUp, 0.11},
        {Qt::Key_End, 1},
        {Qt::Key_Right, 1},
        {Qt::Key_PageDown, 0.9},
        {Qt::Key_Home, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.key));
        QTest::keyClick(slider, step.key);
        EXPECT_DOUBLE_EQ(slider->Fraction(), step.fraction);
    }
}

TEST_F(PaletteSliderTest, DraggingTheKnobMovesTheValueWithThePointer)
{
    std::vector<int> seen;
    // Connected before the first SetFraction, so that change is counted too.
    QObject::connect(slider, &QSlider::valueChanged, [&seen](int value) { seen.push_back(value); });
    slider->SetFraction(0.25);
    // A quarter of the 200 of travel puts the knob's left edge at 50.
    EXPECT_EQ(slider->KnobBox(), QRectF(50, 5, 18, 18));

    // The press lands 10 inside the knob, and the drag keeps that distance: the pointer at 110
    // means a left edge at 100, and 100 / 200 = 0.5.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(60, 14));
    EXPECT_TRUE(slider->hasFocus());
    QTest::mouseMove(slider, QPoint(110, 20));
    EXPECT_DOUBLE_EQ(slider->Fraction(), 0.5);
    // Far past the end the value stops at 1, yet the grip is kept: back at 20 the edge is at 10,
    // which is 0.05.
    QTest::mouseMove(slider, QPoint(400, 14));
    EXPECT_DOUBLE_EQ(slider->Fraction(), 1);
    QTest::mouseMove(slider, QPoint(20, 14));
    EXPECT_DOUBLE_EQ(slider->Fraction(), 0.05);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(20, 14));
    // The values 0.25, 0.5, 1 and 0.05; neither the press nor the release adds a change.
    EXPECT_EQ(seen.size(), 4u);

    // The rail beside the knob takes no click.
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(180, 14));
    // A move after the click shows that no drag was left running.
    QTest::mouseMove(slider, QPoint(190, 14));
    EXPECT_DOUBLE_EQ(slider->Fraction(), 0.05);
}

TEST_F(PaletteSliderTest, TheRailAndTheKnobShowTheResolvedColoursOfEachTheme)
{
    // At 0 the knob covers x from 0 to 18, so x = 9 samples the knob and x = 150 the bare rail.
    slider->SetFraction(0);
    for (const char* theme : ::ProgramLookFixture::Themes) {
        SCOPED_TRACE(theme);
        Theme(theme);
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(enabled ? "enabled" : "disabled");
            slider->setEnabled(enabled);
            const std::string state = enabled ? "normal" : "disabled";
            EXPECT_EQ(slider->Ink("backing").color(), Resolved("backing", state));
            EXPECT_EQ(slider->Ink("icon").color(), Resolved("icon", state));
            const QImage picture = slider->grab().toImage();
            EXPECT_EQ(picture.pixelColor(150, 14), Resolved("backing", state));
            EXPECT_EQ(picture.pixelColor(9, 14), Resolved("icon", state));
            // Above and below the rail the slider is see-through.
            EXPECT_EQ(picture.pixelColor(150, 3).alpha(), 0);
        }
    }
    Theme("Light");
    slider->setEnabled(true);
    // Fixed colours as well, because the comparisons above take both sides from the style engine
    // and would agree on a wrong one.
    EXPECT_EQ(slider->Ink("backing").color(), QColor("#B7CDDF"));
    EXPECT_EQ(slider->Ink("icon").color(), QColor("#4A5665"));
}

}
