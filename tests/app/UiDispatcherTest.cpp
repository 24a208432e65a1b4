// The UI dispatcher in a real event loop: priority order, posting order within a priority,
// background work behind input, posts from other threads, fenced failures, and one-shot timers on
// a clock the tests move themselves.
#include "toolkit/context/UiDispatcher.h"

#include "DialogTestSupport.h"
#include "IdleLoop.h"
#include "ManualUiClock.h"
#include "host/UiThreadDispatch.h"
#include "support/FaultCapture.h"

#include "appcore/host/faults/AppFaults.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace UiDispatcherTesting {

using namespace std::chrono_literals;
using Tamsel::UiPriority;
using Tamsel::UiTimer;

// Notes every key press it is given, in the same list as the work.
class KeyRecorder : public QWidget {
public:
    // Keeps a reference to the caller's list, so that list must outlive the widget.
    explicit KeyRecorder(std::vector<std::string>& ran)
        : ran_(ran)
    {
    }

protected:
    // The text tells the presses apart, since QueueKey sends the same key code for all of them:
    // text "1" is noted as "key 1".
    void keyPressEvent(QKeyEvent* event) override { ran_.push_back("key " + event->text().toStdString()); }

private:
    std::vector<std::string>& ran_;
};

// The context and the editor, which owns the posted pieces, come from DialogFixture. The tests
// compare one list, ran, to which work and key presses both add, so its order is the order in
// which the loop ran them.
class UiDispatcherTest : public DialogTestSupport::DialogFixture {
protected:
    // The name is copied into the closure because the piece runs later, when the argument is gone.
    std::function<void()> Note(const std::string& name)
    {
        return [this, name] { ran.push_back(name); };
    }

    void Post(UiPriority priority, const std::string& name) { dispatcher.Post(priority, context, &editor, Note(name)); }

    // The caller must keep the returned handle: a timer whose handle is destroyed does not run.
    UiTimer After(std::chrono::milliseconds delay, const std::string& name)
    {
        return dispatcher.After(delay, UiPriority::Normal, context, &editor, Note(name));
    }

    // Runs the loop until everything queued so far has run: a background piece queued last runs
    // after all of it.
    void Drain()
    {
        // Counts on Background coming after the higher priorities and on posting order within it.
        // Idle work ranks lower still and is not waited for. The wait ends with a failure after
        // two seconds instead of hanging.
        bool drained = false;
        dispatcher.Post(UiPriority::Background, [&drained] { drained = true; });
        ASSERT_TRUE(QTest::qWaitFor([&drained] { return drained; }, 2000));
    }

    // A key press queued the way the window system's input reaches a widget.
    void QueueKey(const QString& text)
    {
        // Qt takes ownership of a posted event and deletes it, so it has to come from new. It is
        // addressed to the widget directly and needs neither focus nor a visible window.
        QCoreApplication::postEvent(&keys, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text));
    }

    // Declared before keys, which binds to it, and before the dispatcher, whose pending pieces
    // write to it. Members are destroyed in reverse, so the dispatcher goes first.
    std::vector<std::string> ran;
    KeyRecorder keys {ran};
    // Shared with the dispatcher, so moving it in a test moves the time its timers see.
    std::shared_ptr<ManualUiClock> clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher {clock};
};

TEST_F(UiDispatcherTest, HigherPrioritiesRunFirstAndEachInPostingOrder)
{
    Post(UiPriority::Background, "background 1");
    Post(UiPriority::Loaded, "loaded 1");
    Post(UiPriority::Normal, "normal 1");
    Post(UiPriority::Render, "render 1");
    Post(UiPriority::Background, "background 2");
    // Work posted by a piece that is higher than what waits overtakes it.
    dispatcher.Post(UiPriority::Loaded, context, &editor, [this] {
        // Noted before the nested post, so the list shows that the new piece ran after this one
        // had finished yet ahead of "loaded 3", which was queued earlier.
        ran.push_back("loaded 2");
        Post(UiPriority::Normal, "normal posted by loaded 2");
    });
    Post(UiPriority::Loaded, "loaded 3");
    Post(UiPriority::Normal, "normal 2");
    EXPECT_TRUE(ran.empty()) << "posted work waits for the event loop";
    Drain();
    EXPECT_EQ(ran,
        (std::vector<std::string> {"normal 1", "normal 2", "render 1", "loaded 1", "loaded 2",
            "normal posted by loaded 2", "loaded 3", "background 1", "background 2"}));
}

// The keys are queued from inside running pieces, so they arrive while lower work is already
// waiting. "key 2" landing between the two background pieces shows that the loop gets a turn for
// input after each of them.
TEST_F(UiDispatcherTest, InputQueuedMeanwhileComesBeforeBackgroundWorkButAfterLoaded)
{
    dispatcher.Post(UiPriority::Normal, context, &editor, [this] {
        ran.push_back("normal");
        QueueKey("1");
    });
    Post(UiPriority::Loaded, "loaded");
    dispatcher.Post(UiPriority::Background, context, &editor, [this] {
        ran.push_back("background 1");
        QueueKey("2");
    });
    Post(UiPriority::Background, "background 2");
    Drain();
    EXPECT_EQ(ran,
        (std::vector<std::string> {"normal", "loaded", "key 1", "background 1", "key 2", "background 2"}));
}

TEST_F(UiDispatcherTest, IdleWorkWaitsForTheLoopToWaitAndTakesOnePieceAtATime)
{
    // The idle pieces are posted first and still come last, so posting order plays no part between
    // priorities.
    dispatcher.Post(UiPriority::Idle, context, &editor, [this] {
        ran.push_back("idle 1");
        Post(UiPriority::Background, "background posted by idle 1");
    });
    Post(UiPriority::Idle, "idle 2");
    Post(UiPriority::Background, "background");
    Post(UiPriority::Normal, "normal");
    Drain();
    // A loop that only processes what is queued never waits, so idle work stays queued.
    for (int turn = 0; turn < 10; ++turn) {
        // Handles what is queued and returns without waiting, so the loop never becomes idle here.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ran, (std::vector<std::string> {"normal", "background"}));

    // Five entries are the two already there, two idle pieces and the one background piece posted
    // by the first of them.
    ASSERT_TRUE(IdleLoop::RunUntil([this] { return ran.size() == 5; }, 2000));
    // What an idle piece posts runs before the next idle piece.
    EXPECT_EQ(ran,
        (std::vector<std::string> {"normal", "background", "idle 1", "background posted by idle 1", "idle 2"}));
}

TEST_F(UiDispatcherTest, IdleWorkPostedFromAnotherThreadWakesTheWaitingLoop)
{
    // The loop waits with nothing of its own to wake it before the two-second limit.
    QEventLoop loop;
    // Ends the loop if the post fails to wake it, so the test fails instead of hanging.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    bool ranIdle = false;
    std::thread poster([&] {
        // Gives the loop time to start waiting; a post made earlier would be found without any
        // waking.
        std::this_thread::sleep_for(50ms);
        dispatcher.Post(UiPriority::Idle, context, &editor, [&] {
            ranIdle = true;
            loop.quit();
        });
    });
    const auto started = std::chrono::steady_clock::now();
    loop.exec();
    poster.join();
    EXPECT_TRUE(ranIdle);
    // Well below the two-second limit, so the loop must have been woken by the post and not by the
    // timer that ends the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
}

TEST_F(UiDispatcherTest, WorkPostedFromOtherThreadsRunsOnTheUiThreadInTheirOrder)
{
    std::vector<int> order;
    std::atomic<bool> offThread {false};
    std::thread poster([&] {
        for (int index = 0; index < 100; ++index) {
            dispatcher.Post(UiPriority::Normal, context, &editor, [&order, &offThread, index] {
                // Once set, the flag stays set, so a single piece on a wrong thread is enough to
                // fail the test.
                offThread = offThread || QThread::currentThread() != QCoreApplication::instance()->thread();
                order.push_back(index);
            });
        }
    });
    // All hundred posts are made before Drain queues its own piece, which therefore comes after
    // them.
    poster.join();
    Drain();
    // ASSERT, because the loop below indexes the list up to 99.
    ASSERT_EQ(order.size(), 100U);
    for (int index = 0; index < 100; ++index) {
        EXPECT_EQ(order[index], index);
    }
    EXPECT_FALSE(offThread);

    // The application's dispatcher, as the program's own posts reach it.
    std::atomic<bool> onUiThread {false};
    std::thread([&onUiThread] {
        Tamsel::UiThreadDispatch()(
            [&onUiThread] { onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread(); });
    }).join();
    EXPECT_TRUE(QTest::qWaitFor([&onUiThread] { return onUiThread.load(); }, 2000));
}

TEST_F(UiDispatcherTest, AFailingPieceIsFencedAndTheNextStillRuns)
{
    const TestSupport::FaultCaptureScope scope;
    Tamsel::AppFaults::Install(std::vector<std::string> {"ziver-quorin"});
    dispatcher.Post(UiPriority::Normal, context, &editor, [] { throw std::logic_error("piece broken"); });
    // Posted without context or owner, so both forms of Post are covered. It runs in Background
    // ahead of Drain's own piece, and Drain finishing shows that the loop goes on after this
    // failure too.
    dispatcher.Post(UiPriority::Background, [] { throw std::out_of_range("no window"); });
    Post(UiPriority::Normal, "after the failure");
    Drain();
    EXPECT_EQ(ran, (std::vector<std::string> {"after the failure"}));
    EXPECT_EQ(Tamsel::AppFaults::FaultCount(), 2);
}

TEST_F(UiDispatcherTest, WorkIsDroppedWhenItsOwnerOrItsDispatcherHasEnded)
{
    auto owner = std::make_unique<QWidget>();
    dispatcher.Post(UiPriority::Normal, context, owner.get(), Note("owner gone"));
    // The owner ends while its piece is still queued; the piece must be dropped without touching
    // it.
    owner.reset();
    {
        Tamsel::UiDispatcher ended(clock);
        ended.Post(UiPriority::Normal, context, &editor, Note("dispatcher gone"));
        auto timer = ended.After(10ms, UiPriority::Normal, context, &editor, Note("timer of dispatcher gone"));
    }
    // Brings the clock to the moment at which the timer of the ended dispatcher would have been
    // due.
    clock->Pass(10ms);
    Post(UiPriority::Normal, "still here");
    Drain();
    EXPECT_EQ(ran, (std::vector<std::string> {"still here"}));
}

TEST_F(UiDispatcherTest, TimersFireOnceAtTheirTimeInTimeOrder)
{
    // Created out of order on purpose: the due time decides, and only the two timers at 200 ms
    // fall back on the order of creation. The handles stay in scope to the end, which keeps the
    // timers alive.
    UiTimer late = After(300ms, "300");
    UiTimer early = After(100ms, "100");
    UiTimer second = After(200ms, "200 first");
    UiTimer third = After(200ms, "200 second");
    UiTimer cancelled = After(150ms, "cancelled");
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Pending());

    clock->Pass(99ms);
    Drain();
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(early.Pending());

    // 99 and 1 make exactly 100 ms: a timer is due at its time, not just after it.
    clock->Pass(1ms);
    Drain();
    EXPECT_EQ(ran, (std::vector<std::string> {"100"}));
    EXPECT_FALSE(early.Pending());

    // One step past several times: each fires, in the order of its time.
    clock->Pass(900ms);
    Drain();
    // Far beyond every delay, to show that a timer that has fired does not fire again.
    clock->Pass(10s);
    Drain();
    EXPECT_EQ(ran, (std::vector<std::string> {"100", "200 first", "200 second", "300"}));
}

TEST_F(UiDispatcherTest, ACancelledTimerNeverRunsEvenWhenItWasDue)
{
    UiTimer due = After(50ms, "cancelled when due");
    clock->Pass(50ms);
    // Reaching the time only queues the work. The timer stays pending until the loop runs it, and
    // until then it can still be cancelled.
    EXPECT_TRUE(due.Pending()) << "its work still waits for the event loop";
    due.Cancel();

    UiTimer replaced = After(50ms, "replaced");
    // Assigning a new timer to the handle cancels the one it held. The clock stands at 50 ms, so
    // the old one was due at 100 and the new one is due at 130.
    replaced = After(80ms, "replacement");
    {
        UiTimer dropped = After(50ms, "handle gone");
    }
    UiTimer now = After(0ms, "no delay");
    // Moves the clock from 50 to 130 ms, past the due times of the replaced and the dropped timer
    // as well, so their absence from the list comes from cancelling and not from too little time.
    clock->Pass(80ms);
    Drain();
    EXPECT_EQ(ran, (std::vector<std::string> {"no delay", "replacement"}));
}

// Stands apart from the fixture because it must not use the manual clock: a dispatcher built
// without one follows real time. It also covers a timer with a null owner. The limit of two
// seconds for a 5 ms delay leaves room for a slow machine.
TEST(UiDispatcherSystemClock, ATimerFiresInRealTime)
{
    Tamsel::InterfaceStyles styles;
    Tamsel::UiContext context {styles};
    Tamsel::UiDispatcher dispatcher;
    bool fired = false;
    const UiTimer timer = dispatcher.After(5ms, UiPriority::Normal, context, nullptr, [&fired] { fired = true; });
    EXPECT_TRUE(QTest::qWaitFor([&fired] { return fired; }, 2000));
    EXPECT_FALSE(timer.Pending());
}

}
