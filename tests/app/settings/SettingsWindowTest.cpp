// The settings window: its rows and their values, the pop-up of each row with real clicks, the one
// window, the refresh from changes made elsewhere, the units row's question first and the printers row.
#include "settings/SettingsWindow.h"

#include "../DialogTestSupport.h"
#include "RecordingSettingsOwner.h"
#include "appcore/targets/PrintTargetMemory.h"
#include "settings/RememberedPrinters.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>

#include <optional>

namespace SettingsWindowTests {

using SettingsTestSupport::RecordingSettingsOwner;
using Tamsel::SettingsWindow;
using Tamsel::UButton;

// Drives a real settings window against an owner that records what it is asked. A test sets the
// owner's fields, opens the window with ShowSettings, clicks a row, picks from its menu, then
// checks the row's text and the owner's list of calls. The window's task is kept in the fixture,
// so TearDown can close whatever a test left open and see the task finish. The row helpers look
// the window up again on each use and therefore need it open. Menus and new values are polled for,
// as they may arrive after the click has returned.
class SettingsWindowTest : public DialogTestSupport::DialogFixture {
protected:
    void TearDown() override
    {
        // Closes from the top down, the pop-up, then a message, then the window, so that a test
        // stopped halfway by a failed ASSERT leaves nothing on screen for the next one.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        if (Tamsel::DialogWindow* message = Open("message")) {
            message->close();
        }
        if (Tamsel::DialogWindow* window = Open("settings")) {
            window->close();
        }
        // Empty when a test never opened the window. Tests that closed the window themselves have
        // completed the task already, and it is simply checked again.
        if (shown) {
            EXPECT_TRUE(DialogTestSupport::Completes(*shown));
        }
        // Deferred deletes are not delivered by a plain processEvents here, so they are sent
        // explicitly. The widgets then go while the owner and the folder still exist, since
        // members are destroyed only after TearDown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window shown and active, its rows laid out.
    Tamsel::DialogWindow& ShowSettings()
    {
        // Replaces the task of an earlier showing, so a test that opens the window twice must
        // complete the first task before it calls this again.
        shown.emplace(SettingsWindow::Show(context, owner));
        Tamsel::DialogWindow* window = Open("settings");
        EXPECT_NE(window, nullptr);
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // Runs what is still queued, so that the rows have their final places before a click is
        // aimed at them.
        QCoreApplication::processEvents();
        return *window;
    }

    // Takes the key without its prefix: "theme" finds the button "settings.theme".
    UButton& Row(const std::string& key)
    {
        UButton* button = Button(*Open("settings"), "settings." + key);
        EXPECT_NE(button, nullptr) << key;
        return *button;
    }
    QString Value(const std::string& key) { return Row(key).Ziver(); }

    // A click as the window system delivers it: while a pop-up shows, the press reaches it first.
    static void Click(QWidget& target)
    {
        // The native window takes the click in its own coordinates, so the target's centre is
        // mapped into it first.
        QWidget* window = target.window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, target.mapTo(window, target.rect().center()));
        QCoreApplication::processEvents();
    }

    // The pop-up the row's button opened.
    QMenu* OpenPopup(const std::string& key)
    {
        Click(Row(key));
        QMenu* menu = nullptr;
        // Polls for up to two seconds, because a row may have work to do before its menu opens:
        // the units row first waits for the owner's SettleInspectorInput. A timeout gives null,
        // which the caller asserts on.
        const bool opened = QTest::qWaitFor([&menu] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        }, 2000);
        return opened ? menu : nullptr;
    }

    // Matches by object name and not by caption, so a lookup works in whatever language the menu
    // is shown. Gives null when no entry has the id.
    static QAction* Item(QMenu& menu, const std::string& id)
    {
        for (QAction* action : menu.actions()) {
            if (action->objectName().toStdString() == id) {
                return action;
            }
        }
        return nullptr;
    }

    // Clicks the entry's own rectangle in the menu instead of triggering the action, so the menu
    // closes as it does for a user. A failed ASSERT here leaves only this helper; the calling test
    // goes on to its next check.
    static void Choose(QMenu& menu, const std::string& id)
    {
        QAction* action = Item(menu, id);
        ASSERT_NE(action, nullptr) << id;
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    }

    // Waits until the row's action has taken the choice in.
    bool Shows(const std::string& key, const QString& value)
    {
        return QTest::qWaitFor([this, &key, &value] { return Value(key) == value; }, 2000);
    }

    // Overwrites the file whose path the owner hands out. Call it before ShowSettings, so that the
    // printers row starts from this content.
    void Remember(const std::string& json) const { folder.Write("print-targets.json", json); }

    // The order of these three matters. The owner's initializer reads the folder, and the task,
    // declared last, is destroyed first, while the owner that was passed to the window still
    // exists.
    const TempFolder folder;
    RecordingSettingsOwner owner {folder.Path("print-targets.json")};
    std::optional<QCoro::Task<>> shown;
};

TEST_F(SettingsWindowTest, ShowsEveryRowInOrderWithTheValuesInForce)
{
    // Theme, units, warnings and hints are all moved off their starting values, so a row that
    // ignored the owner and showed a default would fail.
    owner.settings.theme = "Dark";
    owner.settings.units = "in";
    owner.settings.captions = true;
    owner.settings.outputWarnings = false;
    owner.hints = true;
    owner.withUpdates = true;
    Tamsel::DialogWindow& window = ShowSettings();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Настройки"));
    EXPECT_EQ(window.width(), 560);
    EXPECT_NE(Element(window, "settings.root"), nullptr);
    EXPECT_NE(Element(window, "settings.rows.scroll"), nullptr);

    const std::vector<std::tuple<std::string, QString, QString>> rows {
        {"theme", "Тема", "Тёмная"},
        {"units", "Единицы измерения", "Дюймы"},
        {"captions", "Кнопки на панелях", "Значки и подписи"},
        {"warnings", "Проверка перед печатью", "Не показывать"},
        {"printers", "Запомненные принтеры", "Нет"},
    };
    // Holds the vertical position that the next element must lie below. It starts at -1 so that
    // even a row at 0 would pass.
    int above = -1;
    for (const auto& [key, caption, value] : rows) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Text(window, "settings." + key + ".ziver"), caption);
        EXPECT_EQ(Value(key), value);
        EXPECT_EQ(Row(key).size(), QSize(260, 28));
        const int top = Row(key).mapTo(&window, QPoint()).y();
        EXPECT_GT(top, above);
        above = top;
        // The hints check box is not in the table because it has no value menu. Its position
        // becomes the new bound, so the warnings row must lie below the check box.
        if (key == "captions") {
            UButton* hints = Button(window, "settings.hints");
            ASSERT_NE(hints, nullptr);
            EXPECT_EQ(Text(window, "settings.hints.ziver"), QStringLiteral("Подсказки на этикетке"));
            EXPECT_EQ(hints->Ziver(), QStringLiteral("Значки и подписи объектов"));
            EXPECT_TRUE(hints->Selected());
            above = hints->mapTo(&window, QPoint()).y();
        }
    }
    // After the loop the bound is the position of the printers row, so the updates block has to
    // come after every row.
    QWidget* updates = window.findChild<QWidget*>(QStringLiteral("updates.block"));
    ASSERT_NE(updates, nullptr);
    EXPECT_GT(updates->mapTo(&window, QPoint()).y(), above);

    UButton* done = Button(window, "settings.done");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->Ziver(), QStringLiteral("Готово"));
    EXPECT_EQ(done->height(), 28);
    EXPECT_GE(done->width(), 88);
    EXPECT_GE(window.height(), done->mapTo(&window, QPoint(0, done->height())).y()) << "the footer shows whole";
    EXPECT_TRUE(owner.Refresh) << "the window is the owner's settings refresh while open";
    Click(*done);
    ASSERT_TRUE(DialogTestSupport::Completes(*shown));
    EXPECT_EQ(Open("settings"), nullptr);
    EXPECT_FALSE(owner.Refresh) << "and no longer once it closed";
}

TEST_F(SettingsWindowTest, ARowsPopupOffersItsValuesAndTheChoiceIsPutInForce)
{
    ShowSettings();
    // The reference is kept across the choice and compared with the focus widget further down, so
    // the refresh that follows a choice must keep this button and not build a new one.
    UButton& theme = Row("theme");
    QMenu* menu = OpenPopup("theme");
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(menu->width(), theme.width());
    const std::vector<std::tuple<std::string, QString, bool>> items {
        {"settings.theme.options.System", "Как в системе", true},
        {"settings.theme.options.Light", "Светлая", false},
        {"settings.theme.options.Dark", "Тёмная", false},
    };
    // An ASSERT, since the loop below indexes the actions by position.
    ASSERT_EQ(menu->actions().size(), 3);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& [id, text, checked] = items[i];
        QAction* action = menu->actions()[static_cast<int>(i)];
        EXPECT_EQ(action->objectName().toStdString(), id);
        EXPECT_EQ(action->text(), text);
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), checked) << id;
        ASSERT_NE(action->actionGroup(), nullptr);
        EXPECT_TRUE(action->actionGroup()->isExclusive());
        EXPECT_NE(Element(*menu, id), nullptr) << "the caption carries the element id";
    }

    Choose(*menu, "settings.theme.options.Light");
    EXPECT_TRUE(Shows("theme", "Светлая"));
    // The whole list is compared: the theme row saves once and does not ask the owner to settle
    // typed input, as the units row does.
    EXPECT_EQ(owner.calls, std::vector<std::string> {"theme Light"});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&theme] { return QApplication::focusWidget() == &theme; }, 2000))
        << "the focus is back on the row's button";

    // The other rows in the same way.
    const std::vector<std::tuple<std::string, std::string, QString, std::string>> choices {
        {"captions", "captions", "Значки и подписи", "captions on"},
        {"warnings", "off", "Не показывать", "warnings off"},
        {"units", "cm", "Сантиметры (см)", "units cm"},
    };
    // Only the last call is compared, because the units row records "settle" before its "units
    // cm".
    for (const auto& [key, id, value, call] : choices) {
        SCOPED_TRACE(key);
        QMenu* popup = OpenPopup(key);
        ASSERT_NE(popup, nullptr);
        Choose(*popup, "settings." + key + ".options." + id);
        EXPECT_TRUE(Shows(key, value));
        EXPECT_EQ(owner.calls.back(), call);
    }
}

// Whether the settings window was resized once shown: on X11 a window resized and moved again while
// the window manager maps it may be reported at the screen's corner, and its menus open there.
class ResizedOnceShown final : public QObject {
public:
    // Filters the whole application, as the window to watch does not exist yet when this object is
    // made.
    ResizedOnceShown() { qApp->installEventFilter(this); }
    ~ResizedOnceShown() override { qApp->removeEventFilter(this); }

    bool resized = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* window = qobject_cast<QWidget*>(watched);
        if (window && window->isWindow() && window->objectName() == "settings") {
            // A resize counts only after a show has been seen. Resize then Show leaves the flag
            // false; Show then Resize sets it.
            shown_ = shown_ || event->type() == QEvent::Show;
            resized = resized || (shown_ && event->type() == QEvent::Resize);
        }
        // Watches only: every event goes on to its receiver.
        return false;
    }

private:
    bool shown_ = false;
};

TEST_F(SettingsWindowTest, ReopenedAfterAThemeSwitchItsPopupsOpenUnderTheirRow)
{
    // Adds the 40-high block, so the window's height has to take in a part that the owner
    // supplies.
    owner.withUpdates = true;
    ShowSettings();
    QMenu* menu = OpenPopup("theme");
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "settings.theme.options.Light");
    ASSERT_TRUE(Shows("theme", "Светлая"));
    // The recording owner only stores the chosen name, so the test applies the theme to the styles
    // itself.
    styles.SetTheme("Light");
    DialogTestSupport::Settle();
    CloseButton(*Open("settings"));
    ASSERT_TRUE(DialogTestSupport::Completes(*shown));
    // The closed window is really destroyed here, so the next showing builds a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Made after the first window is gone and before the second is shown, so it sees the events of
    // the second window alone.
    const ResizedOnceShown reopened;
    ShowSettings();
    EXPECT_FALSE(reopened.resized) << "at its height, and centred at it, before it shows";
    for (const std::string key : {"theme", "units"}) {
        SCOPED_TRACE(key);
        // A press just after the last menu closed would only close it.
        QTest::qWait(300);
        UButton& row = Row(key);
        QMenu* popup = OpenPopup(key);
        ASSERT_NE(popup, nullptr);
        // The menu's top left corner must meet the button's bottom left corner: for a button 28
        // high, that is the point (0, 28) in the button, taken to the screen.
        EXPECT_EQ(popup->geometry().topLeft(), row.mapToGlobal(QPoint(0, row.height())));
        popup->close();
    }
}

TEST_F(SettingsWindowTest, AChangeMadeElsewhereShowsInTheRowsAtOnce)
{
    owner.settings.theme = "Dark";
    ShowSettings();
    ASSERT_EQ(Value("theme"), QStringLiteral("Тёмная"));
    // What the title row's theme button does: the theme changes and the settings are saved.
    owner.ChangeTheme("System");
    // Read without waiting, because ChangeTheme runs the window's refresh before it returns.
    EXPECT_EQ(Value("theme"), QStringLiteral("Как в системе"));
    // Writing the fields directly bypasses the owner's refresh, so the rows learn of these two
    // changes only from the Refresh call below.
    owner.settings.outputWarnings = false;
    owner.hints = true;
    owner.Refresh();
    EXPECT_EQ(Value("warnings"), QStringLiteral("Не показывать"));
    EXPECT_TRUE(Button(*Open("settings"), "settings.hints")->Selected());
}

TEST_F(SettingsWindowTest, TheValuesAndTheirChoicesShowInTheInterfaceLanguage)
{
    // Set before the window opens. The Russian captions are themselves the keys, and a text
    // without a translation comes back unchanged. Element ids are not translated, which is why the
    // choice below still goes by "options.Light".
    context.Localization().Translation = [](const std::string& key) {
        return key == "Тёмная" ? "Dark" : key == "Светлая" ? "Light" : key;
    };
    owner.settings.theme = "Dark";
    ShowSettings();
    EXPECT_EQ(Value("theme"), QStringLiteral("Dark"));
    QMenu* menu = OpenPopup("theme");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Item(*menu, "settings.theme.options.Light")->text(), QStringLiteral("Light"));
    Choose(*menu, "settings.theme.options.Light");
    EXPECT_TRUE(Shows("theme", "Light"));
}

TEST_F(SettingsWindowTest, TheHintsCheckBoxSwitchesTheCanvasHints)
{
    Tamsel::DialogWindow& window = ShowSettings();
    UButton* hints = Button(window, "settings.hints");
    ASSERT_NE(hints, nullptr);
    Click(*hints);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !owner.calls.empty(); }, 2000));
    EXPECT_EQ(owner.calls, std::vector<std::string> {"hints on"});
    // The owner refreshes the window before it records a call, so once the call is seen the check
    // box has been refreshed too.
    EXPECT_TRUE(hints->Selected());
    Click(*hints);
    EXPECT_TRUE(QTest::qWaitFor([this] { return owner.calls.size() == 2; }, 2000));
    EXPECT_EQ(owner.calls.back(), "hints off");
    EXPECT_FALSE(hints->Selected());
}

TEST_F(SettingsWindowTest, ClosingTheWindowClosesItsPopupAndALateChoiceDoesNothing)
{
    Tamsel::DialogWindow& window = ShowSettings();
    QMenu* menu = OpenPopup("warnings");
    ASSERT_NE(menu, nullptr);
    // A QPointer becomes null when its action is deleted, so the later check can tell whether the
    // entry still exists before it is triggered.
    const QPointer<QAction> off = Item(*menu, "settings.warnings.options.off");
    ASSERT_NE(off, nullptr);
    CloseButton(window);
    EXPECT_FALSE(menu->isVisible());
    // The item is still there until the menu's closing has been handled.
    ASSERT_TRUE(off);
    // Stands for a choice that arrives once the window has closed.
    off->trigger();
    ASSERT_TRUE(DialogTestSupport::Completes(*shown));
    // Lets the deferred deletes run before the checks, so that a call made during the clean-up
    // would be caught as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owner.calls.empty());
    // Warnings start switched on, so a late "off" that got through would show here.
    EXPECT_TRUE(owner.settings.outputWarnings);
}

TEST_F(SettingsWindowTest, OpeningTheSettingsAgainBringsTheOneWindowToTheFront)
{
    Tamsel::DialogWindow& window = ShowSettings();
    // Puts another window in front first; otherwise the settings window would be active already
    // and the check below would prove nothing.
    editor.activateWindow();
    QCoro::Task<> again = SettingsWindow::Show(context, owner);
    EXPECT_TRUE(again.isReady()) << "no second window to wait for";
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    int windows = 0;
    for (QWidget* shownWindow : QApplication::topLevelWidgets()) {
        // Counts visible windows only, so a closed one still waiting for deletion does not add to
        // the number.
        windows += shownWindow->isVisible() && shownWindow->objectName() == "settings" ? 1 : 0;
    }
    EXPECT_EQ(windows, 1);
}

TEST_F(SettingsWindowTest, TheUnitsRowAsksAboutTypedValuesFirstAndStopsWhenCancelled)
{
    ShowSettings();
    // The owner now answers false, as when the user cancels the question about typed values.
    owner.settles = false;
    Click(Row("units"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !owner.calls.empty(); }, 2000));
    // The recorded call only shows that the question was asked. The extra wait gives a menu that
    // wrongly follows it time to appear.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(owner.calls, std::vector<std::string> {"settle"});
    EXPECT_EQ(owner.settings.units, "mm");

    owner.settles = true;
    QMenu* menu = OpenPopup("units");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Item(*menu, "settings.units.options.mm")->isChecked());
    Choose(*menu, "settings.units.options.in");
    EXPECT_TRUE(Shows("units", "Дюймы"));
    // One "settle" for the cancelled try and one for the try that went through, then the save: the
    // question comes before the menu and is not repeated after the choice.
    EXPECT_EQ(owner.calls, (std::vector<std::string> {"settle", "settle", "units in"}));
}

TEST_F(SettingsWindowTest, ARefusedSaveIsShownAndTheNewValueStays)
{
    ShowSettings();
    // The owner stores the new theme, refreshes the window and records the call before it throws
    // this text. The row therefore shows the new value although the save has failed.
    owner.refusal = "Изменения не сохранены. Восстановите файл настроек и повторите сохранение.";
    QMenu* menu = OpenPopup("theme");
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "settings.theme.options.Light");
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 2000));
    EXPECT_EQ(Text(*Open("message"), "message.text"), QString::fromStdString(*owner.refusal));
    EXPECT_EQ(Value("theme"), QStringLiteral("Светлая"));
}

TEST_F(SettingsWindowTest, ThePrintersRowForgetsOneSizeAtATimeUntilNoneIsLeft)
{
    // A key is the label size, with the sheet after an @ where there is one: "58.5x40@a4" is shown
    // as 58,5 × 40 on A4, with a decimal comma.
    Remember(R"({"version":1,"labels":{},"sizes":{},"chosen":{"58.5x40@a4":"label58","58x40":"roll"}})");
    owner.printers = std::vector<Orvane::Print::PrinterDescription> {
        Orvane::Print::PrinterDescription({.Queue = "label58", .DisplayName = "Этикетки 58"})};
    ShowSettings();
    EXPECT_EQ(Value("printers"), QStringLiteral("2 размера"));

    QMenu* menu = OpenPopup("printers");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Забыть: 58,5 × 40 на листе A4 → Этикетки 58"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Забыть: 58 × 40 → roll")) << "a queue the system does not list";
    // The entries are actions and not alternatives, so none of them is marked as the one in force.
    EXPECT_FALSE(menu->actions()[0]->isChecked());
    EXPECT_FALSE(menu->actions()[1]->isChecked());
    Choose(*menu, "settings.printers.options.58.5x40@a4");
    EXPECT_TRUE(Shows("printers", "1 размер"));
    // Read back from the file, which proves that the size was removed on disk and not just from
    // the row.
    EXPECT_EQ(Tamsel::PrintTargetMemory::Read(owner.PrintTargetsPath()).All(),
        (std::vector<std::pair<std::string, std::string>> {{"58x40", "roll"}}));
    EXPECT_EQ(owner.calls, std::vector<std::string> {"forgotten"});

    // The spooler fails: the printers go by their queues. A press on the button just after its menu
    // closed would only close it (MenuToggle): the user takes a moment.
    owner.printers.reset();
    QTest::qWait(300);
    menu = OpenPopup("printers");
    ASSERT_NE(menu, nullptr);
    // With no printer list at all the menu still opens, so a size can be forgotten while the
    // spooler is down.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Забыть: 58 × 40 → roll"));
    Choose(*menu, "settings.printers.options.58x40");
    EXPECT_TRUE(Shows("printers", "Нет"));

    QTest::qWait(300);
    // A bare click and not OpenPopup, because with nothing left to forget a message is expected in
    // place of a menu.
    Click(Row("printers"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Open("message") != nullptr; }, 2000));
    Tamsel::DialogWindow* message = Open("message");
    EXPECT_EQ(Text(*message, "message.text"), QStringLiteral("Нет запомненных принтеров"));
    UButton* understood = nullptr;
    // The button is looked for by its caption among all the widgets of the message; if several
    // matched, the last would be taken.
    for (QWidget* widget : message->findChildren<QWidget*>()) {
        if (auto* button = dynamic_cast<UButton*>(widget); button && button->Ziver() == QStringLiteral("Понятно")) {
            understood = button;
        }
    }
    ASSERT_NE(understood, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(RememberedPrintersTest, TheRowCountsSizesByTheRussianPlural)
{
    // The last digit picks the form: 1 and 21 take "размер", 2 and 22 take "размера", 5 takes
    // "размеров". 11 breaks the pattern and takes "размеров" despite its final 1, and zero has a
    // word of its own.
    const std::vector<std::pair<std::size_t, std::string>> counts {
        {0, "Нет"}, {1, "1 размер"}, {2, "2 размера"}, {5, "5 размеров"}, {11, "11 размеров"}, {21, "21 размер"},
        {22, "22 размера"}};
    for (const auto& [count, text] : counts) {
        EXPECT_EQ(Tamsel::RememberedPrinters::Summary(count), text) << count;
    }
}

}
