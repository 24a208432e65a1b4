// Context menus and tooltips in the colours of their window's look, read from their pictures; the
// look test saves them for looking at.
#include "toolkit/colours/DesignTokens.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/menus/MenuLook.h"
#include "toolkit/controls/TooltipOverlay.h"
#include "toolkit/windows/frame/DesktopCompositing.h"
#include "toolkit/windows/WindowTheme.h"
#include "toolkit/windows/WindowTooltips.h"

#include "LookSupport.h"
#include "StyleEngineFixture.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

using Tamsel::DesignTokens;
using Tamsel::WindowTheme;

// Grabs menus, tooltips and flyouts as images and compares chosen pixels with the design token
// colours of the theme set on their window. PopupThemes pairs each theme with the token set its
// popups should match, and PopupToken turns a token name into a colour for that set. Popped opens
// a menu and returns its picture. Borders and surfaces are read at fixed points, while text is
// searched for with NearestIn. Each test applies the theme before it opens the popup, and the
// square-corner test also changes the compositing assumption for its duration.
QColor PopupToken(const char* token, const std::string& theme)
{
    return QColor(QString::fromStdString(DesignTokens::Hex(token, theme)));
}

// The largest difference in a single channel, with alpha left out: (10, 20, 30) against (12, 20,
// 25) gives 5.
int ColourDistance(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// How near the nearest pixel of the area comes to the colour: text is smoothed, its stems are not.
int NearestIn(const QImage& image, const QRect& area, const QColor& colour)
{
    // An empty area leaves this at INT_MAX, so a search that looked at nothing fails its limit
    // instead of passing.
    int nearest = INT_MAX;
    // QRect's bottom and right are the last rows and columns inside the area, hence <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            nearest = std::min(nearest, ColourDistance(image.pixelColor(x, y), colour));
        }
    }
    return nearest;
}

struct ThemeCase {
    std::string theme;
    // The token values it draws in.
    std::string tokens;
};

// Gray is applied under its own name, but its popups are expected in the Light token values.
const ThemeCase PopupThemes[] = {{"Light", "Light"}, {"Dark", "Dark"}, {"Gray", "Light"}};

class PopupLookTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        window.activateWindow();
        // The menu without an owner takes its look from the active window, so the window must
        // really be active before a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Pops the menu up with its first item under the pointer; the picture in device pixels of 1.
    static QImage Popped(QMenu& menu, const QWidget& owner)
    {
        // Unlike exec, popup returns at once, so the test can go on to take the picture. The owner
        // gives just the position here and does not become the menu's parent.
        menu.popup(owner.mapToGlobal(QPoint(20, 20)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&menu));
        // Set by hand so that the highlight does not depend on where the pointer happens to be.
        // The menu needs at least one action, as front() on an empty list is undefined.
        menu.setActiveAction(menu.actions().front());
        return menu.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    Tamsel::WindowTooltips tooltips {dispatcher};
};

TEST_F(PopupLookTest, MenuTakesItsWindowsLookEachTimeItOpens)
{
    // One menu serves all three rows, so a look fixed when the menu was built would fail from the
    // second row on.
    QMenu menu(&window);
    QAction* cut = menu.addAction(QStringLiteral("Вырезать"));
    cut->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    QAction* copy = menu.addAction(QStringLiteral("Копировать"));
    for (const ThemeCase& row : PopupThemes) {
        SCOPED_TRACE(row.theme);
        WindowTheme::Apply(window, row.theme);
        const QImage picture = Popped(menu, window);
        // Read after the popup, once the menu has been laid out.
        const QRect hovered = menu.actionGeometry(cut);
        const QRect plain = menu.actionGeometry(copy);

        // Border 1, then the menu's padding 5 above the first item; items 24 high.
        EXPECT_EQ(hovered.top(), 6);
        EXPECT_EQ(hovered.height(), 24);
        EXPECT_EQ(plain.height(), 24);
        // Halfway down the left edge, clear of the corners; 2 steps of difference per channel are
        // allowed.
        EXPECT_LE(ColourDistance(picture.pixelColor(0, picture.height() / 2), PopupToken("HeadLine", row.tokens)), 2);
        // The items keep 5 off each side: the surface shows there.
        EXPECT_EQ(picture.pixelColor(3, plain.center().y()), PopupToken("MenuSurface", row.tokens));
        // Seven pixels into the item there is highlight but not yet the text area, which is
        // searched from 8 pixels in.
        EXPECT_EQ(picture.pixelColor(hovered.left() + 7, hovered.center().y()), PopupToken("Fill", row.tokens));
        EXPECT_EQ(picture.pixelColor(3, hovered.center().y()), PopupToken("MenuSurface", row.tokens));
        // The inset keeps the item's edges out of the search, and the limit of 16 allows for
        // smoothed letters whose darkest pixel misses the exact colour. The highlighted item is
        // checked against OnFill and the plain one against Text.
        EXPECT_LE(NearestIn(picture, hovered.adjusted(8, 2, -8, -2), PopupToken("OnFill", row.tokens)), 16);
        EXPECT_LE(NearestIn(picture, plain.adjusted(8, 2, -8, -2), PopupToken("Text", row.tokens)), 16);
        // Hidden so that the next row opens the menu afresh under its own theme.
        menu.hide();
    }
}

TEST_F(PopupLookTest, MenuWithoutAnOwnerTakesTheActiveWindowsLook)
{
    WindowTheme::Apply(window, "Dark");
    // Made without a parent, which leaves the active window as the source of its colours.
    QMenu menu;
    menu.addAction(QStringLiteral("Вставить"));
    const QImage picture = Popped(menu, window);
    // With a single item, half the height falls beside that item, and x = 3 lies in the 5 pixels
    // of padding left of it, so the highlight does not cover the point.
    EXPECT_EQ(picture.pixelColor(3, picture.height() / 2), PopupToken("MenuSurface", "Dark"));
}

TEST_F(PopupLookTest, TooltipDrawsInItsWindowsLook)
{
    auto* button = new QPushButton(QStringLiteral("Печать"), &window);
    button->setToolTip(QStringLiteral("Напечатать этикетки"));
    button->setGeometry(20, 20, 100, 30);
    button->show();
    for (const ThemeCase& row : PopupThemes) {
        SCOPED_TRACE(row.theme);
        WindowTheme::Apply(window, row.theme);
        Tamsel::TooltipOverlay* tip = &Tamsel::TooltipOverlay::In(window);
        // Opened directly for the button, so the test waits for no hover delay.
        tip->Open(*button, button->toolTip());
        const QImage picture = tip->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(picture.pixelColor(0, picture.height() / 2), PopupToken("HeadLine", row.tokens));
        // x = 3 is past the border at 0 and short of the text area, which is searched from 9.
        EXPECT_EQ(picture.pixelColor(3, picture.height() / 2), PopupToken("MenuSurface", row.tokens));
        EXPECT_LE(NearestIn(picture, picture.rect().adjusted(9, 4, -9, -4), PopupToken("Text", row.tokens)), 16);
        // 12-pixel text with 3 above and below it inside the border.
        EXPECT_EQ(tip->height(), QFontMetrics(tip->font()).height() + 2 * 4);
        EXPECT_EQ(tip->font().pixelSize(), 12);
    }
}

// The test's offscreen desktop without a compositor, as Xvfb with openbox alone.
class NoCompositor {
public:
    // The assumption belongs to the whole process, so this object sets it for its own lifetime.
    // The destructor sets it to true and not to an earlier value, so two of these must not
    // overlap.
    NoCompositor() { Tamsel::DesktopCompositing::Assume(false); }
    ~NoCompositor() { Tamsel::DesktopCompositing::Assume(true); }
    // A copy's destructor would switch compositing back on while the first object still needs it
    // off.
    NoCompositor(const NoCompositor&) = delete;
    NoCompositor& operator=(const NoCompositor&) = delete;
};

// Its four corner pixels: none left transparent, each in the border's colour.
void ExpectSquareCorners(const QImage& picture, const QColor& border)
{
    // The last pixel is at width - 1 and height - 1: for a 128 × 48 picture the far corner is
    // (127, 47).
    for (const QPoint corner : {QPoint(0, 0), QPoint(picture.width() - 1, 0), QPoint(0, picture.height() - 1),
             QPoint(picture.width() - 1, picture.height() - 1)}) {
        SCOPED_TRACE(std::to_string(corner.x()) + "," + std::to_string(corner.y()));
        // Alpha needs its own check because ColourDistance leaves it out, so a transparent corner
        // of the right colour would pass the next line.
        EXPECT_EQ(picture.pixelColor(corner).alpha(), 255);
        EXPECT_LE(ColourDistance(picture.pixelColor(corner), border), 2);
    }
}

TEST_F(PopupLookTest, WithoutACompositorMenusAndFlyoutsAreSquareAndOpaqueWithTheirBorder)
{
    // Declared before any popup is made, so it is destroyed after all of them and each one is
    // built, shown and grabbed without a compositor.
    const NoCompositor square;
    for (const ThemeCase& row : PopupThemes) {
        SCOPED_TRACE(row.theme);
        WindowTheme::Apply(window, row.theme);
        styles.SetTheme(row.theme);
        QMenu menu(&window);
        menu.addAction(QStringLiteral("Вырезать"));
        menu.addAction(QStringLiteral("Копировать"));
        const QImage menuPicture = Popped(menu, window);
        ExpectSquareCorners(menuPicture, PopupToken("HeadLine", row.tokens));
        EXPECT_EQ(menuPicture.pixelColor(3, menuPicture.height() / 2), PopupToken("MenuSurface", row.tokens));
        menu.hide();

        auto* content = new QWidget;
        content->setFixedSize(120, 40);
        Tamsel::DesignKit::PlainFlyout flyout(&window);
        flyout.SetContent(Tamsel::DesignKit::PopoverCard(context, content));
        flyout.ShowAt(window.mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&flyout));
        const QImage flyoutPicture = flyout.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The content is 120 × 40 and 4 pixels are added on each side, which makes 128 × 48; a
        // margin kept for a shadow would make the picture larger.
        EXPECT_EQ(flyoutPicture.size(), QSize(120 + 2 * (1 + 3), 40 + 2 * (1 + 3))) << "no room for a shadow";
        ExpectSquareCorners(flyoutPicture, PopupToken("FieldLine", row.tokens));
        flyout.hide();
    }
}

// Pictures for the eye, in every look: a tooltip open under its button, and a menu with a
// shortcut, a disabled item and a separator, its first item under the pointer.
TEST_F(PopupLookTest, LookAtTooltipsAndMenus)
{
    // The button ends at y = 60, which leaves 80 pixels of the window below it for the tooltip.
    window.resize(320, 140);
    auto* button = new QPushButton(QStringLiteral("Сохранить"), &window);
    button->setToolTip(QStringLiteral("Сохранить этикетку в файл"));
    button->setGeometry(100, 30, 120, 30);
    button->show();
    QMenu menu(&window);
    menu.addAction(QStringLiteral("Вырезать"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    menu.addAction(QStringLiteral("Копировать"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    menu.addAction(QStringLiteral("Вставить"))->setEnabled(false);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Удалить"));
    for (const ThemeCase& row : PopupThemes) {
        WindowTheme::Apply(window, row.theme);
        Tamsel::TooltipOverlay::In(window).Open(*button, button->toolTip());
        LookSupport::Look(window, QString::fromStdString("tooltip-" + row.theme));
        // The returned picture is not needed; the call opens the menu and highlights its first
        // item, and Look then saves it.
        Popped(menu, window);
        LookSupport::Look(menu, QString::fromStdString("menu-" + row.theme));
        menu.hide();
    }
}

}
