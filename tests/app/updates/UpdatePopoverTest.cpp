// The update popover against a scripted update service: each state's heading, text and buttons,
// what the buttons do, the rebuild in place, the release notes and the restart for the update.
#include "UpdatesTestSupport.h"

#include "updates/ReleaseNotes.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

namespace {

using namespace Tamsel;
using UpdatesTestSupport::QuitAnswer;
using UpdatesTestSupport::Release;
using UpdatesTestSupport::UpdatesFixture;

using UpdatePopoverTest = UpdatesFixture;

// QCoro::waitFor would wait forever on a failed task.
QCoro::Task<> UpdateTaskFailure(QCoro::Task<> task, std::exception_ptr& failure)
{
    // The exception is caught inside the coroutine, so the task handed to waitFor ends normally
    // and the wait returns. The caller learns of the failure from the reference, which must
    // outlive the wait; it stays null when the task succeeds.
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
}

TEST_F(UpdatePopoverTest, EachStateShowsItsHeadingMessageAndButtons)
{
    struct Case {
        int State;
        const char* Heading;
        const char* Message;
        const char* Main;
        const char* MainText;
        const char* Second;
    };
    service.offered = Release();
    // Stays set for every state, but only state 4 shows it: 5 and 6 have their own texts, and 7
    // builds its text from the space needed.
    service.failureText = "Нет связи с сервером обновлений.";
    // 300 << 20 is 314 572 800 bytes, shown as 300 МБ in state 7.
    service.needed = 300 << 20;
    // State 0 is left out, as it has no popover. An empty Message means no warning is expected, an
    // empty Second that there is no second button to look for.
    for (const Case c : {
             Case {1, "Доступна новая версия", "", "editor.update.now", "Обновить сейчас", "editor.update.later"},
             Case {2, "Загрузка обновления", "", "editor.update.hide", "Скрыть", ""},
             Case {3, "Обновление готово к установке", "", "editor.update.restart", "Установить и перезапустить",
                 "editor.update.on-exit"},
             Case {4, "Не удалось загрузить обновление", "Нет связи с сервером обновлений.", "editor.update.retry",
                 "Повторить", "editor.update.later"},
             Case {5, "Не удалось установить обновление", "Не удалось проверить файл обновления. Загрузите его снова.",
                 "editor.update.reload", "Загрузить повторно", "editor.update.later"},
             Case {6, "Не удалось установить обновление",
                 "Не удалось установить обновление. Нажмите «Повторить». Если ошибка повторится, обратитесь в поддержку.",
                 "editor.update.retry", "Повторить", "editor.update.later"},
             Case {7, "Недостаточно места на диске", "Для установки обновления требуется 300 МБ.", "editor.update.retry",
                 "Повторить", "editor.update.later"},
         }) {
        SCOPED_TRACE(c.State);
        service.Change(c.State);
        // Each state gets a popover opened for it and closed at the end of the pass, so nothing is
        // read from the previous state's content. The rebuild of an open popover has its own test
        // below.
        shell.ShowUpdatePopover();
        Settle();
        const QStringList texts = Texts(shell.Popover());
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.front(), QString::fromUtf8(c.Heading));
        UButton* main = PopoverButton(c.Main);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->Ziver(), QString::fromUtf8(c.MainText));
        EXPECT_EQ(main->Primary, c.State != 2);
        EXPECT_EQ(main->height(), 28);
        EXPECT_GE(main->width(), 88);
        // Checked both ways: states 2 and 3 must not offer to postpone, since one is already
        // loading and the other offers installing on exit instead.
        EXPECT_EQ(PopoverButton("editor.update.later") != nullptr, std::string(c.Second) == "editor.update.later");
        if (*c.Second) {
            EXPECT_NE(PopoverButton(c.Second), nullptr);
        }
        // The mark and the message go together: states 1 to 3 must have no mark, states 4 to 7
        // must have one.
        const bool warned = *c.Message != '\0';
        EXPECT_EQ(shell.Popover()->findChild<QWidget*>(QStringLiteral("warn-mark")) != nullptr, warned);
        if (warned) {
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.Message)));
        }
        EXPECT_GE(shell.Popover()->width(), c.State == 1 ? 358 : 400);
        shell.CloseUpdatePopover();
        Settle();
    }
}

TEST_F(UpdatePopoverTest, TheOfferNamesTitleInstalledVersionSizeAndAtMostEightNotes)
{
    std::string notes;
    // Four lines that come to nothing follow the second note: an empty tag pair, a lone bullet,
    // asterisks and a blank. They must not use up the limit of eight; if they did, the list would
    // end at note 4 instead of 8.
    for (int line = 1; line <= 10; ++line) {
        notes += "- Изменение " + std::to_string(line) + "\n";
        if (line == 2) {
            notes += "<p></p>\n  •  \n***\n\n";
        }
    }
    service.offered = Release(notes, 42 << 20);
    service.Change(1);
    OpenPopover();
    const QStringList texts = Texts(shell.Popover());
    ASSERT_GE(texts.size(), 3);
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Ziver Quorin 2.4 · установлена ")));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral(" · 42 МБ")));
    EXPECT_EQ(texts[2], QStringLiteral("Что нового:"));
    // Heading, sub-line and list title take the first three places, so everything after them must
    // be notes. A button caption among the texts would break the count of eight.
    QStringList listed = texts.mid(3);
    ASSERT_EQ(listed.size(), 8);
    EXPECT_EQ(listed.front(), QStringLiteral("•  Изменение 1"));
    EXPECT_EQ(listed.back(), QStringLiteral("•  Изменение 8"));

    // Without a size the sub-line ends at the installed version; without notes no list.
    shell.CloseUpdatePopover();
    // The notes are not an empty string, but both lines come to nothing once the tag and the dash
    // are gone, so the list title must go as well.
    service.offered = Release("<br>\n-\n", 0);
    service.Change(1);
    OpenPopover();
    const QStringList bare = Texts(shell.Popover());
    EXPECT_FALSE(bare[1].contains(QStringLiteral("МБ")));
    EXPECT_FALSE(bare.contains(QStringLiteral("Что нового:")));
}

TEST(ReleaseNotesTest, LinesLoseTagsSpacesAndBulletsAndEmptyOnesGo)
{
    struct Case {
        const char* Notes;
        QStringList Lines;
    };
    // Tags go first, then spaces and any mix of leading bullets, so "*•-Новый шаблон" keeps only
    // its words. Marks inside or at the end of a line stay: "-x-" gives "x-". A pair of angle
    // brackets with nothing between them is no tag and is kept. The last case cuts ten lines to
    // eight.
    const Case cases[] = {
        {"", {}},
        {"<b>Быстрее</b> печать\r\n  *•-Новый шаблон  ", {QStringLiteral("Быстрее печать"), QStringLiteral("Новый шаблон")}},
        {"<ul>\n<li></li>\n- \n•\n**\n<>", {QStringLiteral("<>")}},
        {"a - b\n-x-", {QStringLiteral("a - b"), QStringLiteral("x-")}},
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n10", {"1", "2", "3", "4", "5", "6", "7", "8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Notes);
        EXPECT_EQ(ReleaseNotes::Lines(QString::fromUtf8(c.Notes)), c.Lines);
    }
}

TEST_F(UpdatePopoverTest, ADownloadOfNothingShowsAnEmptyBarAndZeroOfZero)
{
    service.offered = Release();
    service.Change(2);
    OpenPopover();
    auto* fill = shell.Popover()->findChild<QWidget*>(QStringLiteral("editor.update.progress.fill"));
    ASSERT_NE(fill, nullptr);
    // Nothing has been counted yet, so the bar has no total to take a share of; the fill must be
    // empty, not full or of some undefined width.
    EXPECT_EQ(fill->width(), 0);
    EXPECT_TRUE(Texts(shell.Popover()).contains(QStringLiteral("0 МБ из 0 МБ")));
}

TEST_F(UpdatePopoverTest, FromDownloadToReadyTheOpenPopoverIsRebuiltInPlace)
{
    service.offered = Release();
    service.downloaded = 10 << 20;
    service.total = 40 << 20;
    service.Change(2);
    OpenPopover();
    // Kept across the change of state so that it can be compared afterwards. The fill and bar
    // below belong to the content that the change throws away, and must not be used after it.
    QWidget* flyout = shell.Popover();
    auto* fill = flyout->findChild<QWidget*>(QStringLiteral("editor.update.progress.fill"));
    ASSERT_NE(fill, nullptr);
    auto* bar = flyout->findChild<QWidget*>(QStringLiteral("editor.update.progress"));
    // 10 of 40 МБ is a quarter; widths are whole pixels, so one pixel of rounding is allowed.
    EXPECT_NEAR(fill->width(), bar->width() / 4.0, 1.0);
    EXPECT_TRUE(Texts(flyout).contains(QStringLiteral("10 МБ из 40 МБ")));

    service.Change(3);
    Settle();
    // The same widget must still be there with new content: replacing the whole popover would also
    // bring the right buttons, but would fail here.
    EXPECT_EQ(shell.Popover(), flyout);
    EXPECT_TRUE(flyout->isVisible());
    // Searched among all children, so an old bar that was merely hidden would still be found.
    EXPECT_EQ(flyout->findChild<QWidget*>(QStringLiteral("editor.update.progress")), nullptr);
    EXPECT_NE(PopoverButton("editor.update.restart"), nullptr);
    EXPECT_NE(PopoverButton("editor.update.on-exit"), nullptr);
    EXPECT_EQ(PopoverButton("editor.update.hide"), nullptr);
}

TEST_F(UpdatePopoverTest, TheButtonsCallTheServiceAndCloseThePopover)
{
    service.offered = Release();
    service.Change(1);
    OpenPopover();
    Click(*PopoverButton("editor.update.now"));
    EXPECT_EQ(service.downloads, 1);

    // Pressed without opening again: starting the download leaves the popover up.
    Click(*PopoverButton("editor.update.later"));
    EXPECT_EQ(service.laters, 1);
    EXPECT_FALSE(icon->PopoverOpen());

    service.Change(5);
    OpenPopover();
    Click(*PopoverButton("editor.update.reload"));
    // Loading a damaged file again goes through the same service call as a retry, so it is counted
    // there.
    EXPECT_EQ(service.retries, 1);

    // The popover is still open after the reload, and this change turns it into the download form,
    // where the hide button is found without opening it again.
    service.Change(2);
    Click(*PopoverButton("editor.update.hide"));
    EXPECT_FALSE(icon->PopoverOpen());

    service.Change(3);
    OpenPopover();
    Click(*PopoverButton("editor.update.on-exit"));
    EXPECT_TRUE(service.installAtExit);
    EXPECT_FALSE(icon->PopoverOpen());
    // The whole list is compared, so this also shows that none of the earlier buttons left a
    // status text.
    EXPECT_EQ(owner.statusTexts, QStringList {QStringLiteral("Обновление будет установлено при выходе из программы")});
}

TEST_F(UpdatePopoverTest, ARunningPrintJobDisablesTheRestartAndRestartingDoesNothing)
{
    // Set before the popover opens, so that the button is disabled from the start.
    owner.printing = true;
    service.offered = Release();
    service.Change(3);
    OpenPopover();
    UButton* restart = PopoverButton("editor.update.restart");
    ASSERT_NE(restart, nullptr);
    EXPECT_FALSE(restart->isEnabled());
    EXPECT_FALSE(restart->toolTip().isEmpty());

    // Called directly, past the disabled button: the method has to check for printing itself. It
    // asks for no quit and raises no flag, yet still closes the popover.
    QCoro::waitFor(shell.RestartForUpdate());
    EXPECT_EQ(owner.quitRequests, 0);
    EXPECT_FALSE(service.restartAfterInstall);
    EXPECT_FALSE(icon->PopoverOpen());

    // The print job ended: the next sync enables the button.
    owner.printing = false;
    OpenPopover();
    shell.SyncUpdates();
    EXPECT_TRUE(PopoverButton("editor.update.restart")->isEnabled());
}

TEST_F(UpdatePopoverTest, TheRestartFlagStandsOnlyWhileTheQuitIsAskedUnlessTheWindowCloses)
{
    struct Case {
        QuitAnswer Answer;
        bool FlagAfter;
        bool Fails;
    };
    service.offered = Release();
    service.Change(3);
    bool flagDuringQuit = false;
    // Runs while the quit is being asked and notes the flag at that moment; after the call it
    // would be too late, as a refused or failed quit takes the flag down again.
    owner.duringQuit = [&] { flagDuringQuit = service.restartAfterInstall; };
    // Closes stands last because it leaves the flag raised, and a case after it would not start
    // with the flag down.
    for (const Case c : {Case {QuitAnswer::Refused, false, false}, Case {QuitAnswer::Fails, false, true},
             Case {QuitAnswer::Closes, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.Answer));
        owner.quitAnswer = c.Answer;
        // Cleared for each case, or a true from the previous one would hide a quit asked without
        // the flag.
        flagDuringQuit = false;
        std::exception_ptr failure;
        QCoro::waitFor(UpdateTaskFailure(shell.RestartForUpdate(), failure));
        EXPECT_EQ(failure != nullptr, c.Fails);
        EXPECT_TRUE(flagDuringQuit);
        EXPECT_EQ(service.restartAfterInstall, c.FlagAfter);
        // Whatever the answer, the update stays ready to install, so the restart can be asked for
        // again.
        EXPECT_EQ(service.state, 3);
    }
    // One quit for each of the three cases: neither a refusal nor a failure is tried again by
    // itself.
    EXPECT_EQ(owner.quitRequests, 3);
}

TEST_F(UpdatePopoverTest, TheRestartButtonAsksTheQuit)
{
    service.offered = Release();
    service.Change(3);
    OpenPopover();
    Click(*PopoverButton("editor.update.restart"));
    EXPECT_EQ(owner.quitRequests, 1);
    // The answer is left at the fixture's default. The flag is down afterwards, as it is when the
    // window stays open.
    EXPECT_FALSE(service.restartAfterInstall);
    EXPECT_FALSE(icon->PopoverOpen());
}

}
