// The start-up windows and the about window in the three themes, saved under ZQ_LOOK_FOLDER as
// pictures to look at: the hung-copy question, its waiting ring and its failure state, the start-up error window in
// both forms, and the about window under the program's title bar.
#include "host/HungCopyWindow.h"
#include "host/PlatformAbout.h"
#include "host/StartupErrorWindow.h"

#include "DialogTestSupport.h"
#include "LookSupport.h"

#include "core/services/TamselError.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

namespace StartupWindowsLookTests {

using DialogTestSupport::Completes;

// Takes the start-up windows and the about window through their states once per theme and hands
// each state to the picture helper. The start-up windows receive the theme as an argument, while
// the about window follows the fixture's style service and gets its title bar through the hook set
// in the constructor. The hung-copy failure is reached by a real click rather than set up
// directly.
class StartupWindowsLookTest : public DialogTestSupport::DialogFixture {
protected:
    StartupWindowsLookTest()
    {
        Tamsel::WindowsTitleBar::Initialize(*qApp);
        // The hook captures the fixture, so it must not be called once the fixture has gone.
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
    }

    static void Shoot(QWidget& window, const std::string& name, const std::string& theme)
    {
        window.show();
        // A failed assertion returns from Shoot alone: this window gets no picture and the test
        // goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(30);
        LookSupport::Look(window, QString::fromStdString("startup-" + name + "-" + theme));
    }

    const TempFolder temporary;
    // Must stay below the folder, whose path it reads while the members are being initialised.
    const ScopedVariable tmpdir {"TMPDIR", temporary.Path()};
};

TEST_F(StartupWindowsLookTest, EveryWindowInEveryTheme)
{
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        Tamsel::HungCopy::WindowActions actions;
        actions.askAgain = [](const std::string&) { return false; };
        actions.startAgain = [](const std::vector<std::string>&) {};
        auto hung = Tamsel::HungCopy::Create({}, actions, theme);
        Shoot(*hung, "hung-copy", theme);
        // No record: ending it fails.
        QTest::mouseClick(hung->Buttons().back(), Qt::LeftButton);
        // The question has two buttons, the ending stage none and the failure state one, so a
        // count of one marks the failure.
        ASSERT_TRUE(QTest::qWaitFor([&hung] { return hung->Buttons().size() == 1; }, 5000));
        Shoot(*hung, "hung-copy-failed", theme);
        // Built directly, because in the window above the ending stage gives way to the failure
        // state by itself.
        Tamsel::StartupDialog ending(QStringLiteral("Ziver Quorin не отвечает"), "hung-copy", theme);
        ending.Show(Tamsel::StartupDialog::Kind::Progress, QStringLiteral("Завершение Ziver Quorin"), {}, {});
        Shoot(ending, "hung-copy-ending", theme);

        auto error = Tamsel::StartupErrorWindow::Create(std::make_exception_ptr(Tamsel::TamselError("SYMLINK_REFUSED", "")), theme);
        Shoot(*error, "error", theme);
        auto running = Tamsel::StartupErrorWindow::Create(std::make_exception_ptr(Tamsel::TamselError("ALREADY_RUNNING", "")), theme);
        Shoot(*running, "already-running", theme);

        styles.SetTheme(theme);
        // The task stays pending while the window is open, so it is kept until Escape has closed
        // the window and its completion can be checked.
        QCoro::Task<> about = Tamsel::PlatformAbout::Show(context, &editor);
        QWidget* window = Open("about");
        ASSERT_NE(window, nullptr);
        QTest::qWait(50);
        LookSupport::Look(*window, QString::fromStdString("startup-about-" + theme));
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(Completes(about));
    }
}

}
