// The small helpers of the dialogs: lists as details, progress counts, the work-area height limits,
// close-only windows and form row scrollers.
#include "DialogTestSupport.h"

#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/windows/frame/WindowTitleZoom.h"

#include <QScreen>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <vector>

namespace {

using Tamsel::Dialogs;

// Checks the dialog helpers that work directly on text, sizes, flags and layouts, without
// following a dialog through to its answer. The text helpers are pure functions and run as plain
// tests; the others use this fixture for its context and, where a limit depends on it, the real
// screen. The sizing tests share one rule: a window may be as tall as the work area less 36
// pixels. Attaching or fitting comes before show(), so the first shown size is already the final
// one.
class DialogUtilitiesTest : public DialogTestSupport::DialogFixture {};

TEST(DialogWithList, ItemsBecomeTheDetailsPart)
{
    EXPECT_EQ(Dialogs::WithList("Не все файлы прочитаны.", {}), "Не все файлы прочитаны.");
    // Trailing spaces and line breaks go before the separator is added. The literal is split after
    // \x1F because a hex escape takes in every hex digit that follows, and the "a" of "a.ov" is
    // one.
    EXPECT_EQ(Dialogs::WithList("Не все файлы прочитаны.  \n", {"a.ov", "b.ov"}), "Не все файлы прочитаны.\x1F" "a.ov\nb.ov");
    EXPECT_EQ(Dialogs::WithList("   ", {"a.ov"}), "\x1F" "a.ov");
    // A round trip: the separator written by WithList is the one Split looks for, and the items
    // come back one per line.
    const Tamsel::MessageParts parts = Dialogs::Split(QString::fromStdString(Dialogs::WithList("Пропущены:", {"1", "2"})));
    EXPECT_EQ(parts.Details, "1\n2");
}

TEST(DialogProgressShare, ACountInTheStatusGivesTheShare)
{
    // A total of zero gives a share of 0.0, avoiding a division by zero, while a text without both
    // numbers gives no share at all.
    const struct {
        QString status;
        std::optional<double> share;
    } cases[] = {
        {"Печать 3/10", 0.3},
        {"Напечатано 3 из 10 этикеток", 0.3},
        {"Готово 10 / 10", 1.0},
        {"Страница 5 из 0", 0.0},
        {"Подготовка…", std::nullopt},
        {"", std::nullopt},
        {"3 из", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.status.toStdString());
        EXPECT_EQ(Dialogs::ProgressShare(row.status), row.share);
    }
}

TEST_F(DialogUtilitiesTest, TheWorkAreaLimitsTheHeight)
{
    // The limit is the work area's height divided by the scaling, less 36: 1040 - 36 = 1004 at
    // 1.0, and 1040 / 2 - 36 = 484 at 2.0. A minimum above the limit is pulled down to it, while
    // 300 and 700 already fit and stay. The 640 appears for "settings" with the cap on; "about"
    // with the same cap keeps 1004.
    const struct {
        std::string id;
        bool cap;
        double scaling;
        int minimum;
        int maximum;
        int minimumAfter;
        int maximumAfter;
    } cases[] = {
        {"settings", true, 1.0, 2000, QWIDGETSIZE_MAX, 640, 640},
        {"settings", false, 1.0, 2000, QWIDGETSIZE_MAX, 1004, 1004},
        {"about", true, 1.0, 2000, QWIDGETSIZE_MAX, 1004, 1004},
        {"about", true, 2.0, 2000, QWIDGETSIZE_MAX, 484, 484},
        {"about", true, 1.0, 300, 700, 300, 700},
        {"about", true, 1.0, 0, QWIDGETSIZE_MAX, 0, 1004},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id + " " + std::to_string(row.scaling) + " " + std::to_string(row.maximum));
        QWidget window;
        // FitWorkArea is given no id, so the row's id can reach it only through this registration.
        context.Window(window, row.id);
        window.setMinimumHeight(row.minimum);
        Dialogs::FitWorkArea(window, QRect(0, 0, 1920, 1040), row.scaling, row.maximum, row.cap);
        EXPECT_EQ(window.minimumHeight(), row.minimumAfter);
        EXPECT_EQ(window.maximumHeight(), row.maximumAfter);
    }
}

TEST_F(DialogUtilitiesTest, OnlyAWindowOfFixedSizeIsHeldToTheWorkArea)
{
    QWidget fixed;
    fixed.setFixedSize(400, 5000);
    QWidget resizable;
    resizable.resize(400, 300);
    for (QWidget* window : {&fixed, &resizable}) {
        Dialogs::AttachWorkArea(*window);
        window->show();
    }
    // availableGeometry is already in device-independent pixels, so no scaling enters here. The
    // fixed height of 5000 has to exceed this limit for the check to mean anything.
    const int limit = fixed.screen()->availableGeometry().height() - 36;
    EXPECT_EQ(fixed.maximumHeight(), limit);
    EXPECT_EQ(resizable.maximumHeight(), QWIDGETSIZE_MAX);
}

TEST_F(DialogUtilitiesTest, AWindowSizedToItsContentKeepsRoomForItsOwnTitleBar)
{
    auto window = Dialogs::Create(context, "sized", "По содержимому", 400, 120);
    // Where the program's own title bar takes the top of the window.
    window->setContentsMargins(0, 37, 0, 0);
    auto* content = new QWidget;
    content->setFixedHeight(200);
    auto* stack = new QVBoxLayout(window.get());
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(content);
    Dialogs::HeightToContent(*window);
    window->show();
    // 200 for the content plus 37 for the top margin; the 120 passed to Create gives way. The
    // layout's own margins are zero so that nothing else adds to the sum.
    EXPECT_EQ(window->height(), 237);
    EXPECT_EQ(content->height(), 200);
}

TEST_F(DialogUtilitiesTest, AWindowSizedToALongContentStaysInsideItsScreen)
{
    // Hundreds of rows in a scroll area whose hint is their whole height.
    auto window = Dialogs::Create(context, "long", "Длинный список", 400, 120);
    auto* content = new QWidget;
    content->setMinimumHeight(20000);
    auto* scroll = new Tamsel::UScroll(context, "long.scroll");
    scroll->SetContent(content);
    auto* stack = new QVBoxLayout(window.get());
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(scroll);
    Dialogs::HeightToContent(*window);
    window->show();
    EXPECT_EQ(window->height(), window->screen()->availableGeometry().height() - 36);
}

TEST_F(DialogUtilitiesTest, CloseOnlyTakesMinimiseAndZoomAway)
{
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window.resize(800, 500);
    // Zoom must apply beforehand, or the last check would pass without CloseOnly having done
    // anything.
    ASSERT_TRUE(Tamsel::WindowTitleZoom::Applies(window));
    Dialogs::CloseOnly(window);
    // The second call must change nothing: the class list below has to hold a single "close-only".
    Dialogs::CloseOnly(window);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Dialogs::WindowClasses(window), QStringList {"close-only"});
    EXPECT_FALSE(Tamsel::WindowTitleZoom::Applies(window)) << "the title bar offers no zoom";
}

TEST_F(DialogUtilitiesTest, FormRowsScrollOnlyDownwards)
{
    Tamsel::UScroll* rows = Dialogs::FormRows(context, "printer", new QWidget);
    EXPECT_EQ(rows->Id(), "printer.rows.scroll");
    EXPECT_EQ(rows->HorizontalPolicy(), Tamsel::ScrollBarPolicy::Disabled);
    EXPECT_EQ(rows->VerticalPolicy(), Tamsel::ScrollBarPolicy::Auto);
    // The scroller was made without a parent, so the test has to delete it.
    delete rows;
}

}
