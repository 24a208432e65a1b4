// The settings window's auto-print block: shown when the window has a loop, its check box saved to
// autoprint.json, its printers, the status line following the loop, and its refresh ending with the window.
#include "settings/AutoPrintSettingsBlock.h"

#include "../DialogTestSupport.h"
#include "RecordingSettingsOwner.h"
#include "appcore/autoprint/AutoPrintLoop.h"
#include "documents/paths/Paths.h"
#include "settings/SettingsWindow.h"
#include "support/TempFolder.h"

#include <QMenu>

#include <filesystem>
#include <fstream>
#include <optional>

namespace AutoPrintSettingsBlockTests {

using Tamsel::AutoPrintSettings;
using Tamsel::AutoPrintStatus;

// The loop as the block sees it: its status line, its refresh and the printers it lists.
class FakeLoop final : public Tamsel::AutoPrintLoop {
public:
    // Counted so that a test can check that showing the block starts the loop exactly once.
    void StartAutomation() override { ++starts; }
    AutoPrintStatus Status() const override { return status; }
    // Calls the refresh only when the status really changed, and stores it first, so a callback
    // that asks for Status() gets the new value. Without a callback the status is just kept.
    void ShowStatus(AutoPrintStatus shown) override
    {
        if (shown != status) {
            status = std::move(shown);
            if (refresh) {
                refresh();
            }
        }
    }
    // An empty function detaches the listener; the first test checks for that after the window has
    // closed.
    void SetSettingsRefresh(std::function<void()> run) override { refresh = std::move(run); }
    std::vector<Tamsel::PrintTarget> Targets() const override { return targets; }

    int starts = 0;
    AutoPrintStatus status;
    std::function<void()> refresh;
    std::vector<Tamsel::PrintTarget> targets;
};

// Both test printers get the same device address, so they differ only in queue, name and the
// direct flag. A filter that went by the address would not tell them apart.
Tamsel::PrintTarget Target(const std::string& queue, const std::string& name, bool direct)
{
    return Tamsel::PrintTarget({.Printer = Orvane::Print::PrinterDescription(
                                    {.Queue = queue, .DisplayName = name, .DeviceUri = "usb://Xprinter/XP-365B"}),
        .Direct = direct});
}

// Opens the real settings window on an owner whose loop is the fake one, so a test can push a
// status in and see what the block reports back. The settings go to a real autoprint.json, which
// is why the tests have to clean up after themselves.
class AutoPrintSettingsBlockTest : public DialogTestSupport::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The block saves into this folder, so it has to exist before the first click.
        std::filesystem::create_directories(Tamsel::Paths::At("runtime/profile"));
        owner.autoPrint = &loop;
        // One printer that is not direct and one that is: only the second counts as a label
        // printer in these tests.
        loop.targets = {Target("Office", "Офисный", false), Target("XP", "Xprinter XP-365B", true)};
    }
    void TearDown() override
    {
        // A menu may still be open when a test stops early; it is closed before the window beneath
        // it.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        if (Tamsel::DialogWindow* window = Open("settings")) {
            window->close();
        }
        // Closing the window must let the task returned by Show finish. A task still pending here
        // fails the test.
        if (shown) {
            EXPECT_TRUE(DialogTestSupport::Completes(*shown));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The path is the same for each test, so a file left behind would become the next test's
        // starting settings. Removing a missing file is no error.
        std::filesystem::remove(SettingsPath());
    }

    static std::string SettingsPath() { return Tamsel::Paths::At("runtime/profile/autoprint.json"); }

    // Opens the settings window and returns its auto-print block. The reference is good only until
    // that window is closed and deleted, so a test that reopens the window must take the new one.
    Tamsel::AutoPrintSettingsBlock& ShowBlock()
    {
        // Replaces the task of an earlier window, so that window has to be closed and its events
        // processed first.
        shown.emplace(Tamsel::SettingsWindow::Show(context, owner));
        Tamsel::DialogWindow* window = Open("settings");
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        // The block has no meta-object of its own to find it by.
        Tamsel::AutoPrintSettingsBlock* block = nullptr;
        // Keeps the first match: once block is set, the remaining children are passed over.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            block = block != nullptr ? block : dynamic_cast<Tamsel::AutoPrintSettingsBlock*>(child);
        }
        // The function returns a reference, so it has nothing to give back here, and gtest's
        // ASSERT macros work only in functions returning void. The exception ends the test
        // instead.
        if (block == nullptr) {
            throw std::runtime_error("no auto-print block");
        }
        return *block;
    }

    // Sends the click to the native window at the target's centre, so Qt picks the widget under
    // that point. A button that is covered or hidden would not get it.
    static void Click(QWidget& target)
    {
        QWidget* window = target.window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target.mapTo(window, target.rect().center()));
        QCoreApplication::processEvents();
    }

    const TempFolder folder;
    SettingsTestSupport::RecordingSettingsOwner owner {folder.Path("print-targets.json")};
    FakeLoop loop;
    std::optional<QCoro::Task<>> shown;
};

TEST_F(AutoPrintSettingsBlockTest, TheCheckBoxSavesAndTheLineSaysWhatIsMissingThenWhatTheLoopDid)
{
    Tamsel::AutoPrintSettingsBlock& block = ShowBlock();
    QWidget& window = *Open("settings");
    EXPECT_EQ(loop.starts, 1);
    EXPECT_EQ(Text(window, "settings.autoprint.folder.ziver"), QStringLiteral("Папка"));
    EXPECT_EQ(Text(window, "settings.autoprint.printer.ziver"), QStringLiteral("Принтер"));
    EXPECT_TRUE(block.OkLine().isEmpty());
    EXPECT_TRUE(block.ErrorLine().isEmpty());

    // The click saves at once, even with the other fields still empty. Switched on without a
    // folder, the block then asks for one in its error line.
    Click(*Button(window, "settings.autoprint.enabled"));
    EXPECT_EQ(TempFolder::Read(SettingsPath()), R"({"enabled":true,"folder":"","ziver":"","printer":""})");
    EXPECT_EQ(block.ErrorLine(), QStringLiteral("Выберите папку."));
    EXPECT_TRUE(block.OkLine().isEmpty());

    const std::string label = folder.Write("этикетка.ov", "{}");
    AutoPrintSettings chosen {true, folder.Path(""), label, "XP"};
    chosen.Write();
    // What another copy or the user wrote is shown at the next saving of the block; a new block reads it.
    Open("settings")->close();
    QCoreApplication::processEvents();
    Tamsel::AutoPrintSettingsBlock& again = ShowBlock();
    // The new block has read all four values from the file, so nothing is missing and the line
    // changes from the error to the plain "on" text.
    EXPECT_EQ(again.Current(), chosen);
    EXPECT_EQ(again.OkLine(), QStringLiteral("Включено"));
    // The file holds the queue "XP"; the button shows the display name that belongs to it.
    EXPECT_EQ(Button(*Open("settings"), "settings.autoprint.printer")->Ziver(), QStringLiteral("Xprinter XP-365B"));

    // The flag decides the line: true puts the text in the error line and empties the other, false
    // puts it in the OK line.
    loop.ShowStatus({"Принтер «Xprinter XP-365B» недоступен. Файлы остаются в очереди.", true});
    EXPECT_EQ(again.ErrorLine(), QStringLiteral("Принтер «Xprinter XP-365B» недоступен. Файлы остаются в очереди."));
    EXPECT_TRUE(again.OkLine().isEmpty());
    loop.ShowStatus({"Включено · последний файл: a.csv, 1 этикетка, 09:07", false});
    EXPECT_EQ(again.OkLine(), QStringLiteral("Включено · последний файл: a.csv, 1 этикетка, 09:07"));

    Open("settings")->close();
    QCoreApplication::processEvents();
    // The closed window must have taken its callback back, or the next status would call into a
    // block that no longer exists.
    EXPECT_FALSE(loop.refresh);
}

TEST_F(AutoPrintSettingsBlockTest, OnlyLabelPrintersAreOfferedAndAChoiceIsSaved)
{
    ShowBlock();
    Click(*Button(*Open("settings"), "settings.autoprint.printer"));
    QMenu* menu = nullptr;
    // The condition both stores the active popup and tests it, so menu is set once the wait
    // succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 2000));
    QStringList offered;
    for (QAction* action : menu->actions()) {
        offered.append(action->text());
    }
    // "Офисный" is left out because its target is not direct.
    EXPECT_EQ(offered, QStringList {QStringLiteral("Xprinter XP-365B")});
    menu->actions().front()->trigger();
    QCoreApplication::processEvents();
    // What is saved is the queue, not the name shown in the menu.
    EXPECT_EQ(AutoPrintSettings::Read().Printer, "XP");

    // Changed before the window is reopened, since the new block asks the loop for its printers
    // again. "XP" is still in the file but no longer on offer, so the button says there are no
    // label printers.
    loop.targets = {Target("Office", "Офисный", false)};
    Open("settings")->close();
    QCoreApplication::processEvents();
    ShowBlock();
    EXPECT_EQ(Button(*Open("settings"), "settings.autoprint.printer")->Ziver(), QStringLiteral("Нет принтеров этикеток"));
}

TEST_F(AutoPrintSettingsBlockTest, ASettingThatCannotBeSavedIsSaidInTheStatusLineAndNotKept)
{
    Tamsel::AutoPrintSettingsBlock& block = ShowBlock();
    // A folder in the file's place: the replacement cannot rename over it.
    std::filesystem::create_directories(SettingsPath());
    Click(*Button(*Open("settings"), "settings.autoprint.enabled"));
    // The failed save is rolled back: the block still counts as off, in step with what is on disk.
    EXPECT_FALSE(block.Current().Enabled);
    // The block reports the failure through the loop's ShowStatus, the one place in the fake that
    // changes the status.
    EXPECT_TRUE(loop.status.Error);
    EXPECT_TRUE(loop.status.Text.starts_with("Настройка не сохранена: ")) << loop.status.Text;
    // Off: the block shows no line, also with the failure kept for when it is on.
    EXPECT_TRUE(block.ErrorLine().isEmpty());
    // remove also deletes a folder, but only an empty one; it would throw if the failed save had
    // left something inside.
    std::filesystem::remove(SettingsPath());
}

}
