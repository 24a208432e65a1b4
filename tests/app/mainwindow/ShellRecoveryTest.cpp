// The open tabs kept for recovery and offered back at the next start: what the exit marker decides,
// the tabs restored as they were (unsaved changes, files, the active tab), a bound file changed
// since as a dirty copy, one tab for a file opened before the restore or left twice by the last
// run, files changed during the question, discarding then cancelling, a save that takes over a
// background write, typing written once per 0.4 s, and the writes of quitting, also through the
// window's own quit sequence.
#include "RecoveryFixture.h"

#include "mainwindow/inline/InlineTyping.h"
#include "mainwindow/session/QuitSequence.h"
#include "toolkit/fields/InlineTextEditor.h"

#include <QElapsedTimer>

namespace {

using ShellRecoveryTest = RecoveryFixture;

TEST_F(ShellRecoveryTest, TheMarkerDecidesWhetherToAskRestoreOrStartFresh)
{
    // Two live processes: one counts as a running copy of this program, the other does not. The
    // rows use their ids to show that a live id alone does not make the marker's owner a running
    // copy.
    TestSupport::StoppedProcess copy;
    TestSupport::StoppedProcess otherProgram(TestSupport::StoppedProcess::Kind::OtherProgram);
    const struct {
        const char* name;
        std::string marker;
        bool asked;
        std::size_t restored;
        bool otherCopy;
    } rows[] = {
        {"a crash", DeadRun, true, 0, false},
        {"no marker", "", true, 0, false},
        {"this very id, reused after a crash", OwnRun(), true, 0, false},
        {"a live process of another program", "running " + std::to_string(otherProgram.Id()), true, 0, false},
        {"two spaces", "running  " + std::to_string(copy.Id()), true, 0, false},
        {"kept for the next start", "keep", false, 2, false},
        {"quit", "quit", false, 0, false},
        {"a live copy of this program", "running " + std::to_string(copy.Id()), false, 0, true},
    };
    // The "two spaces" row names the same live copy as the last row, yet is treated as a crash,
    // because the marker's form has to match exactly. Rows that ask are answered with "cancel", so
    // they restore nothing.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears what the previous row left, since all rows share one profile folder.
        std::filesystem::remove_all(Sessions());
        // The copy holds instance.json as a running copy does.
        RecordRunningCopy(copy);
        LeaveSession(row.marker);
        QCoro::Task<> offer;
        auto shell = NextStart(offer);
        if (row.asked) {
            Answer(*shell, "recovery-session", "cancel");
        }
        ASSERT_TRUE(Ended(*shell));
        QCoro::waitFor(std::move(offer));
        // For the rows that must not ask, this shows that no question is left open after the offer
        // has ended.
        EXPECT_EQ(shell->Context().VisibleWindow("recovery-session"), nullptr);
        EXPECT_EQ(shell->Tabs().All().size(), row.restored);
        // Beside a live copy this window may not write the marker: it belongs to the copy that is
        // running, and overwriting it would hide a later crash of that copy.
        EXPECT_EQ(shell->Recovery().ExitMarkerAllowed(), !row.otherCopy);
        if (row.otherCopy) {
            EXPECT_EQ(shell->Recovery().LastExit(), row.marker) << "the other copy's marker stays";
            EXPECT_FALSE(shell->Recovery().Enabled());
            EXPECT_EQ(Element::Text(*shell, "editor.status").toStdString(),
                "Ziver Quorin уже открыта. Продолжите работу в открытом окне программы.");
        } else {
            EXPECT_EQ(shell->Recovery().LastExit(), OwnRun());
        }
        if (row.asked) {
            EXPECT_FALSE(shell->Recovery().Enabled()) << "cancelled: off for the run";
            // Cancelling switches recovery off for this run, and that is what protects the two
            // stored tabs from being overwritten by this window's writes.
            EXPECT_EQ(Written()->Tabs.size(), 2U) << "the files stay for the next start";
        }
        if (row.marker == "quit") {
            EXPECT_TRUE(shell->Recovery().Enabled());
            EXPECT_TRUE(Written()->Tabs.empty()) << "a fresh generation";
            // Starting fresh does not delete the old index; it must be found again in the folder
            // under a name that starts with "preserved-".
            bool preserved = false;
            for (const auto& entry : std::filesystem::directory_iterator(Sessions())) {
                preserved = preserved || entry.path().filename().string().starts_with("preserved-");
            }
            EXPECT_TRUE(preserved) << "the old index kept as a preserved copy";
        }
    }
}

TEST_F(ShellRecoveryTest, RestoredTabsComeBackAsTheyWereWithTheirUnsavedChanges)
{
    // Leaves two tabs behind: index 0 is bound to a file and has an unsaved change, index 1 is
    // new, has no file and was active.
    const LeftBehind left = LeaveSession(DeadRun);
    QCoro::Task<> offer;
    auto shell = NextStart(offer);
    QWidget* dialog = WaitForWindow(*shell, "recovery-session");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Element::Text(*dialog, "recovery-session.message").startsWith(QStringLiteral("Найдены автоматически сохранённые документы в ")));
    Answer(*shell, "recovery-session", "restore");
    QCoro::waitFor(std::move(offer));

    ASSERT_EQ(shell->Tabs().All().size(), 2U);
    const auto& bound = shell->Tabs().All()[0];
    const auto& fresh = shell->Tabs().All()[1];
    // The ids are the same as in the last run, so the next write continues the same tabs instead
    // of adding new ones.
    EXPECT_EQ(bound->Id, left.BoundId);
    EXPECT_EQ(fresh->Id, left.NewId);
    EXPECT_EQ(shell->Tabs().Active(), fresh) << "the tab that was active";
    ASSERT_TRUE(bound->Session->Target().has_value()) << "the file is unchanged: still bound";
    EXPECT_EQ(bound->Session->Target()->Path(), Tamsel::Paths::RealPath(left.Path));
    EXPECT_TRUE(bound->Session->Dirty());
    EXPECT_EQ(ValueRules::S(bound->Session->CurrentShared()->at("elements")[0], "text"), "Изменено");
    EXPECT_FALSE(fresh->Session->Target().has_value());
    EXPECT_EQ(ValueRules::S(fresh->Session->CurrentShared()->at("elements")[0], "text"), "Новый текст");
    EXPECT_TRUE(shell->Recovery().Enabled());
    EXPECT_EQ(shell->Context().VisibleWindow("message"), nullptr) << "no copies to tell of";

    // Working on, the restored tabs are written again.
    shell->Author().Edit([](Json& document) { document["elements"][0]["text"] = "Дальше"; });
    // The edit went to the active tab, which is index 1. Waiting for its text in the files shows
    // that the restored window took up background writing again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Written()->Tabs.size() == 2 && Written()->Tabs[1].Document["elements"][0]["text"] == "Дальше"; }, 3000));
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

TEST_F(ShellRecoveryTest, ABoundFileChangedSinceComesBackAsAListedCopyThatAsksBeforeClosing)
{
    const std::string path = files.Write("Цены.ov", TitledLabel("Цены").dump());
    {
        auto shell = WorkingShell();
        QCoro::waitFor(shell->Documents().OpenLabel(path));
        Settle();
        // The tab must be clean before the write, so that the dirty state seen after the restore
        // can come only from the change of the file.
        ASSERT_FALSE(shell->Author().Document()->Dirty());
        shell->Recovery().Write();
        // "keep" makes the next start restore without asking, so the first window to appear is the
        // message about copies.
        shell->Recovery().MarkExit("keep");
    }
    // Another program changed the file: the clean tab is now the only copy of what it showed.
    files.Write("Цены.ov", TitledLabel("Цены", "Другой текст").dump());
    QCoro::Task<> offer;
    auto shell = NextStart(offer);
    QWidget* message = WaitForWindow(*shell, "message");
    ASSERT_NE(message, nullptr);
    const QString shown = Element::Text(*message, "message.text");
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Вкладки восстановлены как копии."))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Цены")));
    ASSERT_EQ(shell->Tabs().All().size(), 1U);
    const auto tab = shell->Tabs().All()[0];
    // Without a target, a save cannot silently overwrite what the other program wrote to the file.
    EXPECT_FALSE(tab->Session->Target().has_value());
    EXPECT_TRUE(tab->Session->Dirty());
    EXPECT_EQ(ValueRules::S(tab->Session->CurrentShared()->at("elements")[0], "text"), "Сыр");
    ClickAndWaitClosed(*shell, *message, "message.close", "message");
    QCoro::waitFor(std::move(offer));

    // The task is kept while the prompt is answered, and awaited after that; awaiting it first
    // would block, because closing waits for the answer.
    auto closing = shell->Tabs().Close(tab);
    Answer(*shell, "document-dirty", "cancel");
    QCoro::waitFor(std::move(closing));
    EXPECT_EQ(shell->Tabs().All().size(), 1U) << "the copy stays until the user says";
}

TEST_F(ShellRecoveryTest, AFileOpenedBeforeTheRestoreIsOneTabInFrontHoldingTheLastRunsChanges)
{
    const struct {
        const char* name;
        std::string marker;
        // Typed into the tab opened before the restore, or none.
        std::optional<std::string> edited;
    } rows[] = {
        {"kept at the end of the session, opened from the command line", "keep", std::nullopt},
        {"after a crash, restored when asked", DeadRun, std::nullopt},
        {"changed before the restore: the restored tab is a listed copy", "keep", "Моё"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(Sessions());
        // The rows differ in the marker: "keep" restores at once, while the marker of a dead run
        // brings the question that is answered below.
        const LeftBehind left = LeaveSession(row.marker);
        auto shell = Shell();
        // Opened first, as the start opens the files it names before the offer.
        shell->Documents().OpenPath(left.Path);
        Settle();
        if (row.edited) {
            Edit(*shell, *row.edited);
        }
        QCoro::Task<> offer = shell->Recovery().BeginOffer();
        if (row.marker == DeadRun) {
            Answer(*shell, "recovery-session", "restore");
        }
        if (row.edited) {
            QWidget* message = WaitForWindow(*shell, "message");
            ASSERT_NE(message, nullptr);
            EXPECT_TRUE(Element::Text(*message, "message.text").contains(QStringLiteral("Файл")));
            ClickAndWaitClosed(*shell, *message, "message.close", "message");
        }
        QCoro::waitFor(std::move(offer));
        Settle();

        const auto& tabs = shell->Tabs().All();
        // Unchanged, the opened tab gives way to the restored one, which makes 2 with the new tab.
        // Changed, it stays and the restored one joins as a copy: 3.
        ASSERT_EQ(tabs.size(), row.edited ? 3U : 2U);
        const auto& front = tabs[0];
        EXPECT_EQ(shell->Tabs().Active(), front) << "the label asked for stays in front";
        ASSERT_TRUE(front->Session->Target().has_value());
        EXPECT_EQ(front->Session->Target()->Path(), Tamsel::Paths::RealPath(left.Path));
        EXPECT_TRUE(front->Session->Dirty());
        EXPECT_EQ(ValueRules::S(front->Session->CurrentShared()->at("elements")[0], "text"), row.edited.value_or("Изменено"));
        // Reads as a comparison of two truths: the front tab has the last run's id exactly when
        // nothing was typed into it before the restore.
        EXPECT_EQ(front->Id == left.BoundId, !row.edited) << "the restored tab in the place of the one opened";
        if (row.edited) {
            EXPECT_FALSE(tabs[1]->Session->Target().has_value()) << "the file stays with the changed tab";
            EXPECT_EQ(ValueRules::S(tabs[1]->Session->CurrentShared()->at("elements")[0], "text"), "Изменено");
        } else {
            EXPECT_EQ(shell->Context().VisibleWindow("message"), nullptr) << "no copies to tell of";
        }
        EXPECT_EQ(tabs.back()->Id, left.NewId);
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    }
}

TEST_F(ShellRecoveryTest, TwoTabsOfTheLastRunForOneFileComeBackAsOneUnlessTheSecondHoldsChanges)
{
    for (const bool secondChanged : {false, true}) {
        SCOPED_TRACE(secondChanged ? "the second changed" : "both as read");
        std::filesystem::remove_all(Sessions());
        const std::string path = files.Write("Сыр.ov", TitledLabel("Сыр").dump());
        {
            // As an earlier run left them: each read the file into a tab of its own.
            auto shell = WorkingShell();
            for (int tab = 0; tab < 2; ++tab) {
                // Named: g++ 12 destroys a temporary argument of a coroutine twice.
                std::optional<std::string> file = path;
                // Adds the document straight to the tabs, so the same file ends up in two of them.
                // The edit below goes to the second, which was added last.
                ASSERT_TRUE(QCoro::waitFor(shell->Tabs().AddDocument(std::nullopt, std::move(file), false)));
                Settle();
            }
            if (secondChanged) {
                Edit(*shell, "Изменено");
            }
            shell->Recovery().Write();
            shell->Recovery().MarkExit("keep");
        }
        QCoro::Task<> offer;
        auto shell = NextStart(offer);
        // A message appears in this case alone, since merging two equal tabs into one loses
        // nothing and makes no copy.
        if (secondChanged) {
            QWidget* message = WaitForWindow(*shell, "message");
            ASSERT_NE(message, nullptr);
            ClickAndWaitClosed(*shell, *message, "message.close", "message");
        }
        QCoro::waitFor(std::move(offer));
        const auto& tabs = shell->Tabs().All();
        // Two tabs that hold the file as read become 1. A changed second tab stays as a copy
        // without a target, so there are 2 and the file remains with the first.
        ASSERT_EQ(tabs.size(), secondChanged ? 2U : 1U);
        ASSERT_TRUE(tabs[0]->Session->Target().has_value());
        EXPECT_EQ(tabs[0]->Session->Target()->Path(), Tamsel::Paths::RealPath(path));
        if (secondChanged) {
            EXPECT_FALSE(tabs[1]->Session->Target().has_value());
            EXPECT_EQ(ValueRules::S(tabs[1]->Session->CurrentShared()->at("elements")[0], "text"), "Изменено");
        }
    }
}

TEST_F(ShellRecoveryTest, FilesChangedDuringTheQuestionOfferTheErrorChoiceAndThePreviousCopy)
{
    LeaveSession(DeadRun);
    QCoro::Task<> offer;
    auto shell = NextStart(offer);
    ASSERT_NE(WaitForWindow(*shell, "recovery-session"), nullptr);
    // Another copy writes meanwhile.
    const std::vector<Tamsel::RecoveryWorkspace> none;
    // Writes a generation without tabs while the question is open, so the files no longer match
    // the state the question was asked about.
    RecoveryFiles().Write(Sessions(), none, std::nullopt, std::nullopt, false, {});
    Answer(*shell, "recovery-session", "restore");
    ASSERT_NE(WaitForWindow(*shell, "recovery-error"), nullptr);
    // The restore must notice the change before it opens a tab; otherwise the window could hold a
    // mixture of two generations.
    EXPECT_TRUE(shell->Tabs().All().empty()) << "nothing restored from files that changed";
    EXPECT_TRUE(shell->ErrorText().startsWith(QStringLiteral("Не удалось восстановить вкладки. ")));
    EXPECT_TRUE(shell->ErrorText().endsWith(QStringLiteral(". В окне восстановления выберите «Вернуть прошлую копию»."))) << shell->ErrorText().toStdString();
    Answer(*shell, "recovery-error", "previous");
    QCoro::waitFor(std::move(offer));
    // The choice goes back past the empty generation to the one with two tabs.
    EXPECT_EQ(shell->Tabs().All().size(), 2U) << "the generation before the other copy's write: " << shell->ErrorText().toStdString();
    EXPECT_TRUE(shell->Recovery().Enabled());
    EXPECT_EQ(shell->Recovery().LastExit(), OwnRun());
}

TEST_F(ShellRecoveryTest, DiscardingThenCancellingLeavesRecoveryOffForTheRun)
{
    LeaveSession(DeadRun);
    QCoro::Task<> offer;
    auto shell = NextStart(offer);
    Answer(*shell, "recovery-session", "discard");
    QWidget* confirm = WaitForWindow(*shell, "recovery-discard");
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(Element::Text(*confirm, "recovery-discard.message").startsWith(QStringLiteral("Начать без восстановления вкладок?")));
    Answer(*shell, "recovery-discard", "cancel");
    QCoro::waitFor(std::move(offer));
    EXPECT_FALSE(shell->Recovery().Enabled());
    EXPECT_EQ(Element::Text(*shell, "editor.status").toStdString(), "Восстановление вкладок недоступно. Перезапустите программу");

    // Remembered before the new tab is added. The 600 ms wait is longer than the 0.4 s write
    // interval, so a scheduled write would have been counted by then.
    const std::uint32_t writes = shell->Recovery().Writes();
    AddLabel(*shell, TitledLabel("Потом"));
    QTest::qWait(600);
    EXPECT_EQ(shell->Recovery().Writes(), writes) << "nothing written";
    EXPECT_EQ(Written()->Tabs.size(), 2U) << "the files stay for the next start";
    // Caught inside: waiting for a task that failed may never return.
    std::string refusal;
    // The lambda's captures live in a temporary closure, which lasts until the end of this whole
    // expression. Since waitFor is part of it, the coroutine ends before its captures go.
    QCoro::waitFor([&]() -> QCoro::Task<> {
        try {
            co_await shell->Recovery().WriteForKeep();
        } catch (const Tamsel::InvalidOperationError& failure) {
            refusal = failure.what();
        }
    }());
    EXPECT_EQ(refusal, "Невозможно сохранить сеанс для следующего запуска.");
}

TEST_F(ShellRecoveryTest, ASaveTakesOverTheBackgroundWriteUnderWay)
{
    auto shell = WorkingShell();
    const std::string path = files.Write("Сыр.ov", TitledLabel("Сыр").dump());
    QCoro::waitFor(shell->Documents().OpenLabel(path));
    Settle();
    // The count goes up when a write starts, not when it ends, and the wait below uses this to
    // place the save while the background write may still be going on.
    const std::uint32_t before = shell->Recovery().Writes();
    shell->Author().Edit([](Json& document) { document["elements"][0]["text"] = "Фон"; });
    // Returns as soon as the timer started the background write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Recovery().Writes() > before; }, 2000));
    // Edits and saves without letting the event loop rest in between, so the save meets the
    // background write that still holds "Фон".
    shell->Author().Edit([](Json& document) { document["elements"][0]["text"] = "Сохранено"; });
    ASSERT_TRUE(QCoro::waitFor(shell->Documents().Save(false)));
    Settle();
    // Gives a background write that ends late the time to do harm: it must not put the older text
    // back over the saved state.
    QTest::qWait(100);
    EXPECT_EQ(Written()->Tabs.at(0).Document["elements"][0]["text"], "Сохранено");
    // The saved state must reach the recovery files as clean, or the next start would bring the
    // tab back as changed.
    EXPECT_FALSE(Written()->Tabs.at(0).Dirty);
    // The background write's late end left the expected index alone: the next write succeeds.
    shell->Author().Edit([](Json& document) { document["elements"][0]["text"] = "Ещё"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Written()->Tabs.at(0).Document["elements"][0]["text"] == "Ещё"; }, 3000));
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

TEST_F(ShellRecoveryTest, TypingOnTheLabelIsWrittenOncePerIntervalAndOnceAfter)
{
    auto shell = WorkingShell();
    AddLabel(*shell, TitledLabel("Ввод", ""));
    // The typing editor is opened by element id, so the id is read from the label just added.
    const std::string id = ValueRules::S(shell->Author().Document()->CurrentShared()->at("elements")[0], "id");
    shell->Typing().Begin(id);
    Tamsel::InlineTextEditor* editor = shell->Typing().Editor();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    Settle();
    const std::uint32_t before = shell->Recovery().Writes();
    QElapsedTimer typing;
    typing.start();
    // One key about every 40 ms for 2 s, far more often than the write interval. If each key
    // restarted the timer, nothing would be written until the typing stopped.
    while (typing.elapsed() < 2000) {
        QTest::keyClick(editor, Qt::Key_A);
        QTest::qWait(40);
    }
    // Twice the 0.4 s interval, so the write that holds the last keys has been made before the
    // count is read.
    QTest::qWait(800);
    const std::uint32_t writes = shell->Recovery().Writes() - before;
    // 2 s of typing at one write per 0.4 s, and the last keys after the typing stopped.
    EXPECT_GE(writes, 4U);
    // 2000 ms at one write per 400 ms gives about 5, plus one for the last keys; the range from 4
    // to 7 leaves room for slow timers. A write per key would give dozens.
    EXPECT_LE(writes, 7U);
    const auto record = Written();
    ASSERT_EQ(record->Tabs.size(), 1U);
    EXPECT_EQ(record->Tabs[0].Document["elements"][0]["text"], editor->Text().toStdString()) << "the typed text, not yet written into the label";
    EXPECT_TRUE(record->Tabs[0].Dirty);
    QTest::qWait(600);
    EXPECT_EQ(shell->Recovery().Writes() - before, writes) << "nothing more once written";
}

TEST_F(ShellRecoveryTest, TypingDroppedAndBegunAgainIsWrittenAway)
{
    auto shell = WorkingShell();
    AddLabel(*shell, TitledLabel("Ввод", "Сыр"));
    const std::string id = ValueRules::S(shell->Author().Document()->CurrentShared()->at("elements")[0], "id");
    // Gives an empty string while there is no record or no tab in it, so it can be polled before
    // the first write.
    const auto writtenText = [&] {
        const auto record = Written();
        return record && !record->Tabs.empty() ? ValueRules::S(record->Tabs[0].Document["elements"][0], "text") : std::string();
    };
    shell->Typing().Begin(id);
    ASSERT_NE(shell->Typing().Editor(), nullptr);
    // Typed once the editor has the focus, as a person types: before it, the letters are the
    // canvas's tool keys ("b" is the barcode tool).
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Typing().Editor()->hasFocus(); }, 2000));
    QTest::keyClicks(shell->Typing().Editor(), "abc");
    ASSERT_TRUE(QTest::qWaitFor([&] { return writtenText() == "Сырabc"; }, 3000));
    // Ends the typing and drops it: the label keeps "Сыр" while the files still hold "Сырabc".
    ASSERT_TRUE(shell->Typing().End(true));
    shell->Typing().Begin(id);
    ASSERT_NE(shell->Typing().Editor(), nullptr);
    // The new editor shows the same text as the label, but the files differ from both. The write
    // must be judged against what was last written and not against the label, or the dropped
    // letters would come back after a crash.
    EXPECT_TRUE(QTest::qWaitFor([&] { return writtenText() == "Сыр"; }, 3000)) << "the dropped typing stays in the files";
}

TEST_F(ShellRecoveryTest, QuittingWritesAnEmptyStateOrEveryTabAndFaultsSaveTheTyping)
{
    auto shell = WorkingShell();
    AddLabel(*shell, TitledLabel("Ввод", "До"));
    const std::string id = ValueRules::S(shell->Author().Document()->CurrentShared()->at("elements")[0], "id");
    shell->Typing().Begin(id);
    ASSERT_NE(shell->Typing().Editor(), nullptr);
    QTest::keyClicks(shell->Typing().Editor(), "!");
    // Called without waiting for a task, as a fault leaves no event loop to rely on: the typed
    // text must be in the label and in the files when it returns.
    EXPECT_TRUE(shell->SaveWorkAfterFault());
    EXPECT_EQ(shell->Typing().Editor(), nullptr) << "the typing ended into the label";
    EXPECT_EQ(Written()->Tabs.at(0).Document["elements"][0]["text"], "До!");

    QCoro::waitFor(shell->Recovery().WriteForKeep());
    EXPECT_EQ(Written()->Tabs.size(), 1U);
    // Writes a state without tabs although the tab is still open in the window; after an ordinary
    // quit there must be nothing to restore.
    EXPECT_TRUE(QCoro::waitFor(shell->Recovery().FinishOnQuit()));
    EXPECT_TRUE(Written()->Tabs.empty());

    // Another copy wrote since: its files are left alone and the quit goes on.
    const std::vector<Tamsel::RecoveryWorkspace> none;
    // The hash of the other copy's index is kept to show that the quit below leaves that index in
    // place while still answering true.
    const std::string theirs = RecoveryFiles().Write(Sessions(), none, std::nullopt, std::nullopt, false, {});
    EXPECT_TRUE(QCoro::waitFor(shell->Recovery().FinishOnQuit()));
    EXPECT_EQ(RecoveryFiles::IndexHash(Written()), theirs);

    // The marker's folder cannot be made: said in the status line, nothing thrown.
    std::filesystem::remove_all(Sessions());
    files.Write("sessions", "");
    // A plain file now stands where the sessions folder belongs, so neither the folder nor a file
    // inside it can be created, whatever rights the test runs with.
    std::filesystem::rename(files.Path("sessions"), Sessions());
    // MarkExit has no result and must not throw, as the quit has nobody left to handle it; the
    // failure goes to the status line.
    shell->Recovery().MarkExit("quit");
    EXPECT_TRUE(Element::Text(*shell, "editor.status").startsWith(QStringLiteral("Не удалось отметить завершение сеанса: ")));

    // Nor can the empty state be written: the user decides whether to quit all the same.
    for (const bool quit : {false, true}) {
        auto finishing = shell->Recovery().FinishOnQuit();
        QWidget* question = WaitForWindow(*shell, "quit-recovery-failure");
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(Element::Text(*question, "quit-recovery-failure.message")
                        .startsWith(QStringLiteral("Не удалось сохранить вкладки для восстановления.")));
        Answer(*shell, "quit-recovery-failure", quit ? "yes" : "cancel");
        // The answer becomes the result: "yes" gives true and lets the quit go on, "cancel" gives
        // false and stops it.
        EXPECT_EQ(QCoro::waitFor(std::move(finishing)), quit);
    }
}


TEST_F(ShellRecoveryTest, TheWindowsQuitLeavesNoTabOrEveryTabWithItsMarkerAndWritesNothingAfter)
{
    // "quit" first: the start after it finds nothing to offer.
    const struct {
        const char* name;
        bool keep;
        std::size_t kept;
        const char* marker;
    } rows[] = {
        {"quit", false, 0, "quit"},
        {"quit-keep", true, 1, "keep"},
    };
    // Both rows use one profile in this order. After "keep" the next start would restore a tab and
    // the counts below would be off.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto shell = WorkingShell();
        // Saved as it stands: "quit" asks nothing.
        AddLabel(*shell, TitledLabel("Выход"), true);
        // Runs the window's own quit sequence with the real recovery, so the files and the marker
        // checked below are the ones a user's quit would leave.
        QCoro::waitFor(shell->Quit().Request(row.keep));
        ASSERT_TRUE(shell->Quit().Finished());
        EXPECT_TRUE(shell->Tabs().All().empty());
        ASSERT_TRUE(Written().has_value());
        // The window has closed its tabs in both rows. With "keep" the files still hold 1, so
        // closing the tabs must not be written as a change.
        EXPECT_EQ(Written()->Tabs.size(), row.kept);
        EXPECT_EQ(shell->Recovery().LastExit(), row.marker);

        const std::uint32_t writes = shell->Recovery().Writes();
        // Asks for a write after the quit. If it were carried out, the now empty window would
        // replace the kept tab while the marker still said "keep".
        shell->Recovery().Schedule();
        QTest::qWait(600);
        EXPECT_EQ(shell->Recovery().Writes(), writes) << "nothing follows the marker";
        EXPECT_EQ(Written()->Tabs.size(), row.kept);
    }
}

}
