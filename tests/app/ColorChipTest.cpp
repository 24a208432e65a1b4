// Colour chips: the ten presets in their order, clicks and keys running a chip's action, a chip
// without one being only a picture, and the checkerboard behind a translucent colour.
#include "toolkit/colours/ColorChip.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ColorChipTesting {

using Tamsel::ColorChip;
using Tamsel::ColorFractions;

// Checks a colour chip through what a user meets: its place, its pixels, its focus and the action
// it runs. The chips live in one window that SetUp must make active first, because a widget has
// keyboard focus only in an active window. Chip builds a single chip whose action counts up runs,
// and Picture turns a chip into an image for reading pixels. The presets report their colour
// through a callback instead.
class ColorChipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 120);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A chip of 40 × 26 shown in the window.
    ColorChip* Chip(ColorFractions color, bool clickable)
    {
        ColorChip::Action action;
        // An empty action is the only difference between a picture and a clickable chip.
        if (clickable) {
            action = [this] { ++runs; };
        }
        auto* chip = new ColorChip("Образец", std::move(color), action, &window);
        chip->setGeometry(10, 60, 40, 26);
        chip->show();
        return chip;
    }

    // Pixel positions in the image match the chip's own coordinates only at a device pixel ratio
    // of 1, since grab answers device pixels.
    static QImage Picture(ColorChip& chip) { return chip.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    QWidget window;
    int runs = 0;
};

TEST_F(ColorChipTest, ThePresetsAreTenNamedChipsInARowThatPickTheirColours)
{
    std::optional<ColorFractions> picked;
    QWidget* row = ColorChip::Presets([&picked](const ColorFractions& color) { picked = color; }, &window);
    // Nine gaps of 6 leave 546 for ten chips, 54.6 each, which whole pixels cannot share equally;
    // hence the tolerance of 1 below.
    row->setGeometry(0, 0, 600, 26);
    row->show();
    QApplication::processEvents();
    const QList<ColorChip*> chips = row->findChildren<ColorChip*>();
    const struct {
        const char* name;
        int red;
        int green;
        int blue;
    } table[] = {
        {"Чёрный", 0, 0, 0},
        {"Белый", 255, 255, 255},
        {"Серый", 128, 128, 128},
        {"Красный", 229, 57, 53},
        {"Оранжевый", 251, 140, 0},
        {"Жёлтый", 253, 216, 53},
        {"Зелёный", 67, 160, 71},
        {"Бирюзовый", 0, 172, 193},
        {"Синий", 46, 122, 242},
        {"Фиолетовый", 142, 36, 170},
    };
    ASSERT_EQ(chips.size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(table[i].name);
        ColorChip* chip = chips[i];
        EXPECT_EQ(chip->toolTip(), QString::fromUtf8(table[i].name));
        EXPECT_EQ(chip->height(), 26);
        // Equal columns 6 apart, flush with the row's edges.
        EXPECT_NEAR(chip->width(), (600 - 9 * 6) / 10.0, 1);
        if (i > 0) {
            // QRect::right() is x + width - 1, so one more comes off: a right of 54 and a next x
            // of 61 give a gap of 6.
            EXPECT_NEAR(chip->x() - chips[i - 1]->geometry().right() - 1, 6, 1);
        }
        const ColorFractions expected = {table[i].red / 255.0, table[i].green / 255.0, table[i].blue / 255.0, 1};
        EXPECT_EQ(chip->Color(), expected);
        QTest::mouseClick(chip, Qt::LeftButton);
        // From the second chip on, picked still holds the previous colour, so the comparison with
        // expected is what proves that this click arrived; no two presets share a colour.
        ASSERT_TRUE(picked);
        EXPECT_EQ(*picked, expected);
        EXPECT_TRUE(chip->hasFocus());
        EXPECT_EQ(Picture(*chip).pixelColor(chip->width() / 2, 13), QColor(table[i].red, table[i].green, table[i].blue));
    }
    EXPECT_EQ(chips.front()->x(), 0);
    EXPECT_EQ(chips.back()->geometry().right(), 599);
}

TEST_F(ColorChipTest, AClickableChipRunsOnALeftPressEnterAndSpace)
{
    ColorChip* chip = Chip({1, 0, 0, 1}, true);
    EXPECT_EQ(chip->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(chip->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(chip, Qt::RightButton);
    EXPECT_EQ(runs, 0);
    QTest::mousePress(chip, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(chip->hasFocus());
    QTest::mouseRelease(chip, Qt::LeftButton);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(chip, key);
    }
    // One press and three keys make 4; a release that ran the action too would make 5.
    EXPECT_EQ(runs, 4);
    // Sent by hand so that its accepted flag can be read afterwards; a key event starts out
    // accepted, so the chip has to ignore it.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(chip, &other);
    EXPECT_FALSE(other.isAccepted());
    EXPECT_EQ(runs, 4);
}

TEST_F(ColorChipTest, AChipWithoutAnActionIsOnlyAPicture)
{
    ColorChip* picture = Chip({0, 0, 1, 1}, false);
    ColorChip* button = Chip({0, 0, 1, 1}, true);
    EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(picture, Qt::LeftButton);
    QTest::keyClick(picture, Qt::Key_Space);
    EXPECT_FALSE(picture->hasFocus());
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(picture->toolTip(), "Образец");

    EXPECT_EQ(QAccessible::queryAccessibleInterface(picture)->role(), QAccessible::Graphic);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->role(), QAccessible::Button);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), "Образец");
}

TEST_F(ColorChipTest, ATranslucentColourShowsTheCheckerboardThroughIt)
{
    const QImage opaque = Picture(*Chip({0, 0, 0, 1}, false));
    // These points lie in neighbouring squares, so equal colours mean that nothing of the
    // checkerboard shows through.
    EXPECT_EQ(opaque.pixelColor(3, 8), opaque.pixelColor(8, 8));
    const QImage half = Picture(*Chip({0, 0, 0, 0.5}, false));
    // Black at alpha 128 over #D3D3D3 where row and column add up even, else over white, in
    // squares of 5 from the corner.
    const struct {
        QPoint at;
        int red;
    } squares[] = {{{3, 3}, 105}, {{8, 3}, 127}, {{3, 8}, 127}, {{8, 8}, 105}, {{8, 13}, 127}, {{13, 13}, 105}};
    // Grey 211 × 127 / 255 gives 105 and white 255 × 127 / 255 gives 127. The point (8, 13) is in
    // column 1 and row 2, an odd sum, so white lies under it; (13, 13) is in 2 and 2, so grey
    // does.
    for (const auto& square : squares) {
        SCOPED_TRACE(testing::Message() << square.at.x() << ", " << square.at.y());
        EXPECT_EQ(half.pixelColor(square.at).red(), square.red);
    }
}

TEST_F(ColorChipTest, TheOutlineTurnsIntoTheFocusRingWhileFocused)
{
    ColorChip* chip = Chip({1, 1, 1, 1}, true);
    const QColor edge = Picture(*chip).pixelColor(20, 0);
    EXPECT_EQ(edge.red(), edge.blue());
    // The fill is white, 255, so a darker grey here can only be the outline.
    EXPECT_LT(edge.red(), 200);
    chip->setFocus();
    ASSERT_TRUE(chip->hasFocus());
    const QColor ring = Picture(*chip).pixelColor(20, 0);
    EXPECT_LT(ring.red(), 160);
    EXPECT_GT(ring.blue(), 240);
}

}
