// The main editor window: its toolbar groups and the state with no document, a label opened from
// a file, edited with the tools and the mouse, undone and redone by keys and saved back through the
// toolbar, the close button that asks about unsaved changes, the action wrappers, the status line
// after a change of language, the tool column's wheel and the settings that survive a new window.
// Real key and mouse events, offscreen.
#include "mainwindow/TamselShell.h"

#include "../DialogTestSupport.h"
#include "../LookSupport.h"
#include "ShellFixture.h"
#include "appcore/services/ProgramServices.h"
#include "canvas/PaperCanvas.h"
#include "core/json/Json.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "localization/R.h"
#include "localization/UiLanguage.h"
#include "mainwindow/ReleaseThrottle.h"
#include "mainwindow/layers/LayersPanel.h"
#include "mainwindow/navigation/CanvasNavigation.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "support/FaultCapture.h"
#include "support/ShippedPolicy.h"
#include "support/TempFolder.h"
#include "support/ThousandElementLabel.h"
#include "mainwindow/tools/DrawingTools.h"
#include "mainwindow/tools/ToolColumn.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/DialogWindow.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <filesystem>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Tamsel::TamselShell;

// The fault log's length; its folder made first, as a log without one is never written.
std::size_t FaultLogSize()
{
    const std::string path = TestSupport::FaultCaptureScope::LogPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Callers compare the length before and after an action to see whether a fault was written.
    return TestSupport::FaultCaptureScope::Log().size();
}

class TamselShellTest : public ShellFixture {};

TEST_F(TamselShellTest, TheToolbarHasItsFiveGroupsAndNothingWorksWithoutADocument)
{
    const auto shell = Shell();
    std::string strip;
    // Builds one string from the strip, so that order and grouping are checked together. A button
    // gives its id without the "editor.toolbar." prefix, as "editor.toolbar.save" gives "save ",
    // and an item that is not a UButton gives "| ".
    for (QWidget* item : shell->Toolbar().Strip()) {
        const auto* button = dynamic_cast<Tamsel::UButton*>(item);
        strip += button ? button->Descriptor().Id.substr(std::string("editor.toolbar.").size()) + " " : std::string("| ");
    }
    EXPECT_EQ(strip, "new open save export | ready-templates prepare print-window print-express | guides rulers grid | "
                     "zoomOut zoomIn fit | left right ");
    ASSERT_NE(shell->Toolbar().Button("theme"), nullptr);
    EXPECT_EQ(std::ranges::count(shell->Toolbar().Strip(), shell->Toolbar().Button("theme")), 0) << "kept out of the strip";
    // Export and printing need a label.
    for (const char* id : {"export", "print-express", "print-window"}) {
        EXPECT_FALSE(shell->Toolbar().Button(id)->isEnabled()) << id;
    }
    EXPECT_EQ(shell->Toolbar().Button("export")->Ziver(), QStringLiteral("Экспорт"));
    EXPECT_EQ(shell->Toolbar().Button("print-express")->Ziver(), QStringLiteral("Печать"));
    EXPECT_EQ(shell->Toolbar().Button("print-window")->Ziver(), QStringLiteral("Печать по списку"));

    EXPECT_EQ(shell->windowTitle(), QStringLiteral("Ziver Quorin"));
    EXPECT_TRUE(shell->Tabs().All().empty());
    EXPECT_EQ(Element::Text(*shell, "editor.status"), QStringLiteral("Нет открытого документа"));
    EXPECT_EQ(shell->Layers().Key(), "none:0|none|");
    for (const char* id : {"save", "zoomIn", "zoomOut", "fit"}) {
        EXPECT_FALSE(shell->Toolbar().Button(id)->isEnabled()) << id;
    }
    for (const auto& [key, button] : shell->Tools().Buttons()) {
        EXPECT_FALSE(button->isEnabled()) << key;
    }
    // These two work without a document, unlike the buttons checked above.
    for (const char* id : {"left", "right"}) {
        EXPECT_TRUE(shell->Toolbar().Button(id)->isEnabled()) << id;
    }
    // A tool can be selected while its button is disabled: the loop above has just found this same
    // button disabled.
    EXPECT_TRUE(shell->Tools().Buttons().at("select")->Selected());
}

TEST_F(TamselShellTest, ALabelIsEditedWithTheToolsUndoneRedoneAndSavedBack)
{
    const auto shell = Shell();
    // The path is kept because a second window opens the same file after the save.
    const std::string path = LabelCopy();
    shell->Documents().OpenPath(path);
    Settle();
    EXPECT_EQ(shell->windowTitle(), QStringLiteral("Молоко"));
    EXPECT_EQ(ActiveTabText(*shell), QStringLiteral("Молоко"));
    // The later counts are relative to this one, so they do not depend on how many elements the
    // label brings.
    const std::size_t before = shell->Author().Elements().size();
    EXPECT_TRUE(Element::Text(*shell, "editor.status").endsWith(QStringLiteral(" · 1 объект")));

    Click(Element::Button(*shell, "editor.tools.rectangle"));
    EXPECT_EQ(shell->Drawing().Current(), "rectangle");
    EXPECT_TRUE(shell->Tools().Buttons().at("rectangle")->Selected());
    EXPECT_FALSE(shell->Tools().Buttons().at("select")->Selected());
    // The drag runs from one corner to the opposite one and must add exactly one element.
    DragOnCanvas(shell->Canvas(), {15, 12}, {35, 22});
    ASSERT_EQ(shell->Author().Elements().size(), before + 1);
    EXPECT_EQ(ActiveTabText(*shell), QStringLiteral("• Молоко")) << "unsaved mark";

    // The keys go to the window itself and not to the canvas. Undo brings the count back to the
    // starting one, and redo with Shift adds the rectangle again, which the save below needs.
    QTest::keyClick(shell.get(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(shell->Author().Elements().size(), before);
    QTest::keyClick(shell.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    ASSERT_EQ(shell->Author().Elements().size(), before + 1);

    Click(shell->Toolbar().Button("save"));
    // The click may return before the file is written, so the test waits up to three seconds for
    // the unsaved state to clear. A failure prints the window's error line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->Author().Document()->Dirty(); }, 3000)) << shell->ErrorText().toStdString();
    EXPECT_EQ(ActiveTabText(*shell), QStringLiteral("Молоко"));
    // A copy of the content, taken after the save, to compare with what the second window reads
    // from the file.
    const auto saved = *shell->Author().Document()->Current();

    const auto reopened = Shell();
    reopened->Documents().OpenPath(path);
    Settle();
    EXPECT_EQ(*reopened->Author().Document()->Current(), saved) << "a saved label reopens equal";
}

TEST_F(TamselShellTest, TheAlignmentButtonsNeedAFrameAndTheDistributionOnesThreeObjects)
{
    const auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    auto& author = shell->Author();
    std::vector<std::string> ids;
    // Adds three rectangles in a single edit, with left edges at 5, 20 and 35 mm, and collects
    // their ids for the selections below.
    author.Edit([&](Orvane::Core::Json& document) {
        for (int n = 0; n < 3; ++n) {
            auto element = author.NewElement("rectangle");
            element["xMM"] = 5 + n * 15;
            ids.push_back(element["id"].get<std::string>());
            document["elements"].push_back(element);
        }
    });
    // Must come after the edit, since the rows read the ids it collects. Alignment is expected
    // from one selected object on, distribution from three on: two objects give align true and
    // distribute false.
    const struct {
        const char* name;
        std::vector<std::string> selected;
        bool align;
        bool distribute;
    } rows[] = {
        {"nothing selected", {}, false, false},
        {"one", {ids[0]}, true, false},
        {"two", {ids[0], ids[1]}, true, false},
        {"three", ids, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row replaces the selection of the row before. The last one leaves all three
        // rectangles selected, and the alignment click after the loop acts on them.
        author.SelectSet(row.selected);
        Settle();
        EXPECT_EQ(shell->Tools().Buttons().at("align0")->isEnabled(), row.align);
        EXPECT_EQ(shell->Tools().Buttons().at("align7")->isEnabled(), row.align);
        EXPECT_EQ(shell->Tools().Buttons().at("alignDistributeX")->isEnabled(), row.distribute);
    }
    EXPECT_FALSE(shell->Tools().Buttons().at("symbols")->isEnabled()) << "its tool comes later";
    // Element 0 came with the label, so element 1 is the first added rectangle. It is the leftmost
    // of the three at 5 mm, so aligning to the right edge has to change its position.
    const double before = author.Elements()[1]["xMM"].get<double>();
    Click(Element::Button(*shell, "editor.tools.align2"));
    EXPECT_NE(author.Elements()[1]["xMM"].get<double>(), before) << "aligned to the right edge";
}

TEST_F(TamselShellTest, TheCloseButtonWithUnsavedChangesKeepsTheWindowAndAsks)
{
    const auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    Click(Element::Button(*shell, "editor.tools.oval"));
    DragOnCanvas(shell->Canvas(), {15, 12}, {30, 27});
    ASSERT_TRUE(shell->Author().Document()->Dirty());

    // close() answers false because the window refuses to close while changes are unsaved. The
    // question appears later from the event loop, so it is waited for below.
    EXPECT_FALSE(shell->close());
    Settle();
    EXPECT_TRUE(shell->isVisible());
    QWidget* question = nullptr;
    // The condition also stores the window it finds, so the pointer is ready for the key press as
    // soon as the wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = shell->Context().VisibleWindow("document-dirty")) != nullptr; }, 2000));
    QTest::keyClick(question, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Context().VisibleWindow("document-dirty") == nullptr; }, 2000));
    // Lets pending events run first, so a close that was merely delayed would show in the next
    // check.
    Settle();
    EXPECT_TRUE(shell->isVisible()) << "cancelled: the window stays";

    // After a cancelled question a second close must ask again. Its return value is not used,
    // because the window goes away later, once "discard" has been clicked.
    shell->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = shell->Context().VisibleWindow("document-dirty")) != nullptr; }, 2000));
    Click(Element::Button(*question, "document-dirty.actions.discard"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->isVisible(); }, 2000)) << "discarded: the window closes";
}

TEST_F(TamselShellTest, ExecuteRunsOneActionAtATime)
{
    const auto shell = Shell();
    int started = 0;
    bool release = false;
    // Kept in a named variable because a coroutine lambda reaches its captures through the closure
    // object, which has to outlive the suspended task.
    const auto slow = [&]() -> QCoro::Task<> {
        ++started;
        // Looks at the flag about every 5 ms. Awaiting the timer hands control back to the event
        // loop, so the test can go on while the action is still running.
        while (!release) {
            QTimer timer;
            timer.start(5);
            co_await timer;
        }
    };
    // The task runs up to its first wait right away, so the window is busy before the event loop
    // has turned.
    auto first = shell->Execute(slow);
    EXPECT_TRUE(shell->Busy());
    // The second call is not queued. Its task is ready at once and its body does not run, which
    // the count of 1 after the first has finished confirms.
    auto second = shell->Execute(slow);
    EXPECT_TRUE(second.isReady()) << "dropped at once";
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isReady(); }, 2000));
    EXPECT_FALSE(shell->Busy());
    EXPECT_EQ(started, 1);
    auto third = shell->Execute([&]() -> QCoro::Task<> {
        ++started;
        throw Tamsel::InvalidDataError("Файл этикетки повреждён");
        // Not reached, but it makes this lambda a coroutine. Without it the body would be a plain
        // function, and the exception would leave the call itself and not the returned task.
        co_return;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return third.isReady(); }, 2000));
    EXPECT_EQ(started, 2);
    // The exception ends up as text in the error line. The action also gives up its busy state, so
    // a failure does not block the next one.
    EXPECT_EQ(shell->ErrorText(), QStringLiteral("Файл этикетки повреждён"));
    EXPECT_FALSE(shell->Busy());
}

TEST_F(TamselShellTest, TheErrorLineShowsRussianMessagesAndCataloguesTheRest)
{
    const auto shell = Shell();
    // The expected text for this row comes from the same catalogue call on the same exception. The
    // row therefore checks that the catalogue is used, whatever its wording is.
    const auto latin = std::make_exception_ptr(Tamsel::InvalidOperationError("no document"));
    const struct {
        const char* name;
        std::exception_ptr failure;
        QString shown;
        bool logged;
    } rows[] = {
        {"Russian invalid state", std::make_exception_ptr(Tamsel::InvalidOperationError("Нет открытой этикетки")),
            QStringLiteral("Нет открытой этикетки"), true},
        {"Latin invalid state", latin, QString::fromStdString(Tamsel::R::Error(latin)), true},
        {"Russian data format", std::make_exception_ptr(Tamsel::InvalidDataError("Этикетка слишком велика")),
            QStringLiteral("Этикетка слишком велика"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Measured for each row, because earlier rows may have added to the log. An invalid
        // operation makes it grow even when its message is Russian, while a data format error is
        // shown and leaves the length as it was.
        const auto logged = FaultLogSize();
        shell->Error(row.failure);
        EXPECT_EQ(shell->ErrorText(), row.shown);
        // The error line and the status line take turns. isVisibleTo asks about visibility within
        // the window, so the result does not depend on the window itself being on screen.
        EXPECT_TRUE(Element::Element(*shell, "editor.error")->isVisibleTo(shell.get()));
        EXPECT_FALSE(Element::Element(*shell, "editor.status")->isVisibleTo(shell.get()));
        EXPECT_EQ(FaultLogSize() > logged, row.logged) << "only faults reach the fault log";
    }
    // An action that does nothing is enough to clear the old error and bring the status line back.
    shell->Run([] {});
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << "a new action clears the line";
    EXPECT_TRUE(Element::Element(*shell, "editor.status")->isVisibleTo(shell.get()));
}

TEST_F(TamselShellTest, ALanguageChangeShowsTheCanvasStatusAgainAndReachesNoWindowThatHasGone)
{
    // The language belongs to the whole process, so it is remembered here and put back at the end
    // for the tests that follow.
    const std::string language = Tamsel::UiLanguage::Current();
    {
        const auto shell = Shell();
        shell->Documents().OpenPath(LabelCopy());
        Settle();
        const QString canvasStatus = Element::Text(*shell, "editor.status");
        ASSERT_TRUE(canvasStatus.endsWith(QStringLiteral(" · 1 объект"))) << canvasStatus.toStdString();
        // Puts a different text in the line, so that the return of the canvas status can be told
        // from a line that was left alone.
        shell->ShowStatus(QStringLiteral("Сохранено"));
        Tamsel::UiLanguage::Set("en");
        EXPECT_EQ(Element::Text(*shell, "editor.status"), QStringLiteral("Сохранено")) << "posted, not at once";
        // Delivers the posted change, which replaces "Сохранено" with the text the canvas had
        // shown before.
        Settle();
        EXPECT_EQ(Element::Text(*shell, "editor.status"), canvasStatus);
    }
    // The closed window's status line no longer hears the language.
    Tamsel::UiLanguage::Set(language);
    // Runs the events posted by the change back. A listener left over from the destroyed window
    // would be called here.
    Settle();
}

TEST(ReleaseThrottle, ReleasesAtMostOnceInTenSeconds)
{
    // The first release is granted at once, and ten seconds are counted from it. 14'999 is 9'999
    // ms later and refused, while 15'000 is exactly 10'000 ms later and granted. Refused calls do
    // not restart the count, or the last one, 1 ms after a refusal, would fail as well.
    Tamsel::ReleaseThrottle throttle;
    EXPECT_TRUE(throttle.Take(5'000));
    EXPECT_FALSE(throttle.Take(5'001));
    EXPECT_FALSE(throttle.Take(14'999));
    EXPECT_TRUE(throttle.Take(15'000));
}

TEST_F(TamselShellTest, AWheelStepOverTheToolColumnStopsAtItsEnd)
{
    const auto shell = Shell();
    // A low window, so that the column does not fit and has something to scroll. The check on the
    // bar's maximum guards this condition, without which the later checks would prove nothing.
    shell->resize(900, 560);
    Settle();
    auto* scroll = dynamic_cast<Tamsel::UScroll*>(Element::Element(*shell, "editor.tools.scroll"));
    ASSERT_NE(scroll, nullptr);
    QScrollBar& bar = *scroll->verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the column is taller than its viewport here";
    QWidget* button = Element::Element(*shell, "editor.tools.align0");
    // Sends the wheel event to a button inside the column, as happens when the pointer rests on
    // it, and tells whether it was accepted. Qt counts 120 units for one notch, and a negative
    // value scrolls down.
    const auto wheel = [&](int notches) {
        QWheelEvent event(QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120 * notches), Qt::NoButton,
            {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(button, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(wheel(-1));
    // One notch moves the column by 40 pixels, or by less when the end is nearer than that.
    EXPECT_EQ(bar.value(), std::min(40, bar.maximum()));
    // Fifty further notches would be 2000 pixels at 40 each, so the bar is expected to have
    // reached its end.
    for (int i = 0; i < 50; ++i) {
        wheel(-1);
    }
    EXPECT_EQ(bar.value(), bar.maximum());
    wheel(-1);
    EXPECT_EQ(bar.value(), bar.maximum()) << "held at the end";
}

TEST_F(TamselShellTest, RulersAndGridSurviveANewWindow)
{
    {
        const auto shell = Shell();
        shell->Documents().OpenPath(LabelCopy());
        Settle();
        EXPECT_TRUE(shell->Canvas().Rulers());
        EXPECT_TRUE(shell->Toolbar().Button("rulers")->Selected());
        // Rulers start on and the grid starts off. Each is switched to the opposite of its
        // default, so a new window that merely used the defaults would fail on both.
        Click(shell->Toolbar().Button("rulers"));
        Click(shell->Toolbar().Button("grid"));
        EXPECT_FALSE(shell->Toolbar().Button("rulers")->Selected());
        EXPECT_TRUE(shell->Toolbar().Button("grid")->Selected());
        EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    }
    // Read after the first window has been destroyed and before the second is made, so the file
    // holds what the first one left.
    const auto stored = Orvane::Core::Json::parse(TempFolder::Read(profile.Path("settings.json")));
    // Pins the number of top-level entries in the file. A setting added to or removed from it has
    // to be counted here too.
    EXPECT_EQ(stored.size(), 10U) << stored.dump();
    const auto shell = Shell();
    EXPECT_FALSE(shell->Canvas().Rulers());
    EXPECT_TRUE(shell->Canvas().Grid());
    EXPECT_FALSE(shell->Toolbar().Button("rulers")->Selected());
}

TEST_F(TamselShellTest, ADamagedSettingsFileIsSetAsideAndSavingGoesOn)
{
    // This is valid JSON and is still not accepted as settings, so the file is set aside for its
    // content and not for a syntax error.
    const std::string damaged = R"({"version": 2})";
    profile.Write("settings.json", damaged);
    // The file has to be in place before this line, because the settings are read while the window
    // is being made.
    const auto shell = Shell();
    EXPECT_EQ(shell->ErrorText(), QStringLiteral("Не удалось загрузить настройки. Используются стандартные"));
    EXPECT_TRUE(shell->Canvas().Rulers()) << "the defaults";
    const auto names = profile.NamesWithoutLocks();
    // Looked for by its beginning, as the name goes on after "unreadable-".
    const auto aside = std::ranges::find_if(names, [](const std::string& name) { return name.starts_with("settings.json.unreadable-"); });
    ASSERT_NE(aside, names.end());
    EXPECT_EQ(TempFolder::Read(profile.Path(*aside)), damaged) << "the user's bytes are kept";
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    Click(shell->Toolbar().Button("grid"));
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
    // A new settings.json has taken the place of the one set aside. Parsing throws if the file is
    // missing or broken, and the grid value shows that the click was stored.
    EXPECT_TRUE(Orvane::Core::Json::parse(TempFolder::Read(profile.Path("settings.json"))).at("grid").get<bool>());
}

TEST_F(TamselShellTest, TheCrowdedLabelShowsInEachTheme)
{
    // A fresh window for each theme, so neither the label nor the error line carries over into the
    // next picture.
    for (const std::string theme : {"Light", "Dark", "Gray"}) {
        SCOPED_TRACE(theme);
        const auto shell = Shell(theme);
        EXPECT_EQ(shell->Context().Styles().Theme(), theme);
        AddLabel(*shell, TestSupport::ThousandElementLabel());
        // Counting from 0, this is the thousandth element. Selecting it puts a selection into the
        // picture as well.
        shell->Author().Select(shell->Author().Elements()[999]["id"].get<std::string>());
        shell->Navigation().FitEditorDocument();
        // Set by hand so that the picture also shows the error line. Nothing has really failed to
        // save.
        shell->Error(std::make_exception_ptr(Tamsel::InvalidDataError("Этикетка не сохранена: диск заполнен")));
        Settle();
        EXPECT_TRUE(ActiveTabText(*shell).startsWith(QStringLiteral("• ")));
        LookSupport::Look(*shell, QString::fromStdString("main-window-" + theme));
    }
}

}
