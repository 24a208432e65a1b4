// The settings window, each of its pop-ups and the list dialog in the three themes, saved as
// pictures under ZQ_LOOK_FOLDER for looking at.
#include "settings/PickSetting.h"
#include "settings/SettingsWindow.h"

#include "../DialogTestSupport.h"
#include "../LookSupport.h"
#include "RecordingSettingsOwner.h"
#include "support/TempFolder.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <QMenu>
#include <QPainter>

#include <optional>

namespace SettingsLookTests {

// Takes the settings window through three themes and hands LookSupport a picture of it, of each of
// its five row menus and of the list dialog. The fixture sets up the title bar and the remembered
// printers before the test body opens anything. Within a theme each menu is clicked open, pictured
// and dismissed, then the window is closed and its task completed before the list dialog gets its
// turn.
class SettingsLookTest : public DialogTestSupport::DialogFixture {
protected:
    // As the program shows them: under its own title bar.
    SettingsLookTest()
    {
        Tamsel::WindowsTitleBar::Initialize(*qApp);
        // The hook captures the fixture, so it may only run while the fixture lives.
        context.Attachments.TitleBar = [this](QWidget& made, const std::string& id, bool titleBar) {
            Tamsel::WindowsTitleBar::Attach(context, made, id, titleBar, [](const std::string&) { return false; });
        };
        // Two remembered sizes: the queue label58 is one the test's owner lists, roll is not, so
        // the printers menu is pictured with both kinds of entry.
        folder.Write("print-targets.json", R"({"version":1,"labels":{},"sizes":{},"chosen":{"58.5x40@a4":"label58","58x40":"roll"}})");
    }

    // The window with the pop-up drawn over it where it opened.
    static QImage WithPopup(QWidget& window, QMenu& menu)
    {
        // A menu is a window of its own and is missing from the window's grab, so it is painted in
        // at its global position mapped back into the window.
        QImage picture = window.grab().toImage();
        QPainter painter(&picture);
        painter.drawImage(window.mapFromGlobal(menu.pos()), menu.grab().toImage());
        return picture;
    }

    // Stays declared before the owner, whose initializer asks it for a path.
    const TempFolder folder;
    SettingsTestSupport::RecordingSettingsOwner owner {folder.Path("print-targets.json")};
};

TEST_F(SettingsLookTest, TheWindowItsPopupsAndTheListDialogInEveryTheme)
{
    owner.printers = std::vector<Orvane::Print::PrinterDescription> {
        Orvane::Print::PrinterDescription({.Queue = "label58", .DisplayName = "Xprinter XP-365B"})};
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        styles.SetTheme(theme);
        QCoro::Task<> shown = Tamsel::SettingsWindow::Show(context, owner);
        Tamsel::DialogWindow* window = Open("settings");
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::qWait(50);
        LookSupport::Look(*window, QString::fromStdString("settings-" + theme));
        for (const std::string key : {"theme", "units", "captions", "warnings", "printers"}) {
            Tamsel::UButton* row = Button(*window, "settings." + key);
            ASSERT_NE(row, nullptr);
            // The click goes to the native window at the row's centre, mapped into window
            // coordinates.
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, row->mapTo(window, row->rect().center()));
            QMenu* menu = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&menu] {
                menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                return menu != nullptr;
            }, 2000)) << key;
            QTest::qWait(50);
            LookSupport::Look(WithPopup(*window, *menu), QString::fromStdString("settings-" + key + "-" + theme));
            QTest::keyClick(menu, Qt::Key_Escape);
            // A press right after a menu closes would count as closing that menu, so the next row
            // has to wait.
            QTest::qWait(300);
        }
        window->close();
        // Show only raises a window that is still open, so this one must be finished before the
        // next theme opens its own.
        ASSERT_TRUE(DialogTestSupport::Completes(shown));

        QCoro::Task<std::optional<std::string>> picked = Tamsel::PickSetting::Pick(context, "Размер этикетки", &editor,
            {{"58x40", "58 × 40 мм", false}, {"43x25", "43 × 25 мм", true}, {"30x20", "30 × 20 мм", false}});
        Tamsel::DialogWindow* list = Open("setting-choice");
        ASSERT_NE(list, nullptr);
        QTest::qWait(50);
        LookSupport::Look(*list, QString::fromStdString("setting-choice-" + theme));
        list->close();
        ASSERT_TRUE(DialogTestSupport::Completes(picked));
    }
}

}
