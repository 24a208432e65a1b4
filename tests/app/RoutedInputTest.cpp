// Routed input through window > panel > button: preview handlers from the window down, Qt's delivery
// with bubbling handlers from the target up, handled events heard only by the handlers that ask for
// them, handlers gone with their widgets or tokens, and failing handlers fenced.
#include "toolkit/input/RoutedInput.h"

#include "NestedWidgets.h"
#include "WheelSupport.h"
#include "support/FaultCapture.h"

#include "appcore/host/faults/AppFaults.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace RoutedInputTesting {

using Tamsel::HandledEvents;
using Tamsel::RoutedEvent;
using Tamsel::RoutedInput;
using Tamsel::RoutedKind;
using Tamsel::RoutedPhase;

using Log = std::vector<std::string>;

// Logs "qt:<widget>" when Qt hands a routed event of the kind to a watched widget, right before the
// widget's own handling.
class DeliveryLog : public QObject {
public:
    DeliveryLog(Log& log, RoutedKind kind)
        : log_(log)
        , kind_(kind)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only events of the chosen kind are logged, so paints, focus changes and the rest of Qt's
        // traffic cannot disturb the exact comparisons in the tests.
        if (Tamsel::RoutedKindOf(*event) == kind_) {
            log_.push_back("qt:" + watched->objectName().toStdString());
        }
        // False passes the event on to the widget. True would end it here, and the filter would
        // change the very delivery it watches.
        return false;
    }

private:
    Log& log_;
    RoutedKind kind_;
};

// Routed handlers and the Qt delivery filter write to one shared log, so the order of its entries
// shows how the two interleave. A test registers handlers with Listen, calls WatchDelivery, sends
// input and compares the whole log.
class RoutedInputTest : public NestedWidgets::NestedWidgetsFixture {
protected:
    // Logs "<phase>:<widget>", with " handled" when the event is handled at the call, then runs the
    // reaction.
    RoutedInput::Token Listen(QWidget& widget, RoutedKind kind, RoutedPhase phase,
        HandledEvents handled = HandledEvents::Skipped, std::function<void(RoutedEvent&)> reaction = {})
    {
        // The name is built at registration and captured by value, so a call on a route that has
        // lost a widget needs no widget to write its entry.
        const std::string name =
            (phase == RoutedPhase::Preview ? "preview:" : "bubble:") + widget.objectName().toStdString();
        return RoutedInput::Add(
            context, widget, kind, phase,
            [this, name, phase, reaction](QEvent&, RoutedEvent& routed) {
                // Handled is read before the reaction runs. A handler that marks the event is
                // therefore logged without the suffix, and " handled" first shows on a later
                // handler.
                log.push_back(name + (routed.Handled ? " handled" : ""));
                // The target is recorded at each call because it can change along one route: it
                // becomes null once the target widget is destroyed.
                targets.push_back(routed.Target);
                EXPECT_EQ(routed.Phase, phase);
                if (reaction) {
                    reaction(routed);
                }
            },
            handled);
    }

    void WatchDelivery(RoutedKind kind)
    {
        // Replacing the filter destroys the previous one, and Qt drops a destroyed filter from the
        // widgets it watched. Repeated calls in one test therefore still give one "qt:" entry for
        // each delivery.
        deliveryLog = std::make_unique<DeliveryLog>(log, kind);
        for (QWidget* widget : {static_cast<QWidget*>(button), panel, &window}) {
            widget->installEventFilter(deliveryLog.get());
        }
    }

    // Declared before deliveryLog, which holds a reference to it: members are destroyed in reverse
    // order, so the filter goes first.
    Log log;
    std::vector<QWidget*> targets;
    std::unique_ptr<DeliveryLog> deliveryLog;
};

const auto MarkHandled = [](RoutedEvent& routed) { routed.Handled = true; };

// One row of the delivery table: send gets the button as its target, and expected is the complete
// log in order, not a subset.
struct Delivery {
    const char* name;
    RoutedKind kind;
    std::function<void(QWidget&)> send;
    Log expected;
};

// Qt hands an ignored pointer or key event on to the parents; committed text only to its target.
const Log Propagated {"preview:window", "preview:panel", "preview:button", "qt:button", "bubble:button", "qt:panel",
    "bubble:panel", "qt:window", "bubble:window"};

QPoint CentreInWindow(const QWidget& widget)
{
    // Input sent to the native window carries window coordinates, and Qt finds the widget under
    // that point, so the button's centre has to be mapped up to its window.
    return widget.mapTo(widget.window(), widget.rect().center());
}

void SendCommittedText(QWidget& target)
{
    // The event goes straight to the target and Qt does not offer it to the parents, which is why
    // the expected log has "qt:button" but no "qt:panel" or "qt:window", while the bubbling
    // handlers are still heard on all three.
    QInputMethodEvent text;
    text.setCommitString("я");
    QApplication::sendEvent(&target, &text);
}

// Every event here is one the button ignores, so it travels the whole way.
TEST_F(RoutedInputTest, PreviewRunsFromTheWindowDownAndBubblingFromTheTargetUpAfterEachWidgetsOwnHandling)
{
    // The mouse rows use the right button because a push button accepts a left press, which would
    // end Qt's propagation at the button. The double click is expected as PointerPressed, with the
    // same log as a single press.
    const std::vector<Delivery> deliveries {
        {"right press", RoutedKind::PointerPressed, [](QWidget& w) { QTest::mousePress(&w, Qt::RightButton); },
            Propagated},
        {"right double click", RoutedKind::PointerPressed, [](QWidget& w) { QTest::mouseDClick(&w, Qt::RightButton); },
            Propagated},
        {"right release", RoutedKind::PointerReleased, [](QWidget& w) { QTest::mouseRelease(&w, Qt::RightButton); },
            Propagated},
        {"right press from the platform", RoutedKind::PointerPressed,
            [](QWidget& w) { QTest::mousePress(w.window()->windowHandle(), Qt::RightButton, {}, CentreInWindow(w)); },
            Propagated},
        {"right release from the platform", RoutedKind::PointerReleased,
            [](QWidget& w) { QTest::mouseRelease(w.window()->windowHandle(), Qt::RightButton, {}, CentreInWindow(w)); },
            Propagated},
        {"key press", RoutedKind::KeyDown, [](QWidget& w) { QTest::keyPress(&w, Qt::Key_A); }, Propagated},
        {"key release", RoutedKind::KeyUp, [](QWidget& w) { QTest::keyRelease(&w, Qt::Key_A); }, Propagated},
        {"wheel", RoutedKind::Wheel, [](QWidget& w) { WheelSupport::SendWheel(w); }, Propagated},
        {"committed text", RoutedKind::TextInput, SendCommittedText,
            {"preview:window", "preview:panel", "preview:button", "qt:button", "bubble:button", "bubble:panel",
                "bubble:window"}},
    };
    for (const Delivery& delivery : deliveries) {
        SCOPED_TRACE(delivery.name);
        log.clear();
        targets.clear();
        std::vector<RoutedInput::Token> tokens;
        // Handlers are added from the button outwards, the reverse of the preview order, so a log
        // starting with "preview:window" cannot come merely from the order of registration.
        for (QWidget* widget : {static_cast<QWidget*>(button), panel, &window}) {
            tokens.push_back(Listen(*widget, delivery.kind, RoutedPhase::Preview));
            tokens.push_back(Listen(*widget, delivery.kind, RoutedPhase::Bubble));
        }
        WatchDelivery(delivery.kind);
        delivery.send(*button);
        EXPECT_EQ(log, delivery.expected);
        // The expected list takes the length of the recorded one, so this checks that every
        // handler saw the button as target, also while Qt was delivering to the panel or the
        // window. The full propagated log gives six targets, as its three "qt:" entries record
        // none.
        EXPECT_EQ(targets, std::vector<QWidget*>(targets.size(), button));
        // Several rows share a kind, so handlers left over from one row would be logged a second
        // time in the next.
        for (const RoutedInput::Token token : tokens) {
            RoutedInput::Remove(token);
        }
    }
}

TEST_F(RoutedInputTest, APreviewHandlerThatHandlesStopsTheEventBeforeTheTarget)
{
    Listen(window, RoutedKind::PointerPressed, RoutedPhase::Preview);
    Listen(*panel, RoutedKind::PointerPressed, RoutedPhase::Preview, HandledEvents::Skipped, MarkHandled);
    Listen(*button, RoutedKind::PointerPressed, RoutedPhase::Preview);
    Listen(*button, RoutedKind::PointerPressed, RoutedPhase::Preview, HandledEvents::Heard);
    Listen(*button, RoutedKind::PointerPressed, RoutedPhase::Bubble);
    Listen(window, RoutedKind::PointerPressed, RoutedPhase::Bubble);
    Listen(window, RoutedKind::PointerPressed, RoutedPhase::Bubble, HandledEvents::Heard);
    WatchDelivery(RoutedKind::PointerPressed);
    QTest::mousePress(button, Qt::LeftButton);
    // The panel marks the event, so of the later handlers only the two registered with Heard
    // appear. There is no "qt:" entry at all: the press never reached the button, which is why it
    // is not down either.
    EXPECT_EQ(log, (Log {"preview:window", "preview:panel", "preview:button handled", "bubble:window handled"}));
    EXPECT_FALSE(button->isDown());
    QTest::mouseRelease(button, Qt::LeftButton);
}

TEST_F(RoutedInputTest, APressTheButtonAcceptedIsHeardAboveOnlyByHandlersOfHandledEvents)
{
    Listen(*button, RoutedKind::PointerPressed, RoutedPhase::Bubble);
    Listen(*button, RoutedKind::PointerPressed, RoutedPhase::Bubble, HandledEvents::Heard);
    Listen(window, RoutedKind::PointerPressed, RoutedPhase::Bubble);
    Listen(window, RoutedKind::PointerPressed, RoutedPhase::Bubble, HandledEvents::Heard);
    WatchDelivery(RoutedKind::PointerPressed);
    bool clicked = false;
    QObject::connect(button, &QPushButton::clicked, [&clicked] { clicked = true; });
    QTest::mouseClick(button, Qt::LeftButton);
    // The button accepts the left press, so the event already counts as handled when bubbling
    // starts, and both Skipped handlers stay silent. Qt stops at the button, hence no "qt:panel",
    // yet the window's Heard handler is still called. The release within the click is another kind
    // and is not logged.
    EXPECT_EQ(log, (Log {"qt:button", "bubble:button handled", "bubble:window handled"}));
    EXPECT_TRUE(clicked) << "the button's own handling is untouched";
}

TEST_F(RoutedInputTest, ABubblingHandlerThatHandlesEndsQtsDeliveryThere)
{
    Listen(*button, RoutedKind::KeyDown, RoutedPhase::Bubble);
    Listen(*panel, RoutedKind::KeyDown, RoutedPhase::Bubble, HandledEvents::Skipped, MarkHandled);
    // Registered on the same widget after the handler that marks the event, so its absence from
    // the log shows that the flag already counts between two handlers of one widget.
    Listen(*panel, RoutedKind::KeyDown, RoutedPhase::Bubble);
    Listen(window, RoutedKind::KeyDown, RoutedPhase::Bubble);
    Listen(window, RoutedKind::KeyDown, RoutedPhase::Bubble, HandledEvents::Heard);
    WatchDelivery(RoutedKind::KeyDown);
    QTest::keyPress(button, Qt::Key_A);
    // After the panel's first handler Qt does not go on to the window, so "qt:window" is missing.
    // Only the window's Heard handler follows, and it sees the event as handled.
    EXPECT_EQ(log, (Log {"qt:button", "bubble:button", "qt:panel", "bubble:panel", "bubble:window handled"}));
}

TEST_F(RoutedInputTest, HandlersGoWithTheirWidgetOrTokenAndARemovedOneIsNotCalledByARunningRoute)
{
    // Both handlers capture this pointer, so the weak pointer expires exactly when the last stored
    // handler has been destroyed.
    auto held = std::make_shared<int>();
    const std::weak_ptr<int> watch = held;
    RoutedInput::Add(context, *button, RoutedKind::KeyDown, RoutedPhase::Bubble, [held](QEvent&, RoutedEvent&) {});
    const RoutedInput::Token windowToken =
        RoutedInput::Add(context, window, RoutedKind::KeyDown, RoutedPhase::Bubble, [held](QEvent&, RoutedEvent&) {});
    // The test gives up its own reference, leaving the handlers as the only owners.
    held.reset();
    // The button lies inside the panel and is destroyed with it, which must release the button's
    // handler. The window's handler still holds the value.
    delete panel;
    EXPECT_FALSE(watch.expired()) << "the window's handler is still registered";
    RoutedInput::Remove(windowToken);
    EXPECT_TRUE(watch.expired()) << "no handler is kept past its widget or its token";
    // A token that has already been used is removed again to show that this does no harm.
    RoutedInput::Remove(windowToken);

    // Declared ahead of both handlers because the preview handler captures it by reference, while
    // the token it has to remove is known only after the second registration.
    RoutedInput::Token removed = 0;
    Listen(window, RoutedKind::KeyDown, RoutedPhase::Preview, HandledEvents::Skipped,
        [&removed](RoutedEvent&) { RoutedInput::Remove(removed); });
    removed = Listen(window, RoutedKind::KeyDown, RoutedPhase::Bubble);
    QTest::keyPress(&window, Qt::Key_A);
    // The bubbling handler was registered when the key press began, but the preview handler
    // removed it during the same route, so it must not be called.
    EXPECT_EQ(log, (Log {"preview:window"}));
}

// The route goes on over the widgets still there; Qt's own loop must not reach the destroyed target.
TEST_F(RoutedInputTest, ATargetDestroyedByAPreviewHandlerEndsItsDelivery)
{
    Listen(window, RoutedKind::KeyDown, RoutedPhase::Preview, HandledEvents::Skipped,
        [this](RoutedEvent&) { delete button; });
    Listen(window, RoutedKind::KeyDown, RoutedPhase::Bubble);
    WatchDelivery(RoutedKind::KeyDown);
    QTest::keyPress(button, Qt::Key_A);
    // Neither "qt:button" nor "qt:window" appears, so Qt's delivery ended with the button, while
    // the window's bubbling handler still ran.
    EXPECT_EQ(log, (Log {"preview:window", "bubble:window"}));
    ASSERT_EQ(targets.size(), 2U);
    // The first entry was recorded before the button was deleted and now points to a destroyed
    // widget, so it may only be compared with null and not followed.
    EXPECT_NE(targets[0], nullptr);
    EXPECT_EQ(targets[1], nullptr);
}

class RoutedInputFaultTest : public RoutedInputTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the fault handling is installed. The capture scope is
        // a member, so it is already in place when either of them runs.
        RoutedInputTest::SetUp();
        Tamsel::AppFaults::Install(std::vector<std::string> {"ziver-quorin"});
    }

    TestSupport::FaultCaptureScope scope;
};

TEST_F(RoutedInputFaultTest, AFailingHandlerIsFencedAndTheRouteAndTheLoopGoOn)
{
    RoutedInput::Add(context, *button, RoutedKind::KeyDown, RoutedPhase::Bubble,
        [](QEvent&, RoutedEvent&) { throw std::logic_error("handler broken"); });
    Listen(window, RoutedKind::KeyDown, RoutedPhase::Bubble);
    QTest::keyClick(button, Qt::Key_A);
    QTest::keyClick(button, Qt::Key_B);
    // Each click sends one KeyDown, and its release is another kind. Two clicks thus give two
    // throws, two faults and two window entries, which shows that the failing handler stays
    // registered and does not cut off the route.
    EXPECT_EQ(log, (Log {"bubble:window", "bubble:window"}));
    EXPECT_EQ(Tamsel::AppFaults::FaultCount(), 2);
    ASSERT_TRUE(Tamsel::AppFaults::Last());
    EXPECT_NE(Tamsel::AppFaults::Last()->find("std::logic_error"), std::string::npos);
}

}
