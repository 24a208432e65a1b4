// A window's toolbar buttons described by their commands, before and after a chord is changed, and
// a failing command's failure dialog, in the three themes, saved under ZQ_LOOK_FOLDER for looking at.
#include "../LookSupport.h"
#include "CommandTestSupport.h"

#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/TempFolder.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QGridLayout>

#include <gtest/gtest.h>

namespace Tamsel {
namespace {

using CommandTestSupport::CommandWindow;

// Puts four toolbar buttons in one shown window, each beside a label that repeats its tooltip, and
// takes pictures of them in three themes. Each pass goes from the default chords to a new chord
// for save, then to a save command that throws, whose failure dialog is pictured before it is
// closed. All passes share the window, its shortcuts and the recording owner, so a pass starts by
// restoring the defaults and ends by clearing the owner's action.
TEST(CommandsLook, DescribedButtonsAndTheFailureDialogInEveryTheme)
{
    const TempFolder folder {Paths::At("runtime/profile/commands-look/" + Orvane::Core::GuidText::NewCompact()),
        {Paths::At("runtime/profile/commands-look")}};
    CommandWindow window(folder.Path("shortcuts.json"));
    ASSERT_TRUE(window.active);
    window.window.resize(560, 260);
    auto* grid = new QGridLayout(&window.window);

    // Each button with the tooltip its command gives it written beside it.
    const std::vector<std::tuple<std::string, QString, std::optional<std::string>>> buttons = {
        {"editor.toolbar.save", "Сохранить", "save"},
        {"editor.toolbar.open", "Открыть", "folder-open"},
        {"editor.toolbar.guides", "", "guides"},
        {"editor.toolbar.settings", "", "settings"},
    };
    std::vector<std::pair<UButton*, UZiver*>> rows;
    for (const auto& [key, caption, icon] : buttons) {
        UButton* button = window.context.Button(key, caption, [] {}, icon, caption.isEmpty() ? "icon" : "button");
        UZiver* tip = window.context.Ziver(key + ".tip", "", "", std::nullopt, "caption");
        const int row = static_cast<int>(rows.size());
        grid->addWidget(button, row, 0);
        grid->addWidget(tip, row, 1);
        rows.emplace_back(button, tip);
    }
    // The label holds a copy of the tooltip, so this has to run again after a chord change or the
    // picture would show the old text.
    const auto describe = [&] {
        for (std::size_t index = 0; index < rows.size(); ++index) {
            window.commands.DescribeButton(std::get<0>(buttons[index]), *rows[index].first);
            rows[index].second->SetText(rows[index].first->toolTip().isEmpty() ? "(без подсказки)" : rows[index].first->toolTip());
        }
    };

    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        window.styles.SetTheme(theme);
        // Drops the Ctrl+Alt+S that the previous pass gave to save; without it the Ctrl+S check
        // would fail from the second theme on.
        window.commands.Shortcuts().Restore(std::nullopt);
        describe();
        EXPECT_EQ(rows[0].first->toolTip(), "Сохранить (Ctrl+S)");
        QTest::qWait(50);
        LookSupport::Look(window.window, QString::fromStdString("commands-buttons-" + theme));

        window.commands.Shortcuts().Assign("save", CommandKeys{CommandKey{Key::S, KeyModifiers::Control | KeyModifiers::Alt}});
        describe();
        EXPECT_EQ(rows[0].first->toolTip(), "Сохранить (Ctrl+Alt+S)");
        QTest::qWait(50);
        LookSupport::Look(window.window, QString::fromStdString("commands-buttons-override-" + theme));

        // The unreachable co_return makes the lambda a coroutine, so the exception is kept in its
        // task and comes out where the owner awaits it.
        window.owner.Action = [](const AppCommand&) -> QCoro::Task<> {
            throw std::runtime_error("the disk went away");
            co_return;
        };
        // Made before the command is invoked, so that its timer is already running when the dialog
        // appears.
        const CommandTestSupport::DialogCloser closer([&theme](QWidget& dialog) {
            QTest::qWait(50);
            LookSupport::Look(dialog, QString::fromStdString("commands-failure-" + theme));
        });
        auto outcome = window.commands.Invoke("save", &window.window, "button");
        // Waits at most three seconds for the outcome, so that a stuck dialog fails the test here
        // and the waitFor below gets a finished task.
        ASSERT_TRUE(QTest::qWaitFor([&outcome] { return outcome.isReady(); }, 3000));
        EXPECT_EQ(QCoro::waitFor(outcome), AppCommands::Outcome::Failed);
        EXPECT_EQ(closer.Closed, 1);
        window.owner.Action = {};
    }
}

}
}
