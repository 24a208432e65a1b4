// The per-window context: registration and its refusals, the order a window is wired in, its icon,
// theme and active state, the layer-trace request, operating-system dialogs and the fit to the
// working area.
#include "DialogTestSupport.h"
#include "LookSupport.h"
#include "StyleEngineFixture.h"
#include "support/FaultCapture.h"
#include "support/TempFolder.h"

#include "appcore/host/faults/AppFaults.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "toolkit/context/LayerTraceRequest.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/icons/ProgramIcon.h"
#include "toolkit/windows/placement/WorkAreaFit.h"

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Tamsel::UiContext;
using Tamsel::WorkAreaFit;

// Follows a window from registration with the context through its theme, activation and dialogs,
// watching recorded callbacks, palettes and the applied lists of its controls. Reactions to a
// theme or activation change arrive through the event loop, so the tests wait for them instead of
// checking at once. The layer-trace tests pass their request through a file that is used up on
// reading, and the working-area test is plain arithmetic without a window.
class UiContextTest : public StyleEngineFixture::StyleEngineFixture {};

TEST_F(UiContextTest, AnIdWithAVisibleWindowIsRefusedAndItsEarliestWindowActivated)
{
    context.Window(window, "print-window");
    QWidget hidden;
    context.Window(hidden, "sheets");
    QWidget second;
    EXPECT_NO_THROW(context.Window(second, "sheets")) << "a hidden window does not block";

    QWidget other;
    // Activation is first moved away, so that its return to window below can only come from the
    // refused registration.
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QWidget third;
    try {
        context.Window(third, "print-window");
        ADD_FAILURE() << "a second visible print window";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Это окно уже открыто.");
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(UiContext::WindowId(third), "");
    EXPECT_EQ(context.Windows(), (std::vector<QWidget*> {&window, &hidden, &second}));
}

TEST_F(UiContextTest, AWindowIsWiredInOrder)
{
    std::vector<std::string> steps;
    // Makes a callback that accepts whatever arguments its slot passes and records one step. The
    // step name is captured by value because the callback outlives the call to note.
    const auto note = [&steps](std::string step) { return [&steps, step](auto&&...) { steps.push_back(step); }; };
    context.Attachments.WorkArea = note("work area");
    context.Attachments.Tooltips = note("tooltips");
    context.Attachments.Density = note("density");
    context.Attachments.Geometry = note("geometry");
    context.Attachments.TitleBar = [&steps](QWidget&, const std::string& id, bool titleBar) {
        steps.push_back("title bar " + id + (titleBar ? " with caption buttons" : ""));
    };
    context.Attachments.Centre = note("centre");
    context.Commands = Tamsel::ContextCommands {note("commands"), {}, {}};

    QWidget printWindow;
    context.Window(printWindow, "print-window", true);
    // Compared before the window is shown, so the list also proves that centring is not part of
    // registration.
    EXPECT_EQ(steps, (std::vector<std::string> {"work area", "commands", "tooltips", "density", "geometry",
                         "title bar print-window with caption buttons"}));
    EXPECT_FALSE(printWindow.windowIcon().isNull());
    // Two showings of the same window, of which only the first may centre it; otherwise a window
    // the user had moved would jump back on reopening.
    printWindow.show();
    printWindow.hide();
    printWindow.show();
    EXPECT_EQ(steps.back(), "centre");
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "centre"), 1) << "only when first shown";
}

TEST_F(UiContextTest, AWindowWhoseIconCannotBeReadIsNotRegistered)
{
    TempFolder resources;
    context.ResourcesFolder = resources.Path();
    QWidget printWindow;
    EXPECT_THROW(context.Window(printWindow, "print-window"), std::exception) << "no icon file";

    // One byte over the limit. The content is no picture either, so the message checked below
    // shows that the size is refused before decoding is tried.
    resources.Write("AppIcon.ico", std::string(Tamsel::ProgramIcon::MaxBytes + 1, 'x'));
    try {
        context.Window(printWindow, "print-window");
        ADD_FAILURE() << "an oversized icon was read";
    } catch (const Tamsel::InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Слишком большой значок приложения");
    }
    resources.Write("AppIcon.ico", "not a picture");
    EXPECT_THROW(context.Window(printWindow, "print-window"), Tamsel::InvalidDataError);
    EXPECT_TRUE(context.Windows().empty());
    EXPECT_EQ(UiContext::WindowId(printWindow), "");

    // The name has to be free before a link can take it. The link leads to the program's real
    // icon, so only its being a link can cause the refusal.
    std::filesystem::remove(resources.Path("AppIcon.ico"));
    resources.Link("AppIcon.ico", (Tamsel::ProgramIcon::ProgramResources() / "AppIcon.ico").string());
    EXPECT_THROW(context.WindowsIconStream(), Tamsel::TamselError) << "a link is refused";
}

TEST_F(UiContextTest, TheWindowFollowsTheThemeAndReappliesItsControlsWhenItChanges)
{
    context.Window(window, "editor");
    auto* control = Shown("editor.name", "caption");
    const QColor darkPanel = window.palette().color(QPalette::Window);
    EXPECT_EQ(darkPanel, QColor("#2B2F35"));

    styles.SetTheme("Light");
    // Emptied after SetTheme but before the event loop runs, so both entries expected below come
    // from deferred work.
    control->applied.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.palette().color(QPalette::Window) == QColor("#F9FDFF"); }, 2000));
    // The pass re-applies every element with metrics; the theme change re-applies the window's
    // controls once more for paint.
    EXPECT_EQ(control->applied, (std::vector<bool> {true, false}));

    styles.SetTheme("Gray");
    // Light and Gray share one palette, so a change of colour cannot signal that the second pass
    // is over. The list is awaited instead: two entries from Light and two from Gray make 4.
    EXPECT_TRUE(QTest::qWaitFor([&] { return control->applied.size() == 4; }, 2000));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor("#F9FDFF")) << "gray uses the light look";
}

TEST_F(UiContextTest, ActivationRepaintsTheWindowsRowsTabsAndGrids)
{
    context.Window(window, "editor");
    auto* row = Shown("editor.list.row", "row");
    auto* caption = Shown("editor.list.caption", "caption");
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !row->applied.empty(); }, 2000));
    EXPECT_EQ(row->applied.back(), false) << "paint only";
    // A caption's text has only the normal state, so activation cannot alter its look.
    EXPECT_TRUE(caption->applied.empty());
}

TEST_F(UiContextTest, OperatingSystemDialogsEndThePickAndAreCounted)
{
    int boundaries = 0;
    context.Commands = Tamsel::ContextCommands {{}, [&boundaries] { ++boundaries; }, {}};
    std::vector<std::string> ends;
    styles.PickerTerminated = [&ends](const Tamsel::PickerTerminal& end) { ends.push_back(end.Reason); };
    styles.StartPicker();

    // Starts at a value no depth can have, so the check for 1 proves the body ran.
    std::int32_t depthInside = -1;
    auto shown = context.NativeDialog<bool>([&]() -> QCoro::Task<bool> {
        depthInside = context.NativeDialogDepth();
        co_return true;
    });
    EXPECT_TRUE(QCoro::waitFor(shown));
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(context.NativeDialogDepth(), 0);
    EXPECT_EQ(boundaries, 2) << "when it opens and when it closes";
    EXPECT_EQ(ends, std::vector<std::string> {"native-panel"});

    auto failing = context.NativeDialog<bool>([]() -> QCoro::Task<bool> {
        // The co_return below is never reached, but it makes the lambda a coroutine: the exception
        // then travels in the task and is not thrown at the call.
        throw Tamsel::InvalidDataError("Выберите файл на устройстве.");
        co_return false;
    });
    bool result = true;
    std::exception_ptr failure;
    auto captured = DialogTestSupport::Capture(failing, result, failure);
    ASSERT_TRUE(DialogTestSupport::Completes(captured));
    EXPECT_THROW(std::rethrow_exception(failure), Tamsel::InvalidDataError);
    EXPECT_EQ(context.NativeDialogDepth(), 0);
    // A dialog that fails still closes: its two boundaries are added to the 2 already counted.
    EXPECT_EQ(boundaries, 4);
}

// Works on the request file alone, with no style engine. SetUp makes only the folder, and TearDown
// deletes a file that a failed test left behind; removing a missing file is not an error.
class LayerTraceTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(std::filesystem::path(Path()).parent_path()); }
    void TearDown() override { std::filesystem::remove(Path()); }

    static std::string Path() { return Tamsel::Paths::At(Tamsel::LayerTraceRequest::RelativePath); }
    // The stream is a temporary, closed at the end of the statement, so the text is written out
    // before Take reads it. Binary mode keeps the line break as given.
    static void Write(const std::string& text) { std::ofstream(Path(), std::ios::binary) << text; }

    TestSupport::FaultCaptureScope faults;
};

TEST_F(LayerTraceTest, ARequestTurnsTheTraceOnForOneContextWithABudget)
{
    Write("1128\n");
    ASSERT_TRUE(Tamsel::LayerTraceRequest::Take());
    EXPECT_FALSE(std::filesystem::exists(Path())) << "used up";
    EXPECT_FALSE(Tamsel::LayerTraceRequest::Take()) << "without a file the trace is off";
}

TEST_F(LayerTraceTest, AMalformedRequestIsRemovedAndRecordedAndTheTraceStaysOff)
{
    // A differing number, the right one behind 33 spaces, and an empty file. A trailing line break
    // is accepted in the test above, but 37 characters of mostly spaces are not.
    for (const std::string& text : {std::string("1129"), std::string(33, ' ') + "1128", std::string("")}) {
        SCOPED_TRACE(text);
        Write(text);
        EXPECT_FALSE(Tamsel::LayerTraceRequest::Take());
        EXPECT_FALSE(std::filesystem::exists(Path()));
        ASSERT_TRUE(Tamsel::AppFaults::Last().has_value());
        EXPECT_NE(Tamsel::AppFaults::Last()->find("Tamsel::InvalidDataError"), std::string::npos);
    }
}

TEST_F(UiContextTest, TheLayerTraceAnswersTrueAtMost128Times)
{
    std::filesystem::create_directories(
        std::filesystem::path(Tamsel::Paths::At(Tamsel::LayerTraceRequest::RelativePath)).parent_path());
    std::ofstream(Tamsel::Paths::At(Tamsel::LayerTraceRequest::RelativePath)) << "1128";
    // The request is on disk before this context is made and goes to it; the fixture's own
    // context, made earlier, gets none.
    UiContext traced(styles);
    ASSERT_TRUE(traced.LayerTraceEnabled());
    int granted = 0;
    // More requests than the budget, so the last 72 must be answered false.
    for (int i = 0; i < 200; ++i) {
        granted += traced.TakeLayerTrace() ? 1 : 0;
    }
    EXPECT_EQ(granted, 128);
    EXPECT_FALSE(context.TakeLayerTrace()) << "the request served one context only";
}

TEST(WorkAreaFitTest, WindowsAreHeldToTheWorkingAreaLessTheFrame)
{
    struct Row {
        WorkAreaFit::Limits given;
        QSize workArea;
        WorkAreaFit::Limits fitted;
    };
    // Only the height loses 36 pixels for the frame; the width may fill the working area. In the
    // second row the height limit is 400 - 36 = 364, which lowers both the minimum of 500 and the
    // size of 700, while the width of 900 falls to 800. In the third, 1040 - 36 = 1004 is more
    // than 300, so nothing changes.
    const std::vector<Row> rows = {
        // 600 pixels high at a scaling of 1.5: 400 device-independent pixels, 364 for the window.
        {{QSize(0, 0), QSize(900, 700)}, QSize(1280, 400), {QSize(0, 0), QSize(900, 364)}},
        {{QSize(500, 500), QSize(900, 700)}, QSize(800, 400), {QSize(500, 364), QSize(800, 364)}},
        {{QSize(300, 200), QSize(400, 300)}, QSize(1920, 1040), {QSize(300, 200), QSize(400, 300)}},
    };
    for (const Row& row : rows) {
        const auto fitted = WorkAreaFit::Fit(row.given, row.workArea);
        EXPECT_EQ(fitted.Minimum, row.fitted.Minimum);
        EXPECT_EQ(fitted.Size, row.fitted.Size);
    }
    EXPECT_TRUE(WorkAreaFit::Placed("editor"));
    EXPECT_TRUE(WorkAreaFit::Placed("data-shop-fields"));
    EXPECT_FALSE(WorkAreaFit::Placed("print-window"));
}

}

namespace {

// A question over a window, made through the context in each theme: the framework's own controls
// take the theme's palette. With ZQ_LOOK_FOLDER set the dialogs are saved for looking at.
TEST_F(UiContextTest, ADialogOfTheContextTakesTheThemesLook)
{
    context.Window(window, "editor");
    struct Row {
        const char* theme;
        QColor panel;
    };
    for (const Row& row : {Row {"Dark", QColor("#2B2F35")}, Row {"Light", QColor("#F9FDFF")}, Row {"Gray", QColor("#F9FDFF")}}) {
        SCOPED_TRACE(row.theme);
        styles.SetTheme(row.theme);
        auto question = Tamsel::Dialogs::Choice(context, &window, "replace", "Замена", "Заменить файл «склад.ov»?",
            {{"replace", "Заменить"}, {"cancel", "Отмена"}});
        QWidget* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = context.VisibleWindow("replace")) != nullptr; }, 2000));
        EXPECT_EQ(dialog->palette().color(QPalette::Window), row.panel);
        LookSupport::Look(*dialog, QString("context-dialog-") + row.theme);
        // The dialog must be gone before the next theme asks again, since an id with a visible
        // window is refused.
        QTest::keyClick(dialog, Qt::Key_Escape);
        ASSERT_TRUE(DialogTestSupport::Completes(question));
    }
}

}
