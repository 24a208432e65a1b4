// Button actions under the common policy: one at a time, the working state after 350 ms, failures
// shown and never passed on, and what the element picker, the gate, the commands and an open
// operating-system dialog do to a click.
#include "DialogTestSupport.h"
#include "StyleEngineFixture.h"

#include "core/services/TamselError.h"
#include "toolkit/buttons/ButtonActions.h"
#include "toolkit/dialogs/DialogWindow.h"

#include <QFuture>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tamsel::ButtonActions;

// Sends clicks of one button through ButtonActions::Click and follows the returned task, the
// shared busy state, the flags given to the working callback and the number of action runs. The
// actions are coroutines, and one that has to last awaits a promise the test finishes. A test
// starts a click, moves the clock or changes the surroundings, and waits for the task before
// reading the outcome. The gate, the commands, an open system dialog and the picker are set up
// around the click to see which of them keep the action from running.
class ButtonActionsTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        context.Window(window, "editor");
        StyleEngineFixture::SetUp();
        window.activateWindow();
        // Failures are shown over the active window, so the window has to be active first. If this
        // fails, the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        button->show();
    }

    // A click of the button with the id; the action notes that it ran.
    QCoro::Task<> Click(const std::string& id, std::function<QCoro::Task<>()> action = {})
    {
        if (!action) {
            action = [this]() -> QCoro::Task<> {
                ++ran;
                co_return;
            };
        }
        // A coroutine lambda reaches its captures through its closure, which must outlive the run.
        // The closure is moved on because this local one is gone once the function returns.
        return ButtonActions::Click(context, *button, id, state, std::move(action),
            [this](bool on) { working.push_back(on); });
    }

    // An action that waits until the test lets it finish.
    std::function<QCoro::Task<>()> Held()
    {
        return [this]() -> QCoro::Task<> {
            ++ran;
            co_await release.future();
        };
    }

    QPushButton* button = new QPushButton("Печать", &window);
    std::shared_ptr<ButtonActions::ButtonState> state = std::make_shared<ButtonActions::ButtonState>();
    int ran = 0;
    // The flags given to the working callback, in order. {true, false} is a working state shown
    // and taken back; {false} is an action that ended before it was shown.
    std::vector<bool> working;
    // A test calls start before the click and finish to let a held action go on.
    QPromise<void> release;
};

TEST_F(ButtonActionsTest, ASecondClickWhileTheActionRunsIsIgnoredAndTheWorkingStateComesAfter350ms)
{
    release.start();
    // The click runs up to the action's first wait before it returns, so the button is already
    // busy on the next line without an event loop turn.
    auto first = Click("editor.print", Held());
    EXPECT_TRUE(state->Busy);
    auto second = Click("editor.print");
    // The refused click is over at once and is not queued behind the first.
    EXPECT_TRUE(second.isReady());
    EXPECT_EQ(ran, 1);

    clock->Pass(349ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(working.empty());
    clock->Pass(1ms);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !working.empty(); }, 2000));
    EXPECT_EQ(working, std::vector<bool> {true});

    release.finish();
    EXPECT_TRUE(DialogTestSupport::Completes(first));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(working, (std::vector<bool> {true, false}));
    EXPECT_FALSE(state->Busy);
}

TEST_F(ButtonActionsTest, AQuickActionNeverShowsTheWorkingState)
{
    auto quick = Click("editor.print");
    EXPECT_TRUE(DialogTestSupport::Completes(quick));
    // Well past 350 ms: a delay left running after the action ended would add a true to the list.
    clock->Pass(1s);
    QCoreApplication::processEvents();
    EXPECT_EQ(working, std::vector<bool> {false});
    EXPECT_EQ(ran, 1);
}

TEST_F(ButtonActionsTest, AFailingActionIsShownOverTheActiveWindowAndTheButtonIsFreeAgain)
{
    auto failing = Click("editor.print", []() -> QCoro::Task<> {
        // The co_return is never reached but makes the lambda a coroutine, so the exception is
        // held in its task and surfaces where that is awaited, not at the call.
        throw Tamsel::InvalidDataError("Нет данных для печати.");
        co_return;
    });
    QWidget* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = context.VisibleWindow("message")) != nullptr; }, 2000));
    EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*box, "message.text"), "Нет данных для печати.");
    EXPECT_TRUE(state->Busy) << "busy until the failure has been shown";
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(DialogTestSupport::Completes(failing));
    EXPECT_FALSE(state->Busy);
}

TEST_F(ButtonActionsTest, WhatKeepsAClickFromActing)
{
    struct Row {
        const char* what;
        std::function<void()> arrange;
        int ran;
    };
    bool gate = true;
    bool routed = false;
    context.ActionGate = [&gate](const std::string&) -> QCoro::Task<bool> { co_return gate; };
    // The answer true means that a command took the click, and the button's own action then stays
    // unrun.
    context.Commands = Tamsel::ContextCommands {{}, {}, [&routed](const std::string&, QWidget&) -> QCoro::Task<bool> {
        co_return routed;
    }};
    const std::vector<Row> rows = {
        {"nothing", [] {}, 1},
        {"the gate says no", [&] { gate = false; }, 0},
        {"a command is bound to the id", [&] { routed = true; }, 0},
        {"the button is disabled", [&] { button->setEnabled(false); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The rows change shared flags and the button itself, so everything is put back first.
        // Otherwise the gate closed by the second row would hold the later ones at 0 for the wrong
        // reason.
        gate = true;
        routed = false;
        button->setEnabled(true);
        ran = 0;
        row.arrange();
        auto click = Click("editor.print");
        EXPECT_TRUE(DialogTestSupport::Completes(click));
        EXPECT_EQ(ran, row.ran);
        EXPECT_FALSE(state->Busy);
    }
}

TEST_F(ButtonActionsTest, ClicksWaitWhileAnOperatingSystemDialogIsOpen)
{
    QPromise<void> closed;
    closed.start();
    auto dialog = context.NativeDialog<bool>([&closed]() -> QCoro::Task<bool> {
        co_await closed.future();
        co_return true;
    });
    // The click is dropped, not kept for later: after the dialog closes, one more click brings the
    // count to 1 and not 2.
    auto ignored = Click("editor.print");
    EXPECT_TRUE(DialogTestSupport::Completes(ignored));
    EXPECT_EQ(ran, 0);
    closed.finish();
    EXPECT_TRUE(DialogTestSupport::Completes(dialog));
    auto acted = Click("editor.print");
    EXPECT_TRUE(DialogTestSupport::Completes(acted));
    EXPECT_EQ(ran, 1);
}

TEST_F(ButtonActionsTest, WhilePickingAClickPicksItsElementUnlessItIsAnAllowedEditorAction)
{
    std::vector<std::string> ends;
    std::vector<std::vector<std::string>> picked;
    styles.PickerTerminated = [&ends](const Tamsel::PickerTerminal& end) { ends.push_back(end.Reason); };
    styles.PickerSelected = [&picked](const std::vector<std::string>& ids) { picked.push_back(ids); };
    Shown("editor.print", "button");

    styles.StartPicker();
    auto picks = Click("editor.print");
    EXPECT_TRUE(DialogTestSupport::Completes(picks));
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(picked, std::vector<std::vector<std::string>> {{"editor.print"}});

    // Both ids below begin with appearance, yet the save click is swallowed with picking left on,
    // while the cancel click runs its action. The prefix alone does not let a click through.
    styles.StartPicker();
    auto refused = Click("appearance.footer.save");
    EXPECT_TRUE(DialogTestSupport::Completes(refused));
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(styles.PickerRunning());
    auto allowed = Click("appearance.toolbar.cancel");
    EXPECT_TRUE(DialogTestSupport::Completes(allowed));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ends, std::vector<std::string> {"accessibility-target"});
}

}
