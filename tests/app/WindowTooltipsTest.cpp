// The program's tooltips driven by real pointer and key events, their delays on the test's clock.
#include "toolkit/controls/TooltipOverlay.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/windows/WindowTooltips.h"

#include "StyleEngineFixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {

using namespace std::chrono_literals;
using Tamsel::TooltipOverlay;
using Tamsel::WindowTooltips;

// The move delivered before the test goes on.
void PointerTo(QWidget& widget, QPoint at)
{
    // The point is in the widget's own coordinates, not those of the window or screen.
    QTest::mouseMove(&widget, at);
    QCoreApplication::processEvents();
}

// Delays are read from the running style, so the tests hold for whatever times that style sets and
// need no fixed figures.
std::chrono::milliseconds TipStyleDelay(QStyle::StyleHint hint)
{
    return std::chrono::milliseconds(QApplication::style()->styleHint(hint));
}

// A test places widgets with Tipped, moves the pointer with Rest or PointerTo, advances the clock
// with Pass and then looks at Open. Nothing waits in real time for a delay; only window activation
// does.
class WindowTooltipsTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        // The base must be set up before its window is used. Activation follows because tooltips
        // open only in the active window, so without it the tests would find none.
        StyleEngineFixture::SetUp();
        Activate(window);
    }

    // ASSERT needs a function returning void, and a failure leaves only this helper: the calling
    // test goes on and may then fail at a later check.
    static void Activate(QWidget& target)
    {
        target.show();
        target.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&target));
    }

    // Without a parent given, the button goes into the fixture's window, and the rectangle is in
    // the parent's coordinates. The parent owns the button.
    QPushButton* Tipped(const QString& tip, const QRect& at, QWidget* parent = nullptr)
    {
        auto* button = new QPushButton(QStringLiteral("Кнопка"), parent ? parent : &window);
        button->setToolTip(tip);
        button->setGeometry(at);
        // Qt keeps a child added to an already visible parent hidden until it is shown, and a
        // hidden button would get no pointer moves.
        button->show();
        return button;
    }

    static void Rest(QWidget& widget) { PointerTo(widget, widget.rect().center()); }

    // Events run after the clock has moved, so work that became due is done before the caller
    // looks.
    void Pass(std::chrono::milliseconds time)
    {
        clock->Pass(time);
        QCoreApplication::processEvents();
    }

    // The window's tooltip while it is open.
    static TooltipOverlay* Open(const QWidget& in)
    {
        // An overlay can exist and be hidden, so finding one is not enough. Null stands for both
        // cases, no overlay and a closed one.
        TooltipOverlay* overlay = TooltipOverlay::Find(in);
        return overlay && overlay->isVisible() ? overlay : nullptr;
    }

    const std::chrono::milliseconds wakeUp = TipStyleDelay(QStyle::SH_ToolTip_WakeUpDelay);
    const std::chrono::milliseconds fallAsleep = TipStyleDelay(QStyle::SH_ToolTip_FallAsleepDelay);
    // No test hands this object a widget, so the tooltips have to be found from the application's
    // events alone.
    WindowTooltips tooltips {dispatcher};
};

TEST_F(WindowTooltipsTest, OpensCentredBelowItsWidgetOnceThePointerStayedOnItForTheWakeUpDelay)
{
    QPushButton* save = Tipped(QStringLiteral("Сохранить этикетку"), QRect(100, 40, 120, 30));
    Rest(*save);
    // One millisecond short of the delay nothing may show, and the single millisecond after it
    // must open the tooltip. Together they pin the delay exactly.
    Pass(wakeUp - 1ms);
    EXPECT_EQ(Open(window), nullptr);

    Pass(1ms);
    TooltipOverlay* tip = Open(window);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Text(), QStringLiteral("Сохранить этикетку"));
    // The button's top and height plus a gap of 4, so the tooltip starts at 74.
    EXPECT_EQ(tip->y(), 40 + 30 + 4);
    // Centres are whole pixels, so an even and an odd width can differ by one.
    EXPECT_LE(std::abs(tip->geometry().center().x() - save->geometry().center().x()), 1);
    // It never takes the pointer from what lies under it.
    EXPECT_EQ(window.childAt(tip->geometry().center()), nullptr);

    // A move inside the same button must neither close the tooltip nor start another, even after a
    // second full delay.
    PointerTo(*save, QPoint(5, 5));
    Pass(wakeUp);
    EXPECT_EQ(Open(window), tip);
}

TEST_F(WindowTooltipsTest, ShowsTheTooltipOfTheNearestWidgetUnderThePointerThatHasOne)
{
    auto* panel = new QWidget(&window);
    panel->setToolTip(QStringLiteral("Панель"));
    panel->setGeometry(0, 0, 300, 200);
    auto* plain = new QWidget(panel);
    plain->setGeometry(10, 10, 100, 100);
    // A tracking widget that leaves the move to its parent: the parent's copy must not take over.
    Tipped(QStringLiteral("Кнопка"), QRect(150, 10, 100, 30), panel)->setMouseTracking(true);
    panel->show();
    plain->show();
    struct Case {
        QPoint at;
        QString tip;
    };
    const Case cases[] = {
        {QPoint(50, 50), QStringLiteral("Панель")},
        {QPoint(200, 25), QStringLiteral("Кнопка")},
        {QPoint(200, 150), QStringLiteral("Панель")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.tip.toStdString());
        // This spot lies outside the panel, so each row starts by leaving the last widget and
        // entering the next one anew.
        PointerTo(window, QPoint(390, 290));
        PointerTo(window, row.at);
        // Long enough in either state: the last tooltip's fall-asleep time runs out and a full
        // wake-up delay still follows.
        Pass(fallAsleep + wakeUp);
        ASSERT_NE(Open(window), nullptr);
        EXPECT_EQ(Open(window)->Text(), row.tip);
    }
}

TEST_F(WindowTooltipsTest, TakesOverQtsOwnTooltipRequest)
{
    QPushButton* save = Tipped(QStringLiteral("Сохранить"), QRect(10, 10, 80, 30));
    // Qt normally sends this event from its own timer, and a widget answers it by opening a
    // QToolTip. Sent by hand here, it must be taken before that, or two tooltips would show for
    // one button.
    QHelpEvent request(QEvent::ToolTip, QPoint(5, 5), save->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(save, &request);
    EXPECT_FALSE(QToolTip::isVisible());
}

TEST_F(WindowTooltipsTest, ShowsTheWholeTextOfACutTextAndClosesOnceItFits)
{
    auto* name = new Tamsel::TruncatingText(QStringLiteral("Этикетка для коробок с чаем"), &window);
    name->setGeometry(20, 20, 60, name->sizeHint().height());
    name->show();
    // Guards the premise: at a width of 60 the text has to be cut, or the rest would prove
    // nothing. No tooltip is set on the widget, so the text shown is its own.
    ASSERT_TRUE(name->Cut());
    Rest(*name);
    Pass(wakeUp);
    ASSERT_NE(Open(window), nullptr);
    EXPECT_EQ(Open(window)->Text(), QStringLiteral("Этикетка для коробок с чаем"));

    // Neither the clock nor the pointer moves after this, so the resize itself has to close the
    // tooltip.
    name->resize(name->sizeHint().width() + 10, name->height());
    EXPECT_EQ(Open(window), nullptr);
}

TEST_F(WindowTooltipsTest, FollowsANewTextOfItsWidgetWhileOpen)
{
    QPushButton* save = Tipped(QStringLiteral("Сохранить"), QRect(10, 10, 80, 30));
    Rest(*save);
    Pass(wakeUp);
    // The open tooltip must take the new text at once, without a new delay or pointer move.
    save->setToolTip(QStringLiteral("Сохранить как шаблон"));
    ASSERT_NE(Open(window), nullptr);
    EXPECT_EQ(Open(window)->Text(), QStringLiteral("Сохранить как шаблон"));
}

TEST_F(WindowTooltipsTest, ClosesOnLeavePressWheelOrKeyAndStaysClosedUntilThePointerMovesOn)
{
    struct Case {
        const char* name;
        // The pointer is no longer on the button afterwards.
        bool away;
        std::function<void(QWidget& window, QWidget& button)> act;
    };
    const Case cases[] = {
        {"leave", true, [](QWidget& w, QWidget&) { PointerTo(w, QPoint(390, 290)); }},
        {"press", false, [](QWidget&, QWidget& b) { QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(4, 4)); }},
        {"wheel", false,
            [](QWidget&, QWidget& b) {
                QWheelEvent wheel(QPointF(4, 4), b.mapToGlobal(QPointF(4, 4)), {}, QPoint(0, 120), Qt::NoButton, {},
                    Qt::NoScrollPhase, false);
                QApplication::sendEvent(&b, &wheel);
            }},
        {"key", false, [](QWidget& w, QWidget&) { QTest::keyClick(&w, Qt::Key_A); }},
    };
    QPushButton* save = Tipped(QStringLiteral("Сохранить"), QRect(10, 10, 80, 30));
    QPushButton* other = Tipped(QStringLiteral("Открыть"), QRect(200, 10, 80, 30));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Some rows leave the pointer on the first button with its tooltip barred. Resting on the
        // other one ends that, so the next rest counts as a new entry.
        Rest(*other);
        Pass(fallAsleep + wakeUp);
        Rest(*save);
        Pass(fallAsleep + wakeUp);
        ASSERT_NE(Open(window), nullptr);
        // Shortcuts begin with a modifier, so pressing Control alone must leave the tooltip open;
        // the letter in the "key" row closes it.
        QTest::keyClick(&window, Qt::Key_Control);
        EXPECT_NE(Open(window), nullptr) << "a modifier alone";
        row.act(window, *save);
        EXPECT_EQ(Open(window), nullptr);
        // After a press, wheel or key the pointer is still on the button, and moving within it for
        // a full delay must not reopen the tooltip. The "leave" row is left out because coming
        // back would rightly open it.
        if (!row.away) {
            PointerTo(*save, QPoint(6, 6));
            Pass(wakeUp);
            EXPECT_EQ(Open(window), nullptr);
        }
    }
}

TEST_F(WindowTooltipsTest, NextTooltipOpensAtOnceOnlyWhileTheLastHasJustClosed)
{
    QPushButton* save = Tipped(QStringLiteral("Сохранить"), QRect(10, 10, 80, 30));
    QPushButton* open = Tipped(QStringLiteral("Открыть"), QRect(200, 10, 80, 30));
    Rest(*save);
    Pass(wakeUp);
    // The first tooltip closes with this move, and the next still needs a short wait: nothing at
    // once, open after 20 ms instead of the full wake-up delay.
    Rest(*open);
    EXPECT_EQ(Open(window), nullptr);
    Pass(20ms);
    ASSERT_NE(Open(window), nullptr);
    EXPECT_EQ(Open(window)->Text(), QStringLiteral("Открыть"));

    PointerTo(window, QPoint(390, 290));
    // Once the fall-asleep time has passed, the short wait no longer applies. 20 ms is then too
    // little, and the remaining wakeUp - 20 ms completes the full delay.
    Pass(fallAsleep);
    Rest(*save);
    Pass(20ms);
    EXPECT_EQ(Open(window), nullptr);
    Pass(wakeUp - 20ms);
    EXPECT_NE(Open(window), nullptr);
}

TEST_F(WindowTooltipsTest, OpensOnlyInTheActiveWindowAndAnAttachedOneClosesItsTooltipOnDeactivation)
{
    QPushButton* save = Tipped(QStringLiteral("Сохранить"), QRect(10, 10, 80, 30));
    QWidget other;
    other.setGeometry(500, 0, 300, 200);
    QPushButton* elsewhere = Tipped(QStringLiteral("Другое окно"), QRect(10, 10, 80, 30), &other);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    Activate(window);

    // Switched off at once, although the window is active already.
    WindowTooltips::Attach(window);
    Rest(*save);
    Pass(wakeUp);
    EXPECT_EQ(Open(window), nullptr);

    Rest(*elsewhere);
    Pass(wakeUp);
    EXPECT_EQ(Open(other), nullptr) << "the window without the focus";

    // Going to the other window and back gives the attached window a real activation, which is
    // what switches its tooltips on.
    Activate(other);
    Activate(window);
    Rest(*save);
    Pass(wakeUp);
    ASSERT_NE(Open(window), nullptr);

    Activate(other);
    EXPECT_EQ(Open(window), nullptr);
    // The pointer leaves and enters the button again, so the missing tooltip is due to the
    // inactive window and not to a pointer that never moved on.
    Rest(*elsewhere);
    Rest(*save);
    Pass(wakeUp);
    EXPECT_EQ(Open(window), nullptr) << "the window that lost the focus";
}

TEST_F(WindowTooltipsTest, StaysInsideTheWindowAndGoesAboveWhereThereIsNoRoomBelow)
{
    struct Case {
        const char* name;
        QRect button;
        std::function<void(const QRect& tip)> expect;
    };
    // The window is 400 wide, so its last column is 399. At the bottom the button starts at 270,
    // and a gap of 4 above it makes 265 the tooltip's last row, since QRect's bottom is the last
    // row inside.
    const Case cases[] = {
        {"right edge", QRect(370, 10, 30, 30), [](const QRect& tip) { EXPECT_EQ(tip.right(), 399); }},
        {"left edge", QRect(0, 10, 30, 30), [](const QRect& tip) { EXPECT_EQ(tip.left(), 0); }},
        {"bottom", QRect(100, 270, 80, 30), [](const QRect& tip) { EXPECT_EQ(tip.bottom(), 270 - 4 - 1); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The long text makes the tooltip wider than the 30 pixel buttons, so centred on them it
        // would pass the window's edge.
        QPushButton* button = Tipped(QStringLiteral("Подсказка с довольно длинным текстом"), row.button);
        Rest(*button);
        Pass(fallAsleep + wakeUp);
        ASSERT_NE(Open(window), nullptr);
        row.expect(Open(window)->geometry());
        // Deleting the widget must close its tooltip at once. It also clears the window for the
        // next row's button.
        delete button;
        EXPECT_EQ(Open(window), nullptr) << "a deleted widget's tooltip";
    }
}

}
