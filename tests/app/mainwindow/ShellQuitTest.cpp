// Quitting, driven by the window's own close button, the platform's close request, keys and the
// commands: the first close goes through, the save prompts in order and a cancel that keeps the
// window, a second close while a prompt is open, the busy line, a composing field, "quit-keep" and
// its refusals, the shutdown that nobody can answer and the session manager's request.
#include "ShellFixture.h"

#include "../LookSupport.h"

#include "commands/AppCommands.h"
#include "core/services/TamselError.h"
#include "editor/DocumentSession.h"
#include "editor/EditorEngine.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/session/QuitRecovery.h"
#include "mainwindow/session/QuitSequence.h"
#include "mainwindow/session/ShutdownRequests.h"
#include "mainwindow/start/HomeStart.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "toolkit/context/UiPause.h"
#include "toolkit/windows/frame/CaptionButton.h"
#include "toolkit/windows/frame/CaptionButtons.h"

#include <QInputMethodEvent>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;
using Tamsel::TamselShell;

// Both expected lines are spelled out here and compared with the window's error text, so a
// reworded message has to be changed in this place too.
constexpr const char* QuitBusyLine = "Программа занята. Дождитесь окончания операции и закройте её ещё раз.";
// Serves twice: as the failure the recovery double throws and as the text expected in the window,
// which shows that the exception's message reaches the error line unchanged.
constexpr const char* QuitKeepRefused = "Невозможно сохранить сеанс для следующего запуска.";

// What quitting asked of recovery, and how recovery answers.
struct QuitCalls {
    int finishes = 0;
    int keeps = 0;
    // Stays 0 when a quit is given up, because a program that goes on needs its recovery timer.
    int timerStops = 0;
    // Kept as a list and not as the last value, so a marker written twice, or before a refusal,
    // shows in the comparison.
    std::vector<std::string> marks;
    // Tabs and unsaved tabs when the keep was written.
    std::size_t keptTabs = 0;
    // Taken by the last keep that succeeded. A refused keep throws before the counts are read and
    // leaves them alone.
    std::size_t keptUnsaved = 0;
    // False makes recovery tell the quit to stop after the save prompts are answered.
    bool finishAnswer = true;
    bool markerAllowed = true;
    // Empty lets the keep succeed; other text becomes the message of the exception it throws.
    std::string keepFailure;
};

// Takes recovery's place in the quit sequence and writes no files. The sequence owns this object,
// so the counters live in a shared QuitCalls that the test can still read whatever becomes of the
// double. The shell is held by reference and is the same one whose Quit() owns the double.
class CountingRecovery final : public Tamsel::QuitRecovery {
public:
    CountingRecovery(TamselShell& shell, std::shared_ptr<QuitCalls> calls) : shell_(shell), calls_(std::move(calls)) {}

    QCoro::Task<bool> FinishOnQuit() override
    {
        ++calls_->finishes;
        co_return calls_->finishAnswer;
    }
    QCoro::Task<> WriteForKeep() override
    {
        // Counted before the possible throw, so a refused keep still shows as an attempt.
        ++calls_->keeps;
        if (!calls_->keepFailure.empty()) {
            // Thrown inside a coroutine, the exception is stored in the task and comes out where
            // the quit sequence awaits it, not at the call.
            throw Tamsel::InvalidOperationError(calls_->keepFailure);
        }
        // The tabs are read at the moment of the keep. If the sequence closed them first, this
        // would record 0, so the tests' expected 2 also proves the order: write, then close.
        calls_->keptTabs = shell_.Tabs().All().size();
        calls_->keptUnsaved = static_cast<std::size_t>(std::ranges::count_if(
            shell_.Tabs().All(), [](const auto& tab) { return tab->Session->Dirty(); }));
        co_return;
    }
    void StopTimer() override { ++calls_->timerStops; }
    bool ExitMarkerAllowed() const override { return calls_->markerAllowed; }
    void MarkExit(const std::string& kind) override { calls_->marks.push_back(kind); }

private:
    TamselShell& shell_;
    std::shared_ptr<QuitCalls> calls_;
};

// Gives each test a visible, active window whose quit talks to CountingRecovery. The helpers work
// through the real close button and the real prompts, and wait by running the event loop, since
// the quit is a coroutine that advances between events.
class ShellQuitTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        FreshShell();
    }
    // An active window with recovery answered and counted here.
    void FreshShell(const std::string& theme = "Light")
    {
        // New counters come before the new window, so a late call from the previous window's
        // double lands in the old object and not in the counts of the next case.
        calls = std::make_shared<QuitCalls>();
        // The new window is built before the assignment destroys the old one, so both exist for a
        // moment when a test calls this again.
        shell = Shell(theme);
        shell->Quit().SetRecovery(std::make_unique<CountingRecovery>(*shell, calls));
        shell->activateWindow();
        // Shortcuts and focus need an active window. A failed ASSERT here returns from this helper
        // and not from the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    }

    void AddUnsaved(const std::string& title)
    {
        Json document = Orvane::Editor::EditorEngine::Blank(58, 40);
        // The title is what the save prompt quotes, so the tests recognise by it which tab is
        // being asked about.
        document["title"] = title;
        AddLabel(*shell, document);
    }
    // The test label's copy open in a tab of its own, a rectangle drawn on it.
    std::string OpenChanged()
    {
        // The path goes back to the caller, who compares the file's content before and after the
        // quit.
        const std::string path = LabelCopy();
        QCoro::waitFor(shell->Documents().OpenLabel(path));
        Settle();
        auto& author = shell->Author();
        author.Edit([&](Json& document) { document["elements"].push_back(author.NewElement("rectangle")); });
        Settle();
        return path;
    }

    void ClickCloseButton()
    {
        Tamsel::CaptionButtons* buttons = nullptr;
        // The cast is tried on each child widget and the first match ends the search, so the test
        // needs no object name for the button row.
        for (QWidget* widget : shell->findChildren<QWidget*>()) {
            if ((buttons = dynamic_cast<Tamsel::CaptionButtons*>(widget)) != nullptr) {
                break;
            }
        }
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(&buttons->Close(), Qt::LeftButton);
    }
    // Closed means hidden here. The shell object still exists afterwards, which is why tests can
    // go on to read its tabs, its quit state and its counters.
    bool Closes() { return QTest::qWaitFor([this] { return !shell->isVisible(); }, 3000); }
    // Nothing happens within a short wait: no question opens and the window stays.
    bool StaysWithoutQuestion()
    {
        // The wait ends early if a question appears, so a failure is quick, while a pass takes the
        // full 300 ms. Running() is checked as well, because a quit that is still waiting
        // somewhere would also show no question.
        const bool asked = QTest::qWaitFor([this] { return shell->Context().VisibleWindow("document-dirty") != nullptr; }, 300);
        return !asked && shell->isVisible() && !shell->Quit().Running();
    }
    std::string DirtyQuestion()
    {
        // An empty string stands for a prompt that did not open in time, so a comparison with the
        // expected text fails instead of reading through a null pointer.
        QWidget* question = WaitForWindow(*shell, "document-dirty");
        return question ? Element::Text(*question, "document-dirty.message").toStdString() : std::string();
    }
    // Clicks the answer once the save prompt asks the question; the next may follow at once.
    void AnswerQuestion(const std::string& message, const std::string& answer)
    {
        QWidget* question = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            question = shell->Context().VisibleWindow("document-dirty");
            // Successive prompts share one window id. Without the comparison of the message, the
            // click could go to the previous prompt while it is still closing, and the next tab
            // would get no answer.
            return question != nullptr && Element::Text(*question, "document-dirty.message").toStdString() == message;
        }, 2000)) << message;
        Click(Element::Button(*question, "document-dirty.actions." + answer));
        Settle();
    }
    int OpenDirtyQuestions() const
    {
        // VisibleWindow gives back a single window, so a second prompt with the same id would go
        // unnoticed there; counting over the whole list shows it.
        int count = 0;
        for (QWidget* window : shell->Context().Windows()) {
            count += window->isVisible() && Tamsel::UiContext::WindowId(*window) == "document-dirty" ? 1 : 0;
        }
        return count;
    }

    // FreshShell puts a new object here for each window, so a test must read through this member
    // and not keep a reference from before.
    std::shared_ptr<QuitCalls> calls = std::make_shared<QuitCalls>();
    std::unique_ptr<TamselShell> shell;
};

TEST_F(ShellQuitTest, TheFirstClickOnTheCloseButtonQuitsAndLaterRequestsDoNothing)
{
    // The first pass uses the window made by SetUp. The second needs a new one, because the first
    // has been closed by then.
    for (const bool withTab : {false, true}) {
        SCOPED_TRACE(withTab ? "a saved tab" : "no label");
        if (withTab) {
            FreshShell();
            AddLabel(*shell, Orvane::Editor::EditorEngine::Blank(58, 40), true);
        }
        ClickCloseButton();
        ASSERT_TRUE(Closes()) << "one click";
        EXPECT_EQ(calls->finishes, 1);
        EXPECT_EQ(calls->timerStops, 1);
        EXPECT_EQ(calls->marks, std::vector<std::string> {"quit"});
        EXPECT_TRUE(shell->Tabs().All().empty());
        // Asks for the other flavour on purpose: if the finished quit ran again, a "keep" mark
        // would follow the "quit" already in the list.
        QCoro::waitFor(shell->Quit().Request(true));
        EXPECT_EQ(calls->marks, std::vector<std::string> {"quit"}) << "a finished quit is not run again";
    }
}

// The tabs are «Первая» at index 0 and the opened file at index 1, which is active. The prompts
// therefore come in the order 1, 0, and the checks below look at the tabs by those indexes.
TEST_F(ShellQuitTest, TheActiveTabIsAskedFirstAndACancelInTheSecondKeepsTheWindowAndTheFirstAnswer)
{
    AddUnsaved("Первая");
    const std::string path = OpenChanged();
    const std::string before = TempFolder::Read(path);
    ClickCloseButton();
    EXPECT_EQ(DirtyQuestion(), "Сохранить изменения в «Молоко»?");
    Answer(*shell, "document-dirty", "save");
    EXPECT_EQ(DirtyQuestion(), "Сохранить изменения в «Первая»?");
    Answer(*shell, "document-dirty", "cancel");

    EXPECT_TRUE(StaysWithoutQuestion());
    ASSERT_EQ(shell->Tabs().All().size(), 2U);
    EXPECT_FALSE(shell->Tabs().All()[1]->Session->Dirty()) << "the saved tab stays saved";
    // The save reaches the disk before the second question is answered, so the cancel has nothing
    // to take back there.
    EXPECT_NE(TempFolder::Read(path), before);
    EXPECT_TRUE(shell->Tabs().All()[0]->Session->Dirty());
    // Recovery is told to finish after the last question, so a cancel in the middle must leave its
    // files and the marker untouched.
    EXPECT_EQ(calls->finishes, 0);
    EXPECT_TRUE(calls->marks.empty());

    // The platform's close request asks again, now only about the tab still changed.
    Element::CloseButton(*shell);
    EXPECT_EQ(DirtyQuestion(), "Сохранить изменения в «Первая»?");
    Answer(*shell, "document-dirty", "discard");
    ASSERT_TRUE(Closes());
    EXPECT_EQ(calls->marks, std::vector<std::string> {"quit"});
}

TEST_F(ShellQuitTest, ASecondCloseWhileThePromptIsOpenDoesNothing)
{
    AddUnsaved("Первая");
    Element::CloseButton(*shell);
    ASSERT_FALSE(DirtyQuestion().empty());
    ClickCloseButton();
    // The tasks are kept and not awaited: a request that wrongly joined the first quit would wait
    // for its prompt, and awaiting it here would hang the test.
    QCoro::Task<> again = shell->Quit().Request(false);
    QCoro::Task<> keeping = shell->Quit().Request(true);
    Settle();
    EXPECT_TRUE(again.isReady() && keeping.isReady()) << "both returned at once";
    EXPECT_EQ(OpenDirtyQuestions(), 1);
    EXPECT_TRUE(shell->Quit().Running());
    EXPECT_EQ(calls->keeps, 0) << "the second request, of another flavour, did not start";
    Answer(*shell, "document-dirty", "discard");
    ASSERT_TRUE(Closes());
    EXPECT_EQ(calls->finishes, 1);
    EXPECT_EQ(calls->marks, std::vector<std::string> {"quit"});
}

TEST_F(ShellQuitTest, WhileAnActionRunsAQuitShowsTheBusyLineAndChangesNothing)
{
    AddUnsaved("Первая");
    auto released = std::make_shared<bool>(false);
    // A coroutine lambda's captures live in the closure and not in the coroutine frame, so the
    // closure has to outlast the run; it is handed over with the call to Execute. The shared flag
    // lets the test end the action later.
    std::function<QCoro::Task<>()> action = [released]() -> QCoro::Task<> {
        while (!*released) {
            co_await Tamsel::UiPause(std::chrono::milliseconds(10));
        }
    };
    QCoro::Task<> running = shell->Execute(std::move(action));
    ASSERT_TRUE(shell->Busy());
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "quit-keep" : "quit");
        shell->Run([] {});
        QCoro::waitFor(shell->Quit().Request(keep));
        EXPECT_EQ(shell->ErrorText(), QString::fromUtf8(QuitBusyLine));
        EXPECT_TRUE(StaysWithoutQuestion());
    }
    Element::CloseButton(*shell);
    EXPECT_TRUE(StaysWithoutQuestion());
    // The counters only grow, so a sum of 0 means that neither was called.
    EXPECT_EQ(calls->keeps + calls->finishes, 0);

    *released = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.isReady(); }, 2000));
    Element::CloseButton(*shell);
    Answer(*shell, "document-dirty", "discard");
    EXPECT_TRUE(Closes()) << "once the action ended, the close goes through";
}

TEST_F(ShellQuitTest, AFieldThatComposesHoldsTheCloseUntilTheCompositionEnds)
{
    AddUnsaved("Первая");
    auto* width = dynamic_cast<Tamsel::UField*>(Element::Element(*shell, "editor.inspector.ziver.widthMM"));
    ASSERT_NE(width, nullptr);
    Click(width);
    // Preedit text without a commit string puts the field into composition, as an input method
    // does while the user is still choosing.
    QInputMethodEvent composing(QStringLiteral("ни"), {});
    QApplication::sendEvent(width, &composing);
    ASSERT_TRUE(width->ImeActive());

    ClickCloseButton();
    EXPECT_TRUE(StaysWithoutQuestion());
    // Unlike the busy case, a close held back by a composition says nothing in the error line.
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();

    // An empty preedit with no commit string ends the composition and adds no text to the field.
    QInputMethodEvent committed({}, {});
    QApplication::sendEvent(width, &committed);
    ASSERT_FALSE(width->ImeActive());
    ClickCloseButton();
    EXPECT_FALSE(DirtyQuestion().empty());
}

TEST_F(ShellQuitTest, AltF4AndCtrlQAskAsTheMenuDoes)
{
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifier modifier;
    } cases[] {{"Alt+F4", Qt::Key_F4, Qt::AltModifier}, {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each key closes its window, so each row starts with a new one and with empty counters.
        FreshShell();
        AddUnsaved("Первая");
        QTest::keyClick(shell.get(), row.key, row.modifier);
        EXPECT_EQ(DirtyQuestion(), "Сохранить изменения в «Первая»?");
        Answer(*shell, "document-dirty", "discard");
        EXPECT_TRUE(Closes());
        EXPECT_EQ(calls->marks, std::vector<std::string> {"quit"});
    }
}

TEST_F(ShellQuitTest, QuitKeepAsksNothingAboutTheTabsAndLeavesTheirFilesAlone)
{
    AddUnsaved("Первая");
    const std::string path = OpenChanged();
    const std::string before = TempFolder::Read(path);
    RunCommand(*shell, "quit-keep");
    // Looked at straight after the command and before the wait for the close, when a prompt would
    // still be on the screen.
    EXPECT_EQ(OpenDirtyQuestions(), 0);
    ASSERT_TRUE(Closes());
    EXPECT_EQ(calls->keeps, 1);
    // One tab is new and the other is a changed file: 2 tabs, both unsaved, and both still open
    // when the keep is written.
    EXPECT_EQ(calls->keptTabs, 2U);
    EXPECT_EQ(calls->keptUnsaved, 2U);
    EXPECT_EQ(calls->finishes, 0) << "no empty recovery state";
    EXPECT_EQ(calls->marks, std::vector<std::string> {"keep"});
    EXPECT_EQ(TempFolder::Read(path), before);
}

TEST_F(ShellQuitTest, AQuitThatCannotFinishLeavesTheProgramAsItWas)
{
    const struct {
        const char* name;
        bool keep;
        bool finishAnswer;
        const char* keepFailure;
        const char* shown;
    } cases[] {
        {"quit-keep with recovery off", true, true, QuitKeepRefused, QuitKeepRefused},
        {"quit whose recovery says stop", false, false, "", ""},
    };
    AddUnsaved("Первая");
    AddUnsaved("Вторая");
    // Both rows use the same window. The second row can only ask about two tabs if the refused
    // keep of the first row left them open and unsaved.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        calls->finishAnswer = row.finishAnswer;
        // The second row's empty text also clears the failure set by the first.
        calls->keepFailure = row.keepFailure;
        QCoro::Task<> quitting = shell->Quit().Request(row.keep);
        if (!row.keep) {
            // «Вторая» was added last and is active, so it is asked about first.
            AnswerQuestion("Сохранить изменения в «Вторая»?", "discard");
            AnswerQuestion("Сохранить изменения в «Первая»?", "discard");
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return quitting.isReady(); }, 2000));
        EXPECT_EQ(shell->ErrorText(), QString::fromUtf8(row.shown));
        EXPECT_TRUE(StaysWithoutQuestion());
        // In the quit row both tabs were answered with "discard" and still must be here: the
        // answers take effect only once recovery has agreed to finish.
        EXPECT_EQ(shell->Tabs().All().size(), 2U);
        EXPECT_TRUE(calls->marks.empty());
        EXPECT_EQ(calls->timerStops, 0);
    }
}

TEST_F(ShellQuitTest, QuitKeepSettlesTypedInspectorValuesFirstAndACancelStopsIt)
{
    AddUnsaved("Первая");
    auto input = std::make_unique<FakeInspectorInput>();
    // The flags are taken out before the input is moved into the inspector, since the pointer is
    // empty after the move.
    const std::shared_ptr<bool> pending = input->pending;
    const std::shared_ptr<int> applied = input->applied;
    shell->Inspector().SetInput(std::move(input));
    *pending = true;

    QCoro::Task<> quitting = shell->Quit().Request(true);
    Answer(*shell, "inspector-draft", "cancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return quitting.isReady(); }, 2000));
    EXPECT_TRUE(*pending);
    // The inspector's draft is settled before recovery writes, so a cancel there means that no
    // keep was attempted and the typed value is still pending.
    EXPECT_EQ(calls->keeps, 0);
    EXPECT_TRUE(StaysWithoutQuestion());

    quitting = shell->Quit().Request(true);
    Answer(*shell, "inspector-draft", "apply");
    ASSERT_TRUE(Closes());
    EXPECT_EQ(*applied, 1);
    EXPECT_EQ(calls->keeps, 1);
    EXPECT_EQ(calls->marks, std::vector<std::string> {"keep"});
}

TEST_F(ShellQuitTest, WithoutLeaveForTheMarkerTheQuitStillGoesThrough)
{
    // Recovery refuses the marker when, for example, another running copy owns it; the quit must
    // skip MarkExit and still close the window.
    calls->markerAllowed = false;
    RunCommand(*shell, "quit");
    ASSERT_TRUE(Closes());
    EXPECT_EQ(calls->finishes, 1);
    EXPECT_TRUE(calls->marks.empty());
}

TEST_F(ShellQuitTest, AShutdownNobodyCanAnswerKeepsEveryTabWithoutAQuestionEvenOverAnOpenPrompt)
{
    AddUnsaved("Первая");
    AddUnsaved("Вторая");
    auto input = std::make_unique<FakeInspectorInput>();
    const std::shared_ptr<int> applied = input->applied;
    *input->pending = true;
    shell->Inspector().SetInput(std::move(input));
    calls->keepFailure = "Диск переполнен.";

    Element::CloseButton(*shell);
    ASSERT_FALSE(DirtyQuestion().empty());
    // The keep throws, so the unattended quit reports false and puts the failure's text in the
    // error line. The ordinary quit begun above is still waiting on its prompt and must survive
    // this.
    EXPECT_FALSE(QCoro::waitFor(shell->Quit().Unattended()));
    EXPECT_EQ(shell->ErrorText(), QStringLiteral("Диск переполнен."));
    EXPECT_TRUE(shell->isVisible());
    EXPECT_EQ(shell->Tabs().All().size(), 2U);
    EXPECT_TRUE(calls->marks.empty());
    QCoro::Task<> again = shell->Quit().Request(false);
    Settle();
    EXPECT_TRUE(again.isReady()) << "the first quit still runs";
    EXPECT_EQ(OpenDirtyQuestions(), 1);

    calls->keepFailure.clear();
    EXPECT_TRUE(QCoro::waitFor(shell->Quit().Unattended()));
    ASSERT_TRUE(Closes());
    EXPECT_EQ(OpenDirtyQuestions(), 0) << "the open question went with the windows";
    // The count covers both unattended attempts, so the refused one must not lead to the value
    // being applied a second time.
    EXPECT_EQ(*applied, 1) << "valid typed values go into the kept tab";
    EXPECT_EQ(calls->keptTabs, 2U);
    EXPECT_EQ(calls->keptUnsaved, 2U);
    EXPECT_EQ(calls->finishes, 0);
    EXPECT_EQ(calls->marks, std::vector<std::string> {"keep"});
}

TEST_F(ShellQuitTest, TheSessionManagersRequestThatMayAskIsCancelledAndRunsQuit)
{
    AddUnsaved("Первая");
    Tamsel::ShutdownRequests requests(*shell, shell->Quit());
    // True asks the session manager to hold the shutdown while the user is asked; the argument
    // says whether asking is permitted.
    EXPECT_TRUE(requests.Commit(true));
    EXPECT_EQ(DirtyQuestion(), "Сохранить изменения в «Первая»?");
    Answer(*shell, "document-dirty", "discard");
    ASSERT_TRUE(Closes());
    EXPECT_EQ(calls->marks, std::vector<std::string> {"quit"});
    EXPECT_FALSE(requests.Commit(true)) << "after the quit the shutdown goes on";
    EXPECT_FALSE(requests.Commit(false));
    EXPECT_EQ(calls->keeps, 0);
}

TEST_F(ShellQuitTest, AShutdownRequestOverTheHomeWindowQuitsFromIt)
{
    QCoro::waitFor(shell->Start().ShowStart());
    QWidget* home = WaitForWindow(*shell, "home");
    ASSERT_NE(home, nullptr);
    // The offscreen platform leaves the activation with the editor; a desktop gives it to the window shown over it.
    QApplication::setActiveWindow(home);
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->isActiveWindow(); }, 2000));
    // The request has to work with the home window active over the editor, and it closes both.
    QCoro::waitFor(shell->Quit().RequestFromPlatform());
    ASSERT_TRUE(Closes());
    EXPECT_EQ(shell->Context().VisibleWindow("home"), nullptr);
    EXPECT_EQ(calls->marks, std::vector<std::string> {"quit"});
}

class ShellQuitLookTest : public ShellQuitTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // Calls the base fixture directly and skips ShellQuitTest::SetUp, which would first build
        // a Light window that this test has no use for.
        ShellFixture::SetUp();
        FreshShell(GetParam());
    }
    void Look(QWidget& window, const std::string& name) const
    {
        Settle();
        // The picture's name carries the theme, for example "quit-busy-Dark", so the runs do not
        // overwrite each other.
        LookSupport::Look(window, QString::fromStdString("quit-" + name + "-" + GetParam()));
    }
};

TEST_P(ShellQuitLookTest, TheSavePromptsOfQuittingAndTheBusyLine)
{
    AddUnsaved("Первая");
    AddUnsaved("Сыр «Российский» 45 %, весовой, нарезка ломтиками");
    ClickCloseButton();
    QWidget* question = WaitForWindow(*shell, "document-dirty");
    ASSERT_NE(question, nullptr);
    Look(*question, "save-active");
    AnswerQuestion("Сохранить изменения в «Сыр «Российский» 45 %, весовой, нарезка ломтиками»?", "discard");
    // The pointer is fetched again for the second prompt, because the first window is closing and
    // has the same id.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        question = shell->Context().VisibleWindow("document-dirty");
        return question != nullptr && Element::Text(*question, "document-dirty.message") == QStringLiteral("Сохранить изменения в «Первая»?");
    }, 2000));
    Look(*question, "save-next");
    // The cancel keeps the window and both tabs for the pictures that follow.
    Answer(*shell, "document-dirty", "cancel");

    auto released = std::make_shared<bool>(false);
    std::function<QCoro::Task<>()> action = [released]() -> QCoro::Task<> {
        while (!*released) {
            co_await Tamsel::UiPause(std::chrono::milliseconds(10));
        }
    };
    QCoro::Task<> running = shell->Execute(std::move(action));
    ClickCloseButton();
    // Checked without a wait: the refusal must already be shown when the click returns.
    ASSERT_EQ(shell->ErrorText(), QString::fromUtf8(QuitBusyLine));
    Look(*shell, "busy");
    *released = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.isReady(); }, 2000));

    calls->keepFailure = QuitKeepRefused;
    RunCommand(*shell, "quit-keep");
    ASSERT_EQ(shell->ErrorText(), QString::fromUtf8(QuitKeepRefused));
    Look(*shell, "keep-refused");
}

INSTANTIATE_TEST_SUITE_P(Looks, ShellQuitLookTest, ::testing::Values("Light", "Dark", "Gray"));

}
