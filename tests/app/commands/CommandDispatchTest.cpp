// The dispatcher's outcomes and its failure dialog, button routing and captions, and captions that
// follow changed chords.
#include "CommandTestSupport.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "rendering/pdf/CancelledError.h"
#include "support/TempFolder.h"
#include "toolkit/buttons/UButton.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

namespace Tamsel {
namespace {

using CommandTestSupport::CommandWindow;
using Outcome = AppCommands::Outcome;

class CommandDispatch : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(window.active); }

    // Invokes the command, counting and closing the dialogs it shows, until the outcome is known.
    Outcome Run(const std::string& id, int& dialogs)
    {
        // Has to exist before the command starts and until the count is read: a failure dialog
        // left open could keep the task from finishing.
        const CommandTestSupport::DialogCloser closer;
        auto task = window.commands.Invoke(id, &window.window, "menu");
        EXPECT_TRUE(QTest::qWaitFor([&task] { return task.isReady(); }, 3000));
        // The short extra wait lets a dialog that appears just after the task has ended still be
        // counted.
        QTest::qWait(60);
        dialogs = closer.Closed;
        // A task that is not ready after three seconds is reported as not run. Waiting for it here
        // could block the whole test program.
        return task.isReady() ? QCoro::waitFor(task) : Outcome::NotRun;
    }

    // The new identifier in the path keeps runs apart. The folder is declared before the window,
    // which takes the path of its shortcuts file from it.
    const TempFolder folder {Paths::At("runtime/profile/command-dispatch/" + Orvane::Core::GuidText::NewCompact()),
        {Paths::At("runtime/profile/command-dispatch")}};
    CommandWindow window {folder.Path("shortcuts.json")};
};

TEST_F(CommandDispatch, OutcomesAndTheOneFailureDialog)
{
    struct Row {
        const char* Name;
        std::function<void()> Throw;
        Outcome Expected;
        int Dialogs;
    };
    const Row rows[] = {
        {"completes", [] {}, Outcome::Ran, 0},
        {"ordinary failure", [] { throw std::runtime_error("disk gone"); }, Outcome::Failed, 1},
        {"already reported", [] { throw CommandReportedException(std::make_exception_ptr(std::runtime_error("x"))); },
            Outcome::Failed, 0},
        {"refused", [] { throw CommandRefusedException(); }, Outcome::NotRun, 0},
        {"cancelled", [] { throw CancelledError(); }, Outcome::Cancelled, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        const auto thrower = row.Throw;
        // The action is a coroutine, so what it throws is stored in its task and comes out where
        // the dispatcher awaits it, not at the call.
        window.owner.Action = [thrower](const AppCommand&) -> QCoro::Task<> {
            thrower();
            co_return;
        };
        int dialogs = 0;
        EXPECT_EQ(Run("save", dialogs), row.Expected);
        EXPECT_EQ(dialogs, row.Dialogs);
    }
    window.owner.Action = {};

    int dialogs = 0;
    window.owner.Unavailable = {"save"};
    EXPECT_EQ(Run("save", dialogs), Outcome::NotRun);
    EXPECT_EQ(Run("no-such-command", dialogs), Outcome::NotRun);
    // This failure comes from asking whether the command may run, not from running it. It still
    // counts as failed and shows one dialog, but the command must not appear among those that ran.
    window.owner.ThrowingTest = "open";
    EXPECT_EQ(Run("open", dialogs), Outcome::Failed);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(window.owner.Ran.empty() || window.owner.Ran.back() != "open");
}

TEST_F(CommandDispatch, RecentDocumentsOpenWhileOpeningMay)
{
    EXPECT_EQ(QCoro::waitFor(window.commands.InvokeRecent("8d1c2f0e-4b5a-4c3d-9e8f-0a1b2c3d4e5f", &window.window, "menu")), Outcome::Ran);
    window.owner.Unavailable = {"open"};
    EXPECT_EQ(QCoro::waitFor(window.commands.InvokeRecent("0b7e9a41-6c2d-4f8e-a1b3-c5d7e9f0a2b4", &window.window, "menu")), Outcome::NotRun);
    // Only the first document is listed: the second was turned away before it reached the owner.
    EXPECT_EQ(window.owner.Ran, std::vector<std::string>{"recent-open 8d1c2f0e-4b5a-4c3d-9e8f-0a1b2c3d4e5f"});
}

TEST_F(CommandDispatch, ACommandWithoutRepeatRunsOnceAtATime)
{
    // Each running action polls this flag every five milliseconds, so the commands stay unfinished
    // until the test sets it, and one change then ends all of them.
    bool release = false;
    window.owner.Action = [&release](const AppCommand&) -> QCoro::Task<> {
        while (!release) {
            QTimer timer;
            timer.start(5);
            co_await timer;
        }
    };
    auto first = window.commands.Invoke("save", &window.window, "menu");
    auto second = window.commands.Invoke("save", &window.window, "key");
    // The refusal is known at once, without waiting for the first run to end, and it does not
    // matter that one call came from the menu and the other from a key.
    ASSERT_TRUE(second.isReady());
    EXPECT_EQ(QCoro::waitFor(second), Outcome::NotRun);
    // Repeat commands may overlap.
    auto nudge = window.commands.Invoke("nudge.left", &window.window, "key");
    auto nudgeAgain = window.commands.Invoke("nudge.left", &window.window, "key");
    EXPECT_FALSE(nudgeAgain.isReady());
    release = true;
    EXPECT_EQ(QCoro::waitFor(first), Outcome::Ran);
    EXPECT_EQ(QCoro::waitFor(nudge), Outcome::Ran);
    EXPECT_EQ(QCoro::waitFor(nudgeAgain), Outcome::Ran);
    // Cleared before the flag it refers to goes out of scope. The run that follows shows that a
    // finished command may start again.
    window.owner.Action = {};
    int dialogs = 0;
    EXPECT_EQ(Run("save", dialogs), Outcome::Ran);
}

TEST_F(CommandDispatch, ButtonKeysAndTipKeysNameTheirCommands)
{
    struct Row {
        const char* Key;
        std::optional<std::string> Button;
        std::optional<std::string> Tip;
    };
    // A command can carry the last part of the button's key, as with save, or another name, as
    // settings gives preferences. A tip command is present only for some keys and may differ from
    // the button's, as with distribute.x. An unknown key gives neither.
    const Row rows[] = {
        {"editor.tab.close", "close", std::nullopt},
        {"home.actions.new", "new-manual", std::nullopt},
        {"home.actions.templates", "choose-format", std::nullopt},
        {"editor.toolbar.settings", "preferences", std::nullopt},
        {"editor.toolbar.save", "save", std::nullopt},
        {"editor.toolbar.guides", "guides", "guides"},
        {"editor.toolbar.print-express", "print-express", "express"},
        {"editor.tools.text", "tool.text", std::nullopt},
        {"editor.tools.align3", "align3", std::nullopt},
        {"editor.tools.alignDistributeX", "alignDistributeX", "distribute.x"},
        {"editor.tools.symbols", "symbols", std::nullopt},
        {"editor.toolbar.ready-templates", "ready-templates", "choose-format"},
        {"home.other", std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Key);
        EXPECT_EQ(AppCommands::ButtonCommand(row.Key), row.Button);
        EXPECT_EQ(AppCommands::TipCommand(row.Key), row.Tip);
    }
}

TEST_F(CommandDispatch, ButtonsRouteTheirCommandsAndTheSettingsButtonNever)
{
    auto* save = window.context.Button("editor.toolbar.save", "Сохранить", [] {});
    // The parent window owns the button from here on and deletes it.
    save->setParent(&window.window);
    auto* settings = window.context.Button("editor.toolbar.settings", "", [] {}, std::string("settings"), "icon");
    settings->setParent(&window.window);
    EXPECT_TRUE(QCoro::waitFor(window.commands.RouteButton("editor.toolbar.save", *save)));
    // The key does name a command, preferences, yet the button is not routed. False leaves the
    // click to the button's own handler, and the list below confirms that nothing but save ran.
    EXPECT_FALSE(QCoro::waitFor(window.commands.RouteButton("editor.toolbar.settings", *settings)));
    EXPECT_FALSE(QCoro::waitFor(window.commands.RouteButton("editor.toolbar.nothing", *save)));
    EXPECT_EQ(window.owner.Ran, std::vector<std::string>{"save"});

    window.commands.DescribeButton("editor.toolbar.settings", *settings);
    EXPECT_EQ(settings->toolTip(), "Настройки (Ctrl+OemComma)");
}

TEST_F(CommandDispatch, CaptionsFollowChangedChords)
{
    EXPECT_EQ(window.commands.Caption("save"), "Сохранить (Ctrl+S)");
    // A command without a chord shows its bare title with no empty brackets, and an unknown one
    // gives back its own id.
    EXPECT_EQ(window.commands.Caption("preview"), "Предварительный просмотр");
    EXPECT_EQ(window.commands.Caption("nothing"), "nothing");

    auto* save = window.context.Button("editor.toolbar.save", "Сохранить", [] {}, std::string("save"));
    save->setParent(&window.window);
    auto* open = window.context.Button("editor.toolbar.open", "Открыть (Ctrl+O)", [] {});
    open->setParent(&window.window);
    window.commands.DescribeButton("editor.toolbar.save", *save);
    window.commands.DescribeButton("editor.toolbar.open", *open);
    EXPECT_EQ(save->toolTip(), "Сохранить (Ctrl+S)");
    // The caption shows on the button already.
    EXPECT_EQ(open->toolTip(), "");
    EXPECT_EQ(save->accessibleDescription(), "Сохранить (Ctrl+S) · Активный документ или шаблон");

    int changed = 0;
    window.commands.ShortcutsChanged.push_back([&changed] { ++changed; });
    window.commands.Shortcuts().Assign("save", CommandKeys{CommandKey{Key::S, KeyModifiers::Control | KeyModifiers::Alt}});
    // The listener has been called by the time the assignment returns. The button described
    // earlier then shows the new chord without being described again.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(save->toolTip(), "Сохранить (Ctrl+Alt+S)");
    // The new chord runs at once; the old one no more.
    window.Press({Qt::Key_S, "s", 39}, Qt::ControlModifier | Qt::AltModifier);
    window.Press({Qt::Key_S, "s", 39}, Qt::ControlModifier);
    CommandWindow::Settle();
    // Both chords would have logged the same command, so it is the single entry that shows one of
    // the two presses did nothing.
    EXPECT_EQ(window.owner.Ran, std::vector<std::string>{"save"});
    EXPECT_NE(TempFolder::Read(folder.Path("shortcuts.json")).find("\"save\""), std::string::npos);
}

}
}
