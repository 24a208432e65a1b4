// The self-drawn button under the program's look: its paint states in every theme read back at known
// pixels, focus rings, keyboard activation, check boxes and switches, captions and tooltips, density,
// the working indicator on the test's clock and the accessibility of check boxes.
#include "ButtonTestSupport.h"
#include "PaintCounter.h"

#include "documents/paths/Paths.h"
#include "toolkit/context/LayerPointerTrace.h"
#include "toolkit/context/LayerTraceRequest.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/ButtonCaption.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/buttons/UButtonAutomationPeer.h"

#include <QAccessible>
#include <QFuture>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace ButtonTestSupport;
using Tamsel::UButton;
using Tamsel::UButtonAutomationPeer;

class UButtonTest : public ButtonFixture {
protected:
    // The expected colour comes from the look itself, through the button's own descriptor. The
    // tests therefore check that the painting follows the look, and stay valid when a theme's
    // colours change.
    QColor Resolved(const UButton& button, const std::string& part, const std::string& state,
        const std::string& property = "color") const
    {
        return Tamsel::UiDefaults::Brush(look.Resolve(button.Descriptor(), part, state, property).first).color();
    }

    // A check box's box and a switch's track take the check-box role's colours, whatever family drew them.
    QColor BoxColour(const UButton& button, const std::string& part, const std::string& state) const
    {
        // Works on a copy and replaces just the family and role, so whatever else the descriptor
        // says still takes part in the resolving.
        Tamsel::UiDescriptor box = button.Descriptor();
        box.Family = "toggle";
        box.Role = "checkbox";
        return Tamsel::UiDefaults::Brush(look.Resolve(box, part, state, "color").first).color();
    }

    // The answer may be empty, and an empty optional equals neither true nor false. The callers
    // rely on this: an unset backing counts as drawn, an unset border as not drawn.
    std::optional<bool> Flag(const UButton& button, const std::string& part, const std::string& state) const
    {
        return look.Resolve(button.Descriptor(), part, state, "visible").first.Flag();
    }
};

// The pixel in the rectangle nearest in colour to the given one.
int NearestIn(const QImage& image, const QRect& area, const QColor& colour)
{
    // The search starts at 255, so that is also the result for an empty area or one with nothing
    // nearer. The area must lie inside the image, as its pixels are read without a check.
    int best = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            best = std::min(best, Distance(image.pixelColor(x, y), colour));
        }
    }
    return best;
}

TEST_F(UButtonTest, EveryPaintStateInEveryThemeDrawsItsResolvedBackingBorderAndCaption)
{
    struct Row {
        const char* state;
        const char* family;
        const char* role;
        std::function<void(UButton&)> into;
    };
    // A second window that takes the activation away from the host for the inactive row. It is
    // shown by that row alone.
    QWidget other;
    other.resize(50, 50);
    const std::vector<Row> rows {
        {"normal", "button", "", [](UButton&) {}},
        {"hover", "button", "", [](UButton& b) { Hover(b); }},
        {"pressed", "button", "", [](UButton& b) { b.setDown(true); }},
        {"normal", "button", "primary", [](UButton&) {}},
        {"hover", "button", "primary", [](UButton& b) { Hover(b); }},
        {"selected", "toggle", "", [](UButton& b) { b.SetSelected(true); }},
        {"selected", "row", "", [](UButton& b) { b.SetSelected(true); }},
        {"selectedHover", "iconToggle", "",
            [](UButton& b) {
                b.SetSelected(true);
                Hover(b);
            }},
        {"inactive", "row", "",
            [&other](UButton& b) {
                b.SetSelected(true);
                other.show();
                other.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            }},
        {"disabled", "button", "", [](UButton& b) { b.setEnabled(false); }},
        {"disabled", "tab", "", [](UButton& b) { b.setEnabled(false); }},
    };
    int made = 0;
    for (const Row& row : rows) {
        const std::string id = "proof.state" + std::to_string(made++);
        // The icon family is given an icon, and its icon colour is what gets checked below in
        // place of the caption's.
        const bool iconOnly = std::string(row.family) == "iconToggle";
        UButton* button
            = Make(id, "ЖЖЖЖЖ", row.family, row.role, iconOnly ? std::optional<std::string>("print") : std::nullopt);
        row.into(*button);
        // The same button goes through the three themes without being made again, so its colours
        // have to come from the theme in force when it paints.
        for (const char* theme : {"Light", "Dark", "Gray"}) {
            SCOPED_TRACE(id + " " + row.family + "/" + row.role + " " + row.state + " " + theme);
            Theme(theme);
            // The expected colours are resolved for the row's state, so comparing pixels would
            // mean nothing if the button were in another one.
            ASSERT_EQ(button->PaintState(), row.state);
            const QImage image = Grab(*button);
            // A backing switched off lets the backdrop through. Otherwise the resolved colour is
            // laid over it first, as it may be translucent. The point at x 4 lies left of the
            // content and inside the border.
            const QColor backing = Flag(*button, "backing", row.state) == false
                ? Backdrop
                : Over(Resolved(*button, "backing", row.state));
            EXPECT_LE(Distance(image.pixelColor(4, 16), backing), 2);
            const QColor border = Resolved(*button, "border", row.state);
            // The exact comparison is made for an opaque border only. A translucent one would mix
            // with what lies beneath it, so a visible border of that kind goes unchecked.
            if (Flag(*button, "border", row.state) == true && border.alpha() == 255) {
                EXPECT_LE(Distance(image.pixelColor(80, 0), border), 2);
            } else if (Flag(*button, "border", row.state) != true) {
                // The backing's edge lies half-way through the top row.
                QColor half = backing;
                // Half-way coverage means half the backing and half the backdrop: a channel of 200
                // over one of 100 should read about 150.
                half.setAlphaF(0.5);
                EXPECT_LE(Distance(image.pixelColor(80, 0), Over(half)), 3) << "no border drawn";
            }
            const std::string ink = iconOnly ? "icon" : "text";
            const QColor inkColour = Resolved(*button, ink, row.state);
            // Ink close to the backing cannot be told from it: were the two 40 apart, the bare
            // backing would already pass the limit of 48. That limit is wide because thin smoothed
            // strokes may not reach the full colour anywhere.
            if (Distance(Over(inkColour, backing), backing) > 60) {
                EXPECT_LE(NearestIn(image, QRect(12, 6, 140, 20), Over(inkColour, backing)), 48) << ink << " colour";
            }
        }
        // Gives the activation back to the host, or the following rows would be painted in an
        // inactive window.
        if (other.isVisible()) {
            other.hide();
            host.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        }
        delete button;
    }
}

TEST_F(UButtonTest, SelectionStatesFollowFamilyRoleAndTheToolIdsInAnInactiveWindow)
{
    struct Row {
        const char* id;
        const char* family;
        const char* role;
        bool hover;
        bool active;
        const char* state;
    };
    QWidget other;
    other.resize(50, 50);
    // The pairs show what decides. Hovering changes a selected toggle or library row but not a
    // plain button, and an inactive window greys an ordinary row while the two tool and theme ids
    // keep "selected".
    const Row rows[] = {
        {"proof.selected.plain", "button", "", true, true, "selected"},
        {"proof.selected.toggle", "iconToggle", "", true, true, "selectedHover"},
        {"proof.selected.library", "row", "dataLibraryRow", true, true, "selectedHover"},
        {"proof.selected.library2", "row", "dataLibraryRow", false, true, "selected"},
        {"proof.selected.row", "row", "", false, false, "inactive"},
        {"editor.tools.select", "iconToggle", "", false, false, "selected"},
        {"appearance.toolbar.themeDark", "toggle", "", false, false, "selected"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        UButton* button = Make(row.id, "Строка", row.family, row.role);
        button->SetSelected(true);
        if (row.hover) {
            Hover(*button);
        }
        if (!row.active) {
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        EXPECT_EQ(button->PaintState(), row.state);
        // Runs for the active rows too, where the other window was not shown, so that each row
        // ends with the host active.
        other.hide();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        delete button;
    }
}

TEST_F(UButtonTest, TheFocusRingShowsAfterTabAndGoesAtThePointerPress)
{
    Theme("Light");
    UButton* first = Make("proof.first", "Первая", "button", "", std::nullopt, {0, 0, 160, 32});
    UButton* second = Make("proof.second", "Вторая", "button", "", std::nullopt, {0, 40, 160, 32});
    const QColor ring = Resolved(*second, "focus", "focus");
    // Grabs a new picture at each call, so it tells the state of the moment. The point is one
    // pixel in from the left edge, at half the height of 32.
    const auto ringShown = [&](UButton& button) { return Distance(Grab(button).pixelColor(1, 16), ring) <= 2; };

    QTest::mouseClick(first, Qt::LeftButton);
    ASSERT_TRUE(first->hasFocus());
    EXPECT_FALSE(first->ShowsKeyboardFocus());
    EXPECT_FALSE(ringShown(*first)) << "pointer focus draws no ring";

    // Tab goes by the order in which the widgets were created, so it leads from the first button
    // to the second.
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(second->ShowsKeyboardFocus());
    EXPECT_TRUE(ringShown(*second));

    // The flag hides just the drawing. The button keeps its focus, so clearing the flag brings the
    // ring back.
    second->NoOutline = true;
    EXPECT_FALSE(ringShown(*second));
    second->NoOutline = false;

    // Press and release are sent apart, because the ring has to go at the press already and not at
    // the finished click. The release afterwards leaves the button up.
    QTest::mousePress(second, Qt::LeftButton);
    EXPECT_FALSE(second->ShowsKeyboardFocus());
    EXPECT_FALSE(ringShown(*second));
    QTest::mouseRelease(second, Qt::LeftButton);
}

TEST_F(UButtonTest, SpaceAndEnterActivateTheFocusedButtonAndThePointerClicksIt)
{
    UButton* button = Make("proof.activate", "Пуск");
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(button, Qt::Key_Return);
    // Qt marks the keypad's Enter with KeypadModifier, so this modifier must not stop the
    // activation as Ctrl does. Space, Return and Enter make three clicks.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 3);
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 3) << "Ctrl+Enter is not an activation";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 4);

    // With this flag a pointer click must not reach the click counter, which stays at 4.
    button->ManualPointerCapture = true;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 4) << "the owner handles the presses itself";
    button->ManualPointerCapture = false;

    button->setEnabled(false);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 4);
}

TEST_F(UButtonTest, EnterPressesTheWindowsFirstUsablePrimaryButtonUnlessTheFocusTakesIt)
{
    // The hidden and the disabled button are made before the usable one, so a search that simply
    // took the first primary button would pick one of them and fail.
    UButton* hidden = Make("proof.hiddenPrimary", "Скрытая", "button", "primary", std::nullopt, {0, 0, 100, 32});
    UButton* disabled = Make("proof.disabledPrimary", "Выключена", "button", "primary", std::nullopt, {0, 0, 100, 32});
    UButton* primary = Make("proof.primary", "Сохранить", "button", "primary", std::nullopt, {0, 40, 100, 32});
    UButton* later = Make("proof.laterPrimary", "Позже", "button", "primary", std::nullopt, {0, 80, 100, 32});
    UButton* plain = Make("proof.plain", "Отмена", "button", "", std::nullopt, {0, 120, 100, 32});
    hidden->hide();
    disabled->setEnabled(false);
    // The test depends on the role having set this flag, so it stops here if the buttons are not
    // what the rows assume.
    ASSERT_TRUE(primary->Primary);
    ASSERT_FALSE(plain->Primary);
    // The two primary buttons need counters of their own, because clicks counts the other buttons
    // as well. With the focus on the plain button clicks goes to 1 while pressed stays 0.
    int pressed = 0;
    int laterPressed = 0;
    QObject::connect(primary, &QAbstractButton::clicked, [&pressed] { ++pressed; });
    QObject::connect(later, &QAbstractButton::clicked, [&laterPressed] { ++laterPressed; });
    auto* line = new QLineEdit(&host);
    line->setGeometry(200, 0, 100, 24);
    line->show();
    auto* text = new QPlainTextEdit(&host);
    text->setGeometry(200, 40, 100, 60);
    text->show();

    struct Row {
        const char* focus;
        QWidget* focused;
        Qt::KeyboardModifiers modifiers;
        int primaryPresses;
        int allClicks;
    };
    const Row rows[] = {
        {"a one-line field", line, Qt::NoModifier, 1, 1},
        {"a one-line field, keypad Enter", line, Qt::KeypadModifier, 1, 1},
        {"a one-line field, Shift", line, Qt::ShiftModifier, 0, 0},
        {"a text that takes Enter as a line break", text, Qt::NoModifier, 0, 0},
        {"a button, which takes its own Enter", plain, Qt::NoModifier, 0, 1},
        {"nothing", &host, Qt::NoModifier, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.focus);
        pressed = 0;
        laterPressed = 0;
        clicks = 0;
        row.focused->setFocus();
        // The key goes to the widget that really has the focus, as it would from the keyboard, and
        // to the host when there is none. Keypad rows send Key_Enter, the others Key_Return.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &host,
            row.modifiers.testFlag(Qt::KeypadModifier) ? Qt::Key_Enter : Qt::Key_Return, row.modifiers);
        EXPECT_EQ(pressed, row.primaryPresses);
        EXPECT_EQ(laterPressed, 0) << "only the first usable primary button";
        EXPECT_EQ(clicks, row.allClicks);
    }

    // popup returns at once, unlike exec, so the test can go on and send the key while the menu is
    // open.
    QMenu menu(plain);
    menu.addAction("Пункт");
    menu.popup(plain->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }));
    pressed = 0;
    QTest::keyClick(&host, Qt::Key_Return);
    EXPECT_EQ(pressed, 0) << "an open context menu takes the key";
    menu.close();
}

TEST_F(UButtonTest, CheckBoxMarksShowTheSelectedAndMixedStates)
{
    Theme("Light");
    struct Row {
        bool selected;
        bool mixed;
        // Ink along the middle row beyond the tick's corner: a dash has it, a tick does not.
        bool dash;
        bool tick;
        bool white;
    };
    // Mixed wins over selected for the mark, so the last row has a dash and no tick. Selected
    // still decides the filling and the white mark, which is why that dash is white.
    const Row rows[] = {
        {false, false, false, false, false},
        {true, false, false, true, true},
        {false, true, true, false, false},
        {true, true, true, false, true},
    };
    int made = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(made);
        UButton* box = Make("proof.check" + std::to_string(made++), "Флажок", "toggle");
        box->CheckBox = true;
        box->SetSelected(row.selected);
        box->SetMixed(row.mixed);
        const QImage image = Grab(*box);
        // The square is at x 2, y 9 (14 × 14); the mark's middle row is y 16.
        const QColor fill = image.pixelColor(4, 11);
        // On a filled box the mark is white, on an empty one it has the caption's colour.
        const QColor mark = row.white ? QColor(Qt::white) : Resolved(*box, "text", box->PaintState());
        // Nearer the mark's colour than the fill's, by a margin.
        const auto inked = [&](int x, int y) {
            // A pixel equal to the fill has distance 0 to it and can never count as ink. The
            // margin of 8 keeps faint smoothing at the edges from deciding.
            return Distance(image.pixelColor(x, y), mark) + 8 < Distance(image.pixelColor(x, y), fill);
        };
        EXPECT_EQ(inked(11, 16), row.dash) << "dash";
        EXPECT_EQ(inked(7, 18), row.tick) << "tick";
        if (row.selected) {
            EXPECT_LE(Distance(fill, BoxColour(*box, "backing", "selected")), 2) << "a selected box is filled";
        } else {
            EXPECT_LE(Distance(fill, Backdrop), 2) << "an empty box is not filled";
        }
        delete box;
    }
}

TEST_F(UButtonTest, TheSwitchKnobMovesWithTheSelectionAndItsCaptionStartsAt46)
{
    Theme("Light");
    UButton* toggle = Make("proof.switch", "Включено", "toggle");
    toggle->Switch = true;
    // Looks for the white knob on the middle line at the given column: it sits at 5 while the
    // switch is off and at 32 while it is on.
    const auto knobAt = [&](int x) { return Distance(Grab(*toggle).pixelColor(x, 16), Qt::white) <= 2; };
    EXPECT_TRUE(knobAt(5));
    EXPECT_FALSE(knobAt(32));
    // The place the knob has left shows the track, in the border colour while off and in the
    // backing colour while on.
    EXPECT_LE(Distance(Grab(*toggle).pixelColor(32, 16), BoxColour(*toggle, "border", "normal")), 2) << "off track";

    toggle->SetSelected(true);
    EXPECT_FALSE(knobAt(5));
    EXPECT_TRUE(knobAt(32));
    EXPECT_LE(Distance(Grab(*toggle).pixelColor(5, 16), BoxColour(*toggle, "backing", toggle->PaintState())), 2)
        << "on track";

    const QImage image = Grab(*toggle);
    // Looks to the right of the knob, column by column, for the first pixel clearly unlike the
    // backdrop. If none is found the value stays -1 and the check for 46 fails. The upper limit of
    // 50 leaves a few pixels for the space before the first letter.
    int firstInk = -1;
    for (int x = 37; x < image.width() && firstInk < 0; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (Distance(image.pixelColor(x, y), Backdrop) > 40) {
                firstInk = x;
                break;
            }
        }
    }
    EXPECT_GE(firstInk, 46);
    EXPECT_LE(firstInk, 50);
}

TEST_F(UButtonTest, IconOnlyButtonsMeasure32AndTipTheirCaptionWhileRowsKeepTheirLayout)
{
    UButton* icon = Make("proof.iconOnly", "Печать", "button", "", "print");
    icon->ShowCaption = false;
    // ShowCaption is a plain member that tells no one of its change, so the new size has to be
    // announced by hand.
    icon->updateGeometry();
    EXPECT_TRUE(icon->IsIconOnly());
    EXPECT_EQ(icon->sizeHint().width(), 32);
    // The caption was switched off after the button had been shown, so the button is shown once
    // more before its tooltip is read.
    icon->hide();
    icon->show();
    EXPECT_EQ(icon->toolTip(), "Печать");

    UButton* row = Make("proof.rowNoCaption", "Строка без подписи", "row", "", std::nullopt, {0, 40, 160, 32});
    row->ShowCaption = false;
    EXPECT_FALSE(row->IsIconOnly());
    EXPECT_TRUE(row->toolTip().isEmpty());
    const QImage image = Grab(*row);
    const QColor text = Resolved(*row, "text", "normal");
    // The sense is reversed here: no pixel in the caption's area may come near the caption's
    // colour as it would look on this backing.
    EXPECT_GT(NearestIn(image, QRect(12, 6, 140, 20), Over(text, image.pixelColor(4, 16))), 60) << "no caption drawn";
}

TEST_F(UButtonTest, ACutCaptionBecomesTheTooltipUntilTheButtonGrowsSoThatItFits)
{
    const QString caption = "Очень длинная подпись кнопки, которая не помещается";
    UButton* button = Make("proof.cut", caption, "button", "", std::nullopt, {0, 0, 80, 32});
    // The painting finds out whether the caption is cut, and the tooltip follows later from the
    // event loop. Both steps are needed, in this order, before the tooltip can be read.
    Grab(*button);
    Settle();
    EXPECT_TRUE(button->CaptionCut());
    EXPECT_EQ(button->toolTip(), caption);

    // Twenty pixels beyond the size hint leave the caption room to fit whole.
    button->resize(button->sizeHint().width() + 20, 32);
    Grab(*button);
    EXPECT_EQ(button->toolTip(), caption) << "the paint never changes the tooltip itself";
    Settle();
    EXPECT_FALSE(button->CaptionCut());
    EXPECT_TRUE(button->toolTip().isEmpty());

    // The id decides here, as the family, role and caption are those of the button above. It is
    // given 48 pixels of height for the two lines.
    UButton* catalogue = Make("appearance.catalogue.groups", caption, "button", "", std::nullopt, {0, 40, 80, 48});
    Grab(*catalogue);
    Settle();
    EXPECT_FALSE(catalogue->CaptionCut()) << "catalogue captions wrap onto two lines, never cut";
    EXPECT_TRUE(catalogue->toolTip().isEmpty());
}

TEST_F(UButtonTest, HeightFollowsTheCompactWindowAndLargeHitAreas)
{
    struct Row {
        const char* id;
        const char* family;
        int given;
        bool compact;
        bool largeHits;
        int height;
    };
    // Compact lowers a height of 40 to 36 but leaves 32 alone. The two editor ids keep their 40
    // even in a compact window, and large hit areas raise 32 to 40.
    const Row rows[] = {
        {"proof.h32", "button", 32, false, false, 32},
        {"proof.h32c", "button", 32, true, false, 32},
        {"proof.h40c", "button", 40, true, false, 36},
        {"editor.barcode.reset", "button", 40, true, false, 40},
        {"editor.layers.first", "row", 40, true, false, 40},
        {"proof.h32l", "button", 32, false, true, 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Density is kept per window, and the window is the part of the id before the first dot:
        // "editor.barcode.reset" sets it for "editor". It must be set before the button is made,
        // which reads it for its height.
        look.WindowDensity()[std::string(row.id).substr(0, std::string(row.id).find('.'))] = row.compact ? 1 : 0;
        ui.Density.LargeHits = [&row] { return row.largeHits; };
        UButton* button = ui.Button(row.id, "Кнопка", {}, std::nullopt, row.family, "", row.given);
        button->setParent(&host);
        button->show();
        // The given height is kept beside the real one: a button given 40 in a compact window is
        // 36 high and still has a BaseHeight of 40.
        EXPECT_EQ(button->BaseHeight, row.given);
        EXPECT_EQ(button->height(), row.height);
        delete button;
    }
    // The function holds a reference to a row of the finished loop, so it must not be left behind.
    // The densities are cleared with it.
    ui.Density.LargeHits = nullptr;
    look.WindowDensity().clear();
}

TEST_F(UButtonTest, WorkingRadiusFollowsTheHeight)
{
    UButton* button = Make("proof.radius", "Кнопка");
    // The radius is a quarter of the height and stops at 8: 16 gives 4 and 24 gives 6, while 40
    // would give 10 and is held to 8.
    for (const auto& [height, radius] : {std::pair {16, 4.0}, {24, 6.0}, {40, 8.0}, {32, 8.0}}) {
        SCOPED_TRACE(height);
        button->SetHeight(height);
        EXPECT_EQ(button->WorkingRadius(), radius);
    }
}

TEST_F(UButtonTest, WorkingWidensANarrowCaptionButtonAndGivesItsWidthBack)
{
    UButton* fixed = Make("proof.widen", "Сохранить");
    fixed->setFixedWidth(60);
    const int widened = static_cast<int>(fixed->WorkingWidth());
    // The check is worth something only if the working width really exceeds the fixed one, so the
    // test stops here otherwise.
    ASSERT_GT(widened, 60);
    fixed->SetWorking(true);
    EXPECT_EQ(fixed->width(), widened);
    // A fixed width is a minimum and a maximum of 60 together, so both limits have to move for the
    // button to grow, and both must return afterwards.
    EXPECT_EQ(fixed->minimumWidth(), widened);
    // Were the second call to note the width again, it would remember the widened one as the
    // original and the button could not shrink back to 60.
    fixed->SetWorking(true);
    EXPECT_EQ(fixed->width(), widened) << "switching on twice does nothing the second time";
    fixed->SetWorking(false);
    EXPECT_EQ(fixed->width(), 60);
    EXPECT_EQ(fixed->maximumWidth(), 60) << "its explicit width is back";

    // This button has its 60 pixels from its geometry alone. Its limits are Qt's defaults, 0 and
    // QWIDGETSIZE_MAX, and have to be those again at the end.
    UButton* free = Make("proof.widenFree", "Сохранить", "button", "", std::nullopt, {0, 40, 60, 32});
    free->SetWorking(true);
    EXPECT_EQ(free->width(), widened);
    free->SetWorking(false);
    EXPECT_EQ(free->width(), 60);
    EXPECT_EQ(free->minimumWidth(), 0) << "no explicit width is left behind";
    EXPECT_EQ(free->maximumWidth(), QWIDGETSIZE_MAX);

    UButton* icon = Make("proof.widenIcon", "Сохранить", "button", "", "print", {0, 80, 60, 32});
    icon->SetWorking(true);
    EXPECT_EQ(icon->width(), 60) << "the spinner covers an icon button's content instead";
    icon->SetWorking(false);
}

TEST_F(UButtonTest, AnAsyncActionShowsWorkingAfter350msAndRepaintsEvery40msUntilItEnds)
{
    // Holds the action open for as long as the test wants: the coroutine waits on this future
    // until finish is called. It is captured by reference, so it must outlive the action.
    QPromise<void> release;
    release.start();
    UButton* button
        = ui.Async("proof.async", "Сохранить", [&release]() -> QCoro::Task<> { co_await release.future(); });
    button->setParent(&host);
    button->setGeometry(0, 0, 200, 32);
    button->show();
    PaintCounter paints;
    button->installEventFilter(&paints);

    QTest::mouseClick(button, Qt::LeftButton);
    // The clock is the test's own, so the limit can be met exactly: nothing at 349 ms, working at
    // 349 + 1 = 350.
    clock->Pass(349ms);
    Settle();
    EXPECT_FALSE(button->Working());
    clock->Pass(1ms);
    Settle();
    EXPECT_TRUE(button->Working());

    // Paints up to here came from the click and from the start of the indicator and do not count.
    paints.paints = 0;
    for (int tick = 0; tick < 5; ++tick) {
        clock->Pass(40ms);
        // Qt merges waiting repaints of a widget into one, so the events must be handled after
        // each 40 ms. One step of 200 ms could not show five separate paints.
        Settle();
    }
    EXPECT_EQ(paints.paints, 5);

    // Clicks again while the action is still running. The single finish that follows must be
    // enough to end the indicator.
    QTest::mouseClick(button, Qt::LeftButton);
    release.finish();
    ASSERT_TRUE(QTest::qWaitFor([button] { return !button->Working(); }, 2000));
    paints.paints = 0;
    // Enough time for five more ticks, so a timer left running would show up as paints.
    clock->Pass(200ms);
    Settle();
    EXPECT_EQ(paints.paints, 0) << "no repaints once the work has ended";
}

TEST_F(UButtonTest, TheSpinnerHidesUnderAnInactiveWindowAndAnOpenPopupWhileTheTimerRuns)
{
    Theme("Light");
    UButton* button = Make("proof.spinner", "Сохранить", "button", "", std::nullopt, {0, 0, 200, 32});
    // The picture without a spinner is the measure for the rest of the test: being equal to it
    // means that no spinner is drawn. The button is wide enough not to be widened, which would
    // make the pictures differ in size.
    const QImage idle = Grab(*button);
    button->SetWorking(true);
    EXPECT_NE(Grab(*button), idle) << "the spinner is drawn beside the caption";

    QWidget other;
    other.resize(50, 50);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(Grab(*button), idle) << "inactive window";
    other.hide();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    QMenu menu(button);
    menu.addAction("Пункт");
    menu.popup(button->mapToGlobal(QPoint(0, 32)));
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return menu.isVisible(); }));
    EXPECT_EQ(Grab(*button), idle) << "open context menu";
    menu.close();
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return !menu.isVisible(); }));
    // The flag has stayed on throughout. The inactive window and the menu suppress just the
    // drawing, so the spinner is back without another SetWorking.
    EXPECT_TRUE(button->Working());
    EXPECT_NE(Grab(*button), idle);
    button->SetWorking(false);
}

// The leftmost and rightmost columns where the two pictures differ; -1 when they are alike.
std::pair<int, int> SpinnerColumns(const QImage& first, const QImage& second)
{
    int left = -1;
    int right = -1;
    // The first differing column sets left once, and each later one moves right. Differences in
    // columns 10 to 25 give {10, 25}. Both pictures must have the same size, as the loops take
    // theirs from the first.
    for (int x = 0; x < first.width(); ++x) {
        for (int y = 0; y < first.height(); ++y) {
            if (first.pixel(x, y) != second.pixel(x, y)) {
                left = left < 0 ? x : left;
                right = x;
                break;
            }
        }
    }
    return {left, right};
}

TEST_F(UButtonTest, TheSpinnerSitsBesideTheCaptionWhereItLeavesRoomAndElseCoversTheContent)
{
    Theme("Light");
    UButton* centred = Make("proof.besideCaption", "Сохранить", "button", "", std::nullopt, {0, 0, 200, 32});
    centred->CenterCaption = true;
    // Taking the 2 × 26 pixels of spinner room off the working width leaves the caption, which is
    // then centred in 200. A working width of 122 means a caption of 70 that starts at 65.
    const int captionX = static_cast<int>((200 - centred->WorkingWidth() + (2 * 8 + 10) * 2) / 2);
    const QImage idle = Grab(*centred);
    centred->SetWorking(true);
    const auto [centredLeft, centredRight] = SpinnerColumns(idle, Grab(*centred));
    EXPECT_GE(centredLeft, 0);
    EXPECT_LT(centredRight, captionX) << "before the caption, which stays as it was";
    centred->SetWorking(false);

    UButton* left = Make("proof.afterCaption", "Сохранить", "button", "", std::nullopt, {0, 40, 200, 32});
    // The caption starts at PadX here, so its end is that plus the text's width, rounded up to
    // whole pixels. The first changed column must lie beyond it.
    const int captionEnd = static_cast<int>(std::ceil(left->PadX + left->Text().Width()));
    const QImage leftIdle = Grab(*left);
    left->SetWorking(true);
    EXPECT_GT(SpinnerColumns(leftIdle, Grab(*left)).first, captionEnd) << "after the caption, which stays as it was";
    left->SetWorking(false);

    // Icon and caption in 120 pixels leave no room for a spinner beside them. The change must then
    // reach from edge to edge, with 2 pixels of tolerance in columns 0 to 119.
    UButton* narrow = Make("proof.coverCaption", "Печать документа", "button", "", "print", {0, 80, 120, 32});
    const QImage narrowIdle = Grab(*narrow);
    narrow->SetWorking(true);
    const auto [coverLeft, coverRight] = SpinnerColumns(narrowIdle, Grab(*narrow));
    EXPECT_LE(coverLeft, 2) << "the content is covered";
    EXPECT_GE(coverRight, 117);
    narrow->SetWorking(false);
}

TEST_F(UButtonTest, ASwatchPlateAndAFavouriteStarDrawNothingElse)
{
    Theme("Light");
    UButton* swatch = Make("proof.swatch", "Цвет", "button");
    swatch->FieldLook = true;
    // The dropdown and the working state are switched on to prove that the plate leaves out their
    // chevron and spinner.
    swatch->Dropdown = true;
    swatch->Swatch = QBrush(QColor(10, 200, 30));
    swatch->SetWorking(true);
    const QImage plate = Grab(*swatch);
    for (const QPoint at : {QPoint(4, 16), QPoint(80, 16), QPoint(148, 15), QPoint(20, 16)}) {
        SCOPED_TRACE(at.x());
        EXPECT_LE(Distance(plate.pixelColor(at), QColor(10, 200, 30)), 2) << "no caption, chevron or spinner";
    }
    swatch->SetWorking(false);

    UButton* star = Make("proof.favourite", "Избранное", "button", "", "favorite-active", {0, 40, 160, 32});
    const QImage image = Grab(*star);
    EXPECT_LE(Distance(image.pixelColor(4, 16), Backdrop), 2) << "no backing";
    EXPECT_LE(Distance(image.pixelColor(80, 0), Backdrop), 2) << "no border";
    // The area spans x 70 to 89, about the middle of a button 160 wide, where the star stands.
    EXPECT_LE(NearestIn(image, QRect(70, 6, 20, 20), QColor(0xF2, 0xB7, 0x05)), 24) << "the gold star";
}

TEST_F(UButtonTest, TheRestyledLookShowsAtTheNextPaintWithNothingCached)
{
    UButton* button = Make("proof.restyle", "Кнопка");
    Theme("Light");
    const QColor light = Grab(*button).pixelColor(4, 16);
    // Nothing but the theme changes between the two pictures, and no call tells the button of it.
    Theme("Dark");
    const QColor dark = Grab(*button).pixelColor(4, 16);
    EXPECT_NE(light, dark);
    EXPECT_LE(Distance(dark, Over(Resolved(*button, "backing", "normal"))), 2);
}

TEST_F(UButtonTest, ACheckBoxIsACheckBoxToAssistiveTechnologyAndFollowsItsFlags)
{
    UButton* box = Make("proof.accessibleBox", "Показывать сетку", "toggle");
    box->CheckBox = true;
    UButton* plain = Make("proof.accessiblePlain", "Готово", "button");
    // Qt keeps and owns the interface, so the test does not delete it. The same one is used to the
    // end, which shows that it reads the button's flags at each question.
    QAccessibleInterface* peer = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->role(), QAccessible::CheckBox);
    EXPECT_EQ(peer->text(QAccessible::Name), "Показывать сетку");
    EXPECT_FALSE(peer->state().checked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(plain)->role(), QAccessible::Button);

    // Qt raises the state-change notice only while an assistive technology listens, which the
    // offscreen platform never has: the state itself is what is read here.
    box->SetSelected(true);
    EXPECT_TRUE(peer->state().checked);
    // The box is still selected here. Mixed replaces checked in the reported state, so that the
    // two are not announced together.
    box->SetMixed(true);
    EXPECT_TRUE(peer->state().checkStateMixed);
    EXPECT_FALSE(peer->state().checked);
    box->SetMixed(false);
    box->SetSelected(false);
    EXPECT_FALSE(peer->state().checked);

    auto* toggle = dynamic_cast<UButtonAutomationPeer*>(peer);
    ASSERT_NE(toggle, nullptr);
    // The toggle goes through a click, so whatever listens to the button hears of a change made by
    // assistive technology too.
    toggle->DoToggle();
    EXPECT_EQ(clicks, 1) << "toggling clicks the button";
    box->CheckBox = false;
    EXPECT_EQ(peer->role(), QAccessible::Button) << "the peer follows the flag";
}

}

namespace {

// The budget left of a traced context: each answer of TakeLayerTrace uses one.
int BudgetLeft(Tamsel::UiContext& context)
{
    int granted = 0;
    // Counting spends what it counts, so the budget is empty afterwards and a second call would
    // return 0.
    while (context.TakeLayerTrace()) {
        ++granted;
    }
    return granted;
}

TEST_F(UButtonTest, LayerRowsOfATracedContextTraceTheirPressReleaseAndClick)
{
    const std::filesystem::path request = Tamsel::Paths::At(Tamsel::LayerTraceRequest::RelativePath);
    std::filesystem::create_directories(request.parent_path());
    // The request must lie in place before the context is made. The stream is a temporary, so the
    // file is written and closed by the end of this statement.
    std::ofstream(request) << "1128";
    Tamsel::UiContext traced(look);
    ASSERT_TRUE(traced.LayerTraceEnabled());
    const auto place = [this](UButton* button, int top) {
        button->setParent(&host);
        button->setGeometry(0, top, 160, 32);
        // Giving a widget a new parent hides it in Qt, so it has to be shown after that.
        button->show();
        return button;
    };
    // The four buttons pair two id groups with two ways of making a button. The layer row is
    // traced when made by Button and the recent file when made by Async, while the tool and the
    // layer row made by Async leave the budget alone.
    UButton* layer = place(traced.Button("editor.layers.row1", "Текст", {}, std::nullopt, "row"), 0);
    UButton* tool = place(traced.Button("editor.tools.text", "Текст", {}, std::nullopt, "iconToggle"), 40);
    UButton* recent = place(traced.Async("home.recents.first", "Этикетка", []() -> QCoro::Task<> { co_return; }), 80);
    UButton* asyncLayer = place(traced.Async("editor.layers.row2", "Линия", []() -> QCoro::Task<> { co_return; }), 120);

    QTest::mouseClick(tool, Qt::LeftButton);
    QTest::mouseClick(asyncLayer, Qt::LeftButton);
    QTest::mouseClick(layer, Qt::LeftButton);
    QTest::mouseClick(recent, Qt::LeftButton);
    // Press and release in both phases and the click, for the layer row and the recent file only.
    EXPECT_EQ(BudgetLeft(traced), 128 - 2 * 5);

    EXPECT_EQ(Tamsel::LayerPointerTrace::OwnerName(layer), "editor.layers.row1");
    // A null pointer is allowed and has a name of its own, and an object that is no button goes by
    // its class name.
    EXPECT_EQ(Tamsel::LayerPointerTrace::OwnerName(nullptr), "none");
    QObject plain;
    EXPECT_EQ(Tamsel::LayerPointerTrace::OwnerName(&plain), "QObject");
    // The buttons belong to the host, which outlives the local context. They are deleted here so
    // that none is left behind once the context that made them is gone.
    delete layer;
    delete tool;
    delete recent;
    delete asyncLayer;
}

}
