// The UI thread's fault net: failures escaping a queued slot, a functor or an event handler reach the
// fault hook and the loop goes on; without the hooks they leave the delivery as Qt would have them.
// And the windows' exception fence: expected failures shown, the rest handed to the hook.
#include "host/TamselApp.h"
#include "toolkit/context/ExceptionFence.h"

#include "DialogTestSupport.h"
#include "support/FaultCapture.h"

#include "appcore/host/faults/AppFaults.h"
#include "core/services/TamselError.h"

#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace TamselAppFaultsTesting {

// Types of the test's own, so that finding their names in a fault record shows that the record
// came from the throw made here.
struct SlotGone : std::runtime_error {
    SlotGone() : std::runtime_error("slot gone") {}
};
struct HandlerGone : std::runtime_error {
    HandlerGone() : std::runtime_error("handler gone") {}
};

// Qt hands out a free number from the range for user events, so the type cannot clash with one of
// Qt's own.
const QEvent::Type FailingEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Fails in its handler of one event type and of key presses.
class FailingWidget : public QWidget {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == FailingEvent) {
            throw HandlerGone();
        }
        return QWidget::event(event);
    }

protected:
    void keyPressEvent(QKeyEvent*) override { throw HandlerGone(); }
};

// The kind named in a fault record, "" for none.
std::string KindOf(const std::optional<std::string>& record)
{
    if (!record) {
        return "";
    }
    // The kind stands between the second space and the end of the first line. In "2026 UI K\nrest"
    // the spaces are at 4 and 7, so it starts at 8, ends at 9 and reads "K". With no line end the
    // rest of the record is taken.
    const std::size_t start = record->find(' ', record->find(' ') + 1) + 1;
    return record->substr(start, record->find('\n') - start);
}

// Runs the loop until a functor queued behind everything posted so far has run.
bool LoopGoesOn(QObject& receiver)
{
    bool ran = false;
    // Qt delivers events of equal priority in the order they were posted, so once this functor has
    // run, the failing ones before it have been delivered too.
    QMetaObject::invokeMethod(&receiver, [&ran] { ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&ran] { return ran; }, 2000);
}

class TamselAppFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        Tamsel::AppFaults::Install(std::vector<std::string> {"ziver-quorin"});
        // The call is noted before the work is done, so a save that throws still leaves its mark.
        // The member is read at the time of the fault, which lets a test put in another save after
        // SetUp.
        Tamsel::AppFaults::SetSaveWork([this] {
            calls.push_back("save");
            return save();
        });
        Tamsel::AppFaults::SetAfterFault([this] { calls.push_back("after"); });
    }

    // Declared first, so it is set up before the other members and torn down after them.
    TestSupport::FaultCaptureScope scope;
    std::vector<std::string> calls;
    std::function<bool()> save = [] { return true; };
    FailingWidget widget;
};

using Tamsel::AppFaults;

TEST_F(TamselAppFaults, AFailingQueuedSlotOrFunctorReachesTheHookAndTheLoopGoesOn)
{
    QObject sender;
    // The queued connection makes the functor run from the event loop. With a direct one the
    // exception would come out of the setObjectName call below.
    QObject::connect(&sender, &QObject::objectNameChanged, &widget, [] { throw SlotGone(); }, Qt::QueuedConnection);
    sender.setObjectName("changed");
    ASSERT_TRUE(LoopGoesOn(widget));
    EXPECT_EQ(AppFaults::FaultCount(), 1);
    EXPECT_EQ(KindOf(AppFaults::Last()), "TamselAppFaultsTesting::SlotGone");
    // The order is part of the check: the work is saved first, and the step after the fault
    // follows.
    EXPECT_EQ(calls, (std::vector<std::string> {"save", "after"}));
    EXPECT_TRUE(AppFaults::WorkSaved());

    // The same without a signal. The count goes up by one and the last record is replaced.
    QMetaObject::invokeMethod(&widget, [] { throw std::out_of_range("row"); }, Qt::QueuedConnection);
    ASSERT_TRUE(LoopGoesOn(widget));
    EXPECT_EQ(AppFaults::FaultCount(), 2);
    EXPECT_EQ(KindOf(AppFaults::Last()), "std::out_of_range");
}

TEST_F(TamselAppFaults, AFailingEventHandlerReachesTheHookAndTheLoopGoesOn)
{
    // The event queue takes ownership of a posted event and deletes it, so it has to be on the
    // heap.
    QCoreApplication::postEvent(&widget, new QEvent(FailingEvent));
    ASSERT_TRUE(LoopGoesOn(widget));
    widget.show();
    // A key press is delivered within this call, so the fault is already counted when it returns
    // and no further loop is needed.
    QTest::keyClick(&widget, Qt::Key_A);
    EXPECT_EQ(AppFaults::FaultCount(), 2);
    EXPECT_EQ(KindOf(AppFaults::Last()), "TamselAppFaultsTesting::HandlerGone");
    EXPECT_EQ(calls, (std::vector<std::string> {"save", "after", "save", "after"}));
}

TEST_F(TamselAppFaults, ASaveFailingOnDataIsASecondFaultAndTheWorkCountsAsNotSaved)
{
    // The return type is spelled out because the body only throws: it would be deduced as void and
    // would not fit the member's type.
    save = []() -> bool { throw Tamsel::InvalidDataError("Снимок восстановления не записан."); };
    QCoreApplication::postEvent(&widget, new QEvent(FailingEvent));
    ASSERT_TRUE(LoopGoesOn(widget));
    // The step after the fault still runs although the save has thrown.
    EXPECT_EQ(calls, (std::vector<std::string> {"save", "after"}));
    EXPECT_FALSE(AppFaults::WorkSaved());
    // The save's failure is recorded after the handler's and so is the last one. The log keeps
    // both, in that order, as their positions below show.
    EXPECT_EQ(KindOf(AppFaults::Last()), "Tamsel::InvalidDataError");
    const std::string log = TestSupport::FaultCaptureScope::Log();
    EXPECT_LT(log.find("TamselAppFaultsTesting::HandlerGone\n"), log.find("Tamsel::InvalidDataError\n"));
}

// A plain test without the fixture, so neither a save nor an after-fault step is set.
TEST(TamselAppWithoutHooks, AFailingHandlerLeavesTheDeliveryAsQtWouldHaveIt)
{
    const TestSupport::FaultCaptureScope scope;
    AppFaults::Install(std::vector<std::string> {"ziver-quorin", "--print"});
    FailingWidget widget;
    QEvent failing(FailingEvent);
    // The event is sent and not posted, so it can live on the stack, and the handler's exception
    // reaches the caller straight away. No fault is counted or remembered.
    EXPECT_THROW(QCoreApplication::sendEvent(&widget, &failing), HandlerGone);
    EXPECT_EQ(AppFaults::FaultCount(), 0);
    EXPECT_FALSE(AppFaults::Last());
}

class ExceptionFenceTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        AppFaults::Install(std::vector<std::string> {"ziver-quorin"});
    }

    TestSupport::FaultCaptureScope scope;
};

TEST_F(ExceptionFenceTest, AnExpectedFailureIsRememberedAndShownWithItsUserText)
{
    // Run returns with the message already open, so the box can be looked up without waiting.
    Tamsel::ExceptionFence::Run(context, &editor, [] { throw Tamsel::InvalidDataError("Файл этикетки повреждён."); });
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    // Finished user text has no details, so the failure box is a plain message.
    EXPECT_EQ(box->windowTitle(), "Сообщение");
    EXPECT_EQ(Text(*box, "message.text"), "Файл этикетки повреждён.");
    // Remembering and counting are separate: the failure is the last record, yet the count of
    // faults stays at zero.
    EXPECT_EQ(KindOf(AppFaults::Last()), "Tamsel::InvalidDataError");
    EXPECT_EQ(AppFaults::FaultCount(), 0) << "an expected failure is no fault of the UI thread";
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Open("message") == nullptr; }, 2000));
}

TEST_F(ExceptionFenceTest, AnyOtherFailureGoesToTheUiThreadHookWithoutAMessage)
{
    Tamsel::ExceptionFence::Run(context, &editor, [] { throw std::logic_error("state broken"); });
    // No box opens, and the fault is counted by the time Run returns.
    EXPECT_EQ(Open("message"), nullptr);
    EXPECT_EQ(AppFaults::FaultCount(), 1);
    EXPECT_EQ(KindOf(AppFaults::Last()), "std::logic_error");
}

// A coroutine's failure would stay in its task: the guard raises it where the net takes it.
TEST_F(ExceptionFenceTest, AGuardedCoroutineHandsItsFailureOnAfterItsAwait)
{
    const auto failing = []() -> QCoro::Task<> {
        QTimer timer;
        timer.start(1);
        // Suspends the coroutine until the timer fires, so the exception is thrown after Guard has
        // returned and only the event loop can bring it out.
        co_await timer;
        throw std::logic_error("after the wait");
    };
    auto guarded = Tamsel::ExceptionFence::Guard(context, &editor, failing());
    EXPECT_TRUE(QTest::qWaitFor([] { return AppFaults::FaultCount() == 1; }, 2000));
    // The guard ends after handing the failure on, so its own task does not stay pending.
    EXPECT_TRUE(guarded.isReady());
    EXPECT_EQ(KindOf(AppFaults::Last()), "std::logic_error");

    // This coroutine throws before its first suspension, so the message is open as soon as Guard
    // returns.
    auto shown = Tamsel::ExceptionFence::Guard(context, &editor, []() -> QCoro::Task<> {
        throw Tamsel::InvalidDataError("Нет данных для печати.");
        // Not reached, but it is what makes the lambda a coroutine. Without it the exception would
        // leave the lambda's call before Guard was entered.
        co_return;
    }());
    auto* box = Open("message");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Text(*box, "message.text"), "Нет данных для печати.");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Open("message") == nullptr; }, 2000));
}

}
