// The hung-copy window driven by real clicks: waiting asks the other copy again and comes back to
// the question, ending kills a stopped copy of this program and starts again, and every other
// record ends in the failure state with nothing killed; the start-up error window's ways to close;
// the waiting ring.
#include "host/HungCopyWindow.h"

#include "appcore/host/start/HungCopy.h"
#include "core/measures/UtcTicks.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "host/ProgressRing.h"
#include "host/StartupErrorWindow.h"
#include "host/StartupTitleBand.h"
#include "support/ScopedVariable.h"
#include "support/StoppedProcess.h"
#include "support/TempFolder.h"
#include "toolkit/windows/frame/CaptionButton.h"
#include "toolkit/windows/frame/CaptionButtons.h"
#include "toolkit/windows/WindowOpeningCheck.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace StartupWindowsTests {

using Tamsel::StartupDialog;
using TestSupport::InstanceRecord;
using TestSupport::StoppedProcess;

// Drives the start-up dialogs by mouse and keyboard and reads the outcome from their captions,
// texts and visibility. The hung-copy tests share a fixture whose callbacks stand in for asking
// the other copy and for restarting: a test sets the answer and may hold it back, clicks, and then
// polls with qWaitFor, which keeps the event loop running until the window changes. The ending
// tests write an instance record that points at real stopped processes, so what was killed is
// checked on the processes themselves.
QStringList Captions(const StartupDialog& dialog)
{
    QStringList captions;
    for (const Tamsel::StartupButton* button : dialog.Buttons()) {
        captions << button->text();
    }
    return captions;
}

// With no buttons at all this is true for either value, so it says nothing about whether a button
// is there; Captions shows that.
bool AllEnabled(const StartupDialog& dialog, bool enabled)
{
    for (const Tamsel::StartupButton* button : dialog.Buttons()) {
        if (button->isEnabled() != enabled) {
            return false;
        }
    }
    return true;
}

// The button with the caption, clicked with the mouse.
void Click(StartupDialog& dialog, const QString& caption)
{
    for (Tamsel::StartupButton* button : dialog.Buttons()) {
        if (button->text() == caption) {
            QTest::mouseClick(button, Qt::LeftButton);
            // Leaves the loop at once, as the click may have replaced the very buttons being
            // walked: ending the other copy empties the row.
            return;
        }
    }
    ADD_FAILURE() << "no button " << caption.toStdString();
}

class HungCopyWindowTest : public testing::Test {
protected:
    // A window over the arguments whose asks and restarts this test records.
    std::unique_ptr<StartupDialog> Window(std::vector<std::string> arguments = {})
    {
        Tamsel::HungCopy::WindowActions actions;
        // Has to run off the test's thread when held: the tests call Release only after Click has
        // returned, so a wait inside the click would never end.
        actions.askAgain = [this](const std::string& path) {
            {
                // The lock covers the recording alone, so a held ask does not keep the test from
                // reading askedPaths.
                const std::lock_guard lock(asked);
                askedPaths.push_back(path);
            }
            if (holdAsk) {
                released.wait();
            }
            return acknowledge.load();
        };
        actions.startAgain = [this](const std::vector<std::string>& given) { startedAgain.push_back(given); };
        auto window = Tamsel::HungCopy::Create(std::move(arguments), std::move(actions), "Light");
        window->show();
        return window;
    }

    // Call it at most once per test, since a promise throws when its value is set a second time.
    void Release() { release.set_value(); }

    const TempFolder profile {
        Tamsel::Paths::At("runtime/profile"), {Tamsel::Paths::At("runtime"), Tamsel::Paths::At("")}};
    std::mutex asked;
    std::vector<std::string> askedPaths;
    std::atomic<bool> acknowledge = false;
    std::atomic<bool> holdAsk = false;
    std::promise<void> release;
    // Initialised from the promise above, so the two must keep this order. Once released it stays
    // ready, and later asks pass straight through even with holdAsk still set.
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::vector<std::string>> startedAgain;
};

TEST_F(HungCopyWindowTest, WaitingAsksAgainWithTheDocumentAndComesBackToTheQuestion)
{
    const std::string label = ZQ_TEST_DATA_DIR "/label.ov";
    const std::string later = profile.Write("later.ov", "{}");
    // Two of the four arguments are files that exist, and label comes before later, so label is
    // the one path expected in askedPaths.
    auto window = Window({"--flag", "/no/such/file.ov", label, later});
    EXPECT_FALSE(Tamsel::WindowOpeningCheck::Check(*window).has_value()) << "opens beside the opening check";
    EXPECT_EQ(window->objectName(), QStringLiteral("hung-copy"));
    EXPECT_EQ(window->TitleText().text(), QStringLiteral("Ziver Quorin не отвечает"));
    EXPECT_EQ(window->BodyText().text().toStdString(), Tamsel::HungCopy::QuestionText(std::nullopt));
    EXPECT_EQ(Captions(*window), (QStringList {"Ждать", "Завершить программу"})) << "the default button leads";
    EXPECT_TRUE(window->Buttons().front()->Primary());

    // Written after the window has opened, so the question must be worded anew on return: it
    // starts with the text for no autosave and comes back with the one for this session.
    profile.Write("sessions/one.ovsession", "{}");
    const std::optional<std::string> autosaved = Tamsel::HungCopy::LastAutosave();
    ASSERT_TRUE(autosaved.has_value());
    // Set before the click; otherwise the answer could arrive before the disabled buttons are
    // checked.
    holdAsk = true;
    Click(*window, "Ждать");
    EXPECT_TRUE(AllEnabled(*window, false)) << "no second click while the other copy is asked";
    Release();
    ASSERT_TRUE(QTest::qWaitFor([&window] { return AllEnabled(*window, true); }, 7000));
    EXPECT_EQ(window->BodyText().text().toStdString(), Tamsel::HungCopy::QuestionText(autosaved));
    EXPECT_EQ(Captions(*window), (QStringList {"Ждать", "Завершить программу"}));
    EXPECT_EQ(askedPaths, std::vector<std::string> {label}) << "the first named label that is there";

    // A positive answer closes the window instead of bringing back the question. holdAsk is still
    // true, but the future is already released.
    acknowledge = true;
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window->isVisible(); }, 7000)) << "Enter presses Ждать";
    EXPECT_EQ(askedPaths.size(), 2u);
    EXPECT_TRUE(startedAgain.empty());
}

TEST_F(HungCopyWindowTest, WaitingWithoutADocumentAsksForTheWindow)
{
    auto window = Window({"--flag"});
    acknowledge = true;
    Click(*window, "Ждать");
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window->isVisible(); }, 7000));
    EXPECT_EQ(askedPaths, std::vector<std::string> {""});
}

TEST_F(HungCopyWindowTest, AWindowClosedByItsTitleBarWhileWaitingIsLeftAlone)
{
    auto window = Window();
    holdAsk = true;
    Click(*window, "Ждать");
    auto* band = window->findChild<Tamsel::StartupTitleBand*>();
    ASSERT_NE(band, nullptr);
    // Closed while the answer is still held, so the answer is bound to come after the window has
    // been hidden.
    QTest::mouseClick(&band->Buttons().Close(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    Release();
    // The ask may not have been recorded yet, so wait for it before judging what its answer did.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        const std::lock_guard lock(asked);
        return !askedPaths.empty();
    }));
    // Gives the answer time to arrive. It is negative, so if it reached the window it would enable
    // the buttons again, as in the waiting test above.
    QTest::qWait(100);
    EXPECT_TRUE(AllEnabled(*window, false)) << "the answer no longer reaches the window";
    EXPECT_FALSE(window->isVisible());
}

TEST_F(HungCopyWindowTest, EndingKillsTheStoppedCopyAndStartsThisProgramAgain)
{
    StoppedProcess copy;
    profile.Write("instance.json", InstanceRecord(copy.Id(), copy.Started()));
    const std::vector<std::string> arguments {"--flag", "этикетка.ov"};
    // Window takes its own copy, which leaves the list here intact for the comparison with what
    // was started again.
    auto window = Window(arguments);
    Click(*window, "Завершить программу");
    EXPECT_EQ(window->TitleText().text(), QStringLiteral("Завершение Ziver Quorin"));
    // isVisibleTo asks about the label's own state within the window, whether or not the window
    // itself is on screen.
    EXPECT_FALSE(window->BodyText().isVisibleTo(window.get()));
    EXPECT_TRUE(window->Buttons().empty());
    EXPECT_NE(dynamic_cast<Tamsel::ProgressRing*>(window->Icon()), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&window] { return !window->isVisible(); }, 12000));
    EXPECT_EQ(copy.Outcome(), TestSupport::ChildProcess::Killed);
    EXPECT_EQ(startedAgain, std::vector<std::vector<std::string>> {arguments});
}

TEST_F(HungCopyWindowTest, EndingAnythingButThatCopyKillsNothingAndSaysSo)
{
    StoppedProcess copy;
    StoppedProcess other(StoppedProcess::Kind::OtherProgram);
    // Each record differs from a killable copy in its own way: the second has a matching id and
    // start time but another program, the third the right program and id but a start 11,000,000
    // ticks of 100 ns early, which is 1.1 s. In the last, a kill would end the test run itself.
    const struct {
        const char* name;
        std::optional<std::string> record;
    } rows[] = {
        {"no record", std::nullopt},
        {"another program under the id", InstanceRecord(other.Id(), other.Started())},
        {"this program started 1.1 s away", InstanceRecord(copy.Id(), copy.Started() - 11'000'000)},
        {"this very process", InstanceRecord(getpid(), Orvane::Core::UtcTicks(Orvane::Platform::Processes::StartTime(getpid())))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clears the previous row's record, so a row without one really runs without it; removing
        // a file that is not there is no error.
        std::filesystem::remove(profile.Path("instance.json"));
        if (row.record) {
            profile.Write("instance.json", *row.record);
        }
        auto window = Window();
        Click(*window, "Завершить программу");
        ASSERT_TRUE(QTest::qWaitFor(
            [&window] { return window->TitleText().text() == QStringLiteral("Не удалось завершить Ziver Quorin"); }, 7000));
        EXPECT_EQ(window->BodyText().text(),
            QStringLiteral("Перезагрузите компьютер. Автоматически сохранённые документы можно будет восстановить после "
                           "перезапуска программы."));
        EXPECT_EQ(Captions(*window), QStringList {"Закрыть"});
        EXPECT_TRUE(AllEnabled(*window, true));
        Click(*window, "Закрыть");
        EXPECT_FALSE(window->isVisible());
    }
    // Checked after all rows, so a kill in any of them shows up here.
    EXPECT_TRUE(copy.Alive());
    EXPECT_TRUE(other.Alive());
    EXPECT_TRUE(startedAgain.empty());
}

TEST(StartupErrorWindowTest, ClosesByItsButtonEnterAndEscape)
{
    const TempFolder temporary;
    // Declared after the folder and so destroyed before it.
    const ScopedVariable tmpdir("TMPDIR", temporary.Path());
    const struct {
        const char* name;
        std::function<void(StartupDialog&)> close;
    } ways[] = {
        {"Закрыть", [](StartupDialog& window) { Click(window, "Закрыть"); }},
        {"Enter", [](StartupDialog& window) { QTest::keyClick(&window, Qt::Key_Enter); }},
        {"Escape", [](StartupDialog& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way closes its window, so the next one needs a new window.
        auto window = Tamsel::StartupErrorWindow::Create(std::make_exception_ptr(Tamsel::TamselError("SYMLINK_REFUSED", "")), "Dark");
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(Captions(*window), QStringList {"Закрыть"});
        way.close(*window);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST(ProgressRingTest, TurnsInStepsWhileShownOnly)
{
    QWidget holder;
    // The holder owns the ring and deletes it, and showing or hiding the holder shows or hides the
    // ring with it.
    auto* ring = new Tamsel::ProgressRing(Qt::blue, &holder);
    EXPECT_EQ(ring->size(), QSize(24, 24));
    EXPECT_FALSE(ring->Turning());
    holder.show();
    EXPECT_TRUE(ring->Turning());
    // Two steps show that the ring keeps turning, where one could be a single move.
    ASSERT_TRUE(QTest::qWaitFor([ring] { return ring->Angle() >= 2 * Tamsel::ProgressRing::Step; }, 2000));
    EXPECT_EQ(ring->Angle() % Tamsel::ProgressRing::Step, 0);
    holder.hide();
    EXPECT_FALSE(ring->Turning());
}

}
