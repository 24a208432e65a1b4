// The colour popup in the three themes, saved as pictures under ZQ_LOOK_FOLDER for looking at: with
// saved colours, and with the code open and refused.
#include "ColorPopupFixture.h"

#include "../LookSupport.h"

namespace ColorPopupTests {

using ColorPopupLookTest = ColorPopupFixture;

TEST_F(ColorPopupLookTest, WithSavedColoursAndWithTheCodeRefusedInEachTheme)
{
    // Twelve colours at ten chips to a row give a full first row and a begun second one; three of
    // them have an alpha below 1.
    const ColorFractions saved[] = {{0.9, 0.1, 0.3, 1}, {0.1, 0.6, 0.4, 1}, {1, 0.8, 0, 0.5}, {0.2, 0.2, 0.8, 0.25},
        {0, 0, 0, 1}, {1, 1, 1, 1}, {0.55, 0.27, 0.07, 1}, {0.5, 0, 0.5, 0.7}, {0, 0.67, 0.76, 1}, {0.98, 0.55, 0, 1},
        {0.3, 0.3, 0.3, 1}, {0.75, 0.85, 0.95, 1}};
    for (const ColorFractions& colour : saved) {
        Store().Add(colour);
    }
    // The start is built from whole bytes, so the pixel read back from the picture can be compared
    // with it exactly, with no tolerance for rounding.
    const QColor start(0x2E, 0x7A, 0xF2);
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        // The theme is set before the popup opens, so the window is made under it.
        styles.SetTheme(theme);
        EditTask task;
        Tamsel::DialogWindow* dialog = OpenPopup(task, ColourValue(start.redF(), start.greenF(), start.blueF(), 1));
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        QTest::qWait(50);
        const QImage picture = dialog->grab().toImage();
        LookSupport::Look(picture, QString::fromStdString("colour-popup-" + theme));
        Tamsel::ColorChip* chosen = Chip(*dialog, QStringLiteral("Выбранный цвет"));
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(picture.pixelColor(chosen->mapTo(dialog, chosen->rect().center())), start);

        // Five hex digits are neither six nor eight, so the code is refused and the picture shows
        // the error line with Готово disabled.
        TypeCode(*dialog, "#2E7AF");
        QTest::qWait(50);
        LookSupport::Look(*dialog, QString::fromStdString("colour-popup-code-" + theme));
        EXPECT_FALSE(Done(*dialog).isEnabled());

        ClickCentre(Button(*dialog, "author-color.cancel"));
        EXPECT_EQ(Result(task), std::nullopt);
        Settle();
    }
}

}
