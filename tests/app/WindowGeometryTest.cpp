// Windows attached to the geometry store: restored sizes, fits to changing screens, the debounced
// save, and geometry files that cannot be used.
#include "DialogTestSupport.h"
#include "FakeWindowScreens.h"
#include "LookSupport.h"
#include "StyleEngineFixture.h"

#include "core/json/Json.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "support/Files.h"
#include "support/TempFolder.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/windows/placement/DesktopScreens.h"
#include "toolkit/windows/placement/WindowGeometryStore.h"

#include <QTest>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

using namespace std::chrono_literals;
using Orvane::Core::Json;
using Tamsel::WindowGeometryStore;
using Tamsel::WindowScreen;

namespace {

// It covers x from 0 to 1919, so the second screens in these tests, which start at x = 1920, touch
// it without overlapping.
const QRect WideScreen(0, 0, 1920, 1080);

// Each test builds a store over its own file, attaches windows to it, moves the manual clock to
// bring saves due and reads the file back. Settle lets events run but does not move that clock, so
// a save that waits on the timer happens only after a Pass long enough for it.
class WindowGeometryTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // A store over the test's file on the test's screens.
    std::unique_ptr<WindowGeometryStore> Store(std::vector<WindowScreen> layout = {FakeWindowScreens::Screen(WideScreen)})
    {
        // The raw pointer is taken before the move because the store owns the fake afterwards. It
        // is valid only while that store lives, and the next Store call points it at a new fake.
        auto fake = std::make_unique<FakeWindowScreens>(std::move(layout));
        screens = fake.get();
        return std::make_unique<WindowGeometryStore>(context, path, std::move(fake));
    }

    // A window registered in the context under the id, which attaches it to the store, given its
    // size and place before the store restores it.
    std::unique_ptr<QWidget> Attached(WindowGeometryStore& store, const std::string& id, QSize size = QSize(640, 480),
        QPoint at = QPoint(100, 100))
    {
        // The size and place come before the registration because registering is what attaches the
        // window, and attaching may replace the size with the stored one. The window is returned
        // unshown, so a test can look at the restored size first.
        auto attached = std::make_unique<QWidget>();
        attached->resize(size);
        attached->move(at);
        // Each call replaces the handler, so a window goes to the store passed last. The store is
        // held by reference and must still be alive whenever a window is registered.
        context.Attachments.Geometry = [&store](QWidget& made, const std::string& madeId) { store.Attach(made, madeId); };
        context.Window(*attached, id);
        return attached;
    }

    // Shows the window and lets its opening run.
    static void Open(QWidget& window)
    {
        // The exposure is awaited first, so that the window is really on the screen before Settle
        // runs what the opening posted. Sizes and places read after this call are those of an open
        // window.
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        Settle();
    }

    // Lets posted work and window events run.
    static void Settle() { QTest::qWait(20); }

    // The file is read anew at each call, so calls before and after a clock step compare two
    // states of the disk. It has to exist by then, which several tests assert through Written.
    Json File() const { return Json::parse(TestSupport::ReadFile(path)); }
    bool Written() const { return std::filesystem::exists(path); }

    Tamsel::DialogWindow* Warning() const
    {
        // The result is null when no message is visible and also when the visible window is not a
        // DialogWindow, so a null result stands for no warning.
        return dynamic_cast<Tamsel::DialogWindow*>(context.VisibleWindow("message"));
    }

    const TempFolder folder {
        Tamsel::Paths::At("runtime/geometry-tests/" + Orvane::Core::GuidText::NewCompact()),
        {Tamsel::Paths::At("runtime/geometry-tests")}};
    // It is built from the folder, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    const std::string path = folder.Path("window-geometry.json");
    // Not owned, and null until Store has been called.
    FakeWindowScreens* screens = nullptr;
};

// The same five fields serve as starting content and as the expected value. Comparing a whole
// entry therefore fails when any one of them differs.
Json StoredEntry(double width, double height, int x = 0, int y = 0, double scaling = 1)
{
    return Json {{"width", width}, {"height", height}, {"x", x}, {"y", y}, {"scaling", scaling}};
}

std::string GeometryFileText(const Json& windows)
{
    return Json {{"version", 1}, {"windows", windows}}.dump();
}

}

TEST_F(WindowGeometryTest, AWindowReopensAtItsRememberedSize)
{
    {
        // The inner scope is the first run. Its window and then its store are destroyed at the
        // closing brace, before the second store opens the same file.
        auto store = Store();
        auto data = Attached(*store, "data");
        Open(*data);
        data->resize(700, 500);
        data->move(200, 150);
        // The move and resize have to reach the store before time passes, since its delay counts
        // from the change. The Settle after the clock step then lets the save that came due run.
        // The other tests use the same order.
        Settle();
        clock->Pass(250ms);
        Settle();
        ASSERT_TRUE(Written());
        EXPECT_EQ(File().at("windows").at("data"), StoredEntry(700, 500, 200, 150));
        // Sorted by name, "height" would come first, so this shows that the fields keep the order
        // in which they were put in.
        EXPECT_EQ(File().at("windows").at("data").begin().key(), "width");
    }

    auto store = Store();
    // The entry is known from the file alone, before any window attaches.
    ASSERT_TRUE(store->Saved("data"));
    auto data = Attached(*store, "data");
    // Restored before it is shown; the stored position is written, not applied.
    EXPECT_EQ(data->size(), QSize(700, 500));
    Open(*data);
    EXPECT_EQ(data->size(), QSize(700, 500));
    EXPECT_EQ(data->pos(), QPoint(100, 100));
}

TEST_F(WindowGeometryTest, RestoredSizesFollowEachWindowsRule)
{
    folder.Write("window-geometry.json",
        GeometryFileText({{"home", StoredEntry(800, 500)}, {"appearance", StoredEntry(1600, 1000)}, {"data", StoredEntry(1234.5, 876)}}));
    auto store = Store();
    // The window is a temporary that is never shown, so its size comes from attaching alone. The
    // stored 800 × 500 is raised to 900 × 560 for this id.
    EXPECT_EQ(Attached(*store, "home")->size(), QSize(900, 560));
    // Here the stored size is too large for the id: 1600 × 1000 comes back as 1200 × 760.
    EXPECT_EQ(Attached(*store, "appearance")->size(), QSize(1200, 760));
    // A fractional size is rounded to whole units: 1234.5 becomes 1235.
    EXPECT_EQ(Attached(*store, "data")->size(), QSize(1235, 876));
    // No entry, or a window whose geometry is not kept: its own size.
    EXPECT_EQ(Attached(*store, "templates", QSize(500, 400))->size(), QSize(500, 400));
    EXPECT_FALSE(store->Saved("templates"));
    auto print = Attached(*store, "print", QSize(500, 400));
    Open(*print);
    print->resize(600, 500);
    // One second is four times the save delay, so the entry stays out because of the id and not
    // because the wait was too short.
    clock->Pass(1s);
    Settle();
    EXPECT_FALSE(File().at("windows").contains("print"));
}

TEST_F(WindowGeometryTest, SavesOnceAQuarterSecondAfterTheLastChange)
{
    auto store = Store();
    auto data = Attached(*store, "data");
    Open(*data);
    // Opening a window is enough to schedule a save. It gives the file a width of 640 to compare
    // the later steps with.
    clock->Pass(250ms);
    Settle();
    ASSERT_TRUE(Written());
    EXPECT_EQ(File().at("windows").at("data").at("width"), 640);

    // The widths change at 0, 200 and 400 ms and the loop ends at 600 ms. A delay counted from the
    // first change would have run out at 250 ms and saved 720; no save happens because each change
    // starts it again.
    for (const int width : {700, 720, 740}) {
        data->resize(width, 480);
        Settle();
        clock->Pass(200ms);
        Settle();
    }
    // 200 ms after the last change: still the size from before.
    EXPECT_EQ(File().at("windows").at("data").at("width"), 640);
    // This makes 249 ms since the last change, and the next step of 1 ms reaches 250, so both
    // sides of the limit are checked.
    clock->Pass(49ms);
    Settle();
    EXPECT_EQ(File().at("windows").at("data").at("width"), 640);
    clock->Pass(1ms);
    Settle();
    EXPECT_EQ(File().at("windows").at("data").at("width"), 740);
}

TEST_F(WindowGeometryTest, SeveralWindowsShareOneFileAndKeepEachOthersEntries)
{
    // No window is opened for this entry. Its place and its scaling of 1.5 differ from everything
    // on the test's screen, so it can only survive by being carried over unchanged.
    folder.Write("window-geometry.json", GeometryFileText({{"home", StoredEntry(1000, 700, 5, 6, 1.5)}}));
    auto store = Store();
    auto data = Attached(*store, "data", QSize(600, 400));
    auto templates = Attached(*store, "templates", QSize(800, 500), QPoint(300, 200));
    Open(*data);
    Open(*templates);
    data->resize(650, 420);
    Settle();
    // The clock has not moved since the other window was resized, so the entry for this one can
    // only come from its closing.
    templates->close();
    Settle();
    // Closing saves at once; the other window's change waits for its timer.
    EXPECT_EQ(File().at("windows").at("templates"), StoredEntry(800, 500, 300, 200));
    EXPECT_EQ(File().at("windows").at("home"), StoredEntry(1000, 700, 5, 6, 1.5));
    clock->Pass(250ms);
    Settle();
    const Json windows = File().at("windows");
    // Three entries: one from the starting file, one saved on closing and one saved by the timer.
    // Neither save dropped what the other had written.
    EXPECT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows.at("data").at("width"), 650);
    EXPECT_EQ(windows.at("templates"), StoredEntry(800, 500, 300, 200));
    EXPECT_EQ(windows.at("home"), StoredEntry(1000, 700, 5, 6, 1.5));
}

TEST_F(WindowGeometryTest, KeepsAWindowInsideAWorkAreaThatShrankOrAScreenThatWent)
{
    const QRect right(1920, 0, 1280, 1024);
    auto store = Store({FakeWindowScreens::Screen(WideScreen), FakeWindowScreens::Screen(right)});
    // The window reaches down to y = 1000, which suits the first layout but not a work area 700
    // high. The other one starts at x = 2100, wholly on the second screen.
    auto data = Attached(*store, "data", QSize(1200, 800), QPoint(600, 200));
    auto sheets = Attached(*store, "sheets", QSize(1000, 700), QPoint(2100, 100));
    Open(*data);
    Open(*sheets);
    // Opening must not have moved the window already, or the checks below would not show the
    // effect of the new layout.
    ASSERT_EQ(data->pos(), QPoint(600, 200));

    // The taskbar grew and the second screen was unplugged.
    screens->Set({{.Bounds = WideScreen, .WorkArea = QRect(0, 0, 1920, 700), .Scaling = 1}});
    Settle();
    const QRect area(0, 0, 1920, 700);
    // The first window is 800 high, so moving it is not enough and it must shrink as well. The
    // second must come over from a screen that is gone. Frames are compared because they take up
    // work area too.
    for (QWidget* fitted : {data.get(), sheets.get()}) {
        SCOPED_TRACE(fitted == data.get() ? "data" : "sheets");
        EXPECT_TRUE(area.contains(fitted->frameGeometry())) << fitted->frameGeometry().x() << ","
                                                            << fitted->frameGeometry().y();
        EXPECT_LE(fitted->frameGeometry().height(), 700);
    }
    clock->Pass(250ms);
    Settle();
    // At a width of 1000, an x of at most 920 keeps the right edge within 1920.
    EXPECT_LE(File().at("windows").at("sheets").at("x").get<int>(), 1920 - 1000);
}

TEST_F(WindowGeometryTest, MovingOntoAnotherScreenFitsItThereFirst)
{
    const QRect small(1920, 0, 1024, 768);
    auto store = Store({FakeWindowScreens::Screen(WideScreen), FakeWindowScreens::Screen(small)});
    // At 1400 × 900 the window is larger than the second screen in both directions, so it cannot
    // arrive there unchanged.
    auto data = Attached(*store, "data", QSize(1400, 900), QPoint(50, 50));
    Open(*data);

    // Within one screen: only the save is scheduled.
    data->move(100, 60);
    Settle();
    EXPECT_EQ(data->size(), QSize(1400, 900));
    EXPECT_EQ(data->pos(), QPoint(100, 60));

    data->move(2000, 100);
    Settle();
    // The 40 units taken off the bottom are the taskbar, which leaves 1024 × 728 to hold the
    // window with its frame.
    EXPECT_TRUE(small.adjusted(0, 0, 0, -40).contains(data->frameGeometry()));
    EXPECT_LE(data->width(), 1024);
    clock->Pass(250ms);
    Settle();
    // The width is compared with the window's own, since the exact value depends on how wide the
    // platform's frame is.
    EXPECT_EQ(File().at("windows").at("data").at("width"), data->width());
}

TEST_F(WindowGeometryTest, FitsAtTheScreensScaling)
{
    // 1920 pixels at 1.5 leave 1280 units.
    folder.Write("window-geometry.json", GeometryFileText({{"data", StoredEntry(1600, 600, 0, 0, 1.5)}}));
    auto store = Store({FakeWindowScreens::Screen(WideScreen, 1.5)});
    auto data = Attached(*store, "data", QSize(640, 480), QPoint(0, 0));
    Open(*data);
    // The width of both side borders together. It differs between platforms and may be 0, so it is
    // measured here.
    const int frame = data->frameGeometry().width() - data->width();
    // The window's own width was 640, so this can only be the stored 1600 cut down to the 1280
    // units available, less the frame.
    EXPECT_EQ(data->width(), 1280 - frame);
    clock->Pass(250ms);
    Settle();
    EXPECT_EQ(File().at("windows").at("data").at("scaling"), 1.5);
}

TEST_F(WindowGeometryTest, AMaximisedWindowKeepsItsNormalPlacement)
{
    auto store = Store();
    auto data = Attached(*store, "data", QSize(700, 500), QPoint(120, 90));
    Open(*data);
    data->showMaximized();
    Settle();
    // The window was maximised before the save from its opening was due, so this save finds it
    // maximised. Closing it below saves again in the same state, and both must keep the normal
    // placement.
    clock->Pass(250ms);
    Settle();
    data->close();
    Settle();
    EXPECT_EQ(File().at("windows").at("data"), StoredEntry(700, 500, 120, 90));
}

TEST_F(WindowGeometryTest, AWindowTooSmallIsNeverCaptured)
{
    const std::string before = GeometryFileText({{"home", StoredEntry(1000, 700, 1, 2)}});
    folder.Write("window-geometry.json", before);
    auto store = Store();
    auto data = Attached(*store, "data", QSize(120, 90));
    Open(*data);
    // Only the width is too small now, so one short side is enough to keep the window out of the
    // file.
    data->resize(127, 300);
    Settle();
    clock->Pass(250ms);
    Settle();
    // Closing saves without waiting for the timer, so that way to the file is covered too.
    data->close();
    Settle();
    // The file would refuse such a size: nothing is written for it, and nothing fails.
    EXPECT_EQ(TestSupport::ReadFile(path), before);
    EXPECT_FALSE(Warning());
}

TEST_F(WindowGeometryTest, AnUnusableFileIsSetAsideAndAFreshOneStartsNextRun)
{
    const std::string other = GeometryFileText({{"home", StoredEntry(1000, 700)}});
    // The three files fail at different stages: text that ends too early, valid content padded
    // with 70,000 spaces beyond the size limit, and a well-formed entry for a window whose
    // geometry is not kept. A null message means that only the presence of an error is checked,
    // not its wording.
    const struct {
        const char* name;
        std::string content;
        const char* message;
    } rows[] = {
        {"damaged", "{\"version\": 1, \"windows\": {", nullptr},
        {"oversized", other + std::string(70'000, ' '), "Настройки превышают предел"},
        {"wrong shape", GeometryFileText({{"print", StoredEntry(1000, 700)}}), "Неверное окно в настройках положения"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        folder.Write("window-geometry.json", row.content);
        {
            auto store = Store();
            // The error is there as soon as the store is built. The lines below dereference it, so
            // the test has to stop here without one.
            ASSERT_TRUE(store->LoadError());
            if (row.message) {
                EXPECT_EQ(*store->LoadError(), row.message);
            }
            // The oversized file does hold an entry for this window, so a refused file is refused
            // as a whole.
            EXPECT_FALSE(store->Saved("home"));
            auto home = Attached(*store, "home", QSize(950, 600));
            Open(*home);
            EXPECT_EQ(home->size(), QSize(950, 600));
            Tamsel::DialogWindow* warning = Warning();
            ASSERT_NE(warning, nullptr);
            LookSupport::Look(*warning, QString("geometry-warning-") + row.name);
            EXPECT_EQ(DialogTestSupport::DialogFixture::Button(*warning, "message.close")->Ziver(), "Понятно");
            EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*warning, "message.text"),
                QString::fromStdString("Положение окон не сохранено.\n" + *store->LoadError()));
            warning->close();
            Settle();
            // Nothing is written in this run, and the unreadable file is kept whole beside.
            home->resize(1000, 650);
            clock->Pass(250ms);
            Settle();
            // The timer has had its chance above, and closing is the other way to a save. Neither
            // may write in a run that began with an unusable file.
            home->close();
            Settle();
            EXPECT_FALSE(Written());
            EXPECT_FALSE(Warning());
        }
        int asideCount = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            // Only the start of the name is fixed, so the match leaves the rest open.
            if (name.starts_with("window-geometry.json.unreadable-")) {
                ++asideCount;
                EXPECT_EQ(TestSupport::ReadFile(entry.path().string()), row.content);
                // Removed so that the next row again counts from zero.
                std::filesystem::remove(entry.path());
            }
        }
        EXPECT_EQ(asideCount, 1);

        // The next run finds no file under the usual name. That is not an error, and its first
        // save creates one.
        auto store = Store();
        EXPECT_FALSE(store->LoadError());
        auto home = Attached(*store, "home", QSize(950, 600));
        Open(*home);
        home->close();
        Settle();
        EXPECT_EQ(File().at("windows").at("home").at("width"), 950);
        std::filesystem::remove(path);
        // Removing a file that does not exist does nothing, so the next row starts clean whether
        // or not a save left this one behind.
        std::filesystem::remove(path + ".previous");
    }
}

TEST_F(WindowGeometryTest, ASaveFailureIsShownOnceAndLaterSavesAreStillTried)
{
    auto store = Store();
    auto data = Attached(*store, "data");
    auto sheets = Attached(*store, "sheets");
    Open(*data);
    Open(*sheets);
    // This first save succeeds and leaves the store with a known state of the file, which the
    // write below then changes behind its back.
    clock->Pass(250ms);
    Settle();
    ASSERT_TRUE(Written());
    // Another running copy changed the file since it was read.
    folder.Write("window-geometry.json", GeometryFileText({{"data", StoredEntry(300, 300)}}));

    data->resize(700, 500);
    Settle();
    clock->Pass(250ms);
    Settle();
    Tamsel::DialogWindow* warning = Warning();
    ASSERT_NE(warning, nullptr);
    EXPECT_TRUE(DialogTestSupport::DialogFixture::Text(*warning, "message.text").startsWith("Положение окон не сохранено.\n"));
    warning->close();
    Settle();

    // The second attempt comes from the other window, so the warning is shown once for the store
    // and not once for each window.
    sheets->resize(700, 500);
    Settle();
    clock->Pass(250ms);
    Settle();
    EXPECT_FALSE(Warning());
    // The width written from outside is still there: neither save replaced the changed file with
    // the store's own entries.
    EXPECT_EQ(File().at("windows").at("data").at("width"), 300);
}

TEST(DesktopScreens, TurnsUnitsIntoPixelsAroundTheScreensCorner)
{
    // Only the distance from the screen's corner is scaled. In the third row 1920 + (2020 - 1920)
    // × 2 gives 2120. In the last, -1280 + 280 × 1.25 gives -930, and 10 × 1.25 = 12.5 is rounded
    // to 13.
    const struct {
        QPoint units;
        QPoint origin;
        double scaling;
        QPoint pixels;
    } rows[] = {
        {QPoint(100, 50), QPoint(0, 0), 1, QPoint(100, 50)},
        {QPoint(100, 50), QPoint(0, 0), 1.5, QPoint(150, 75)},
        {QPoint(2020, 100), QPoint(1920, 0), 2, QPoint(2120, 200)},
        {QPoint(-1000, 10), QPoint(-1280, 0), 1.25, QPoint(-930, 13)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.scaling);
        EXPECT_EQ(Tamsel::DesktopScreens::ToPixels(row.units, row.origin, row.scaling), row.pixels);
        // The way back absorbs the rounding: 13 / 1.25 is 10.4, which becomes 10 again.
        EXPECT_EQ(Tamsel::DesktopScreens::ToUnits(row.pixels, row.origin, row.scaling), row.units);
    }
}

TEST_F(WindowGeometryTest, ARestoredWindowKeepsItsMinimumAndStaysInsideTheWorkArea)
{
    // 1366 × 768 with its 40-pixel taskbar: 1366 × 728 pixels to work in.
    const QRect laptop(0, 0, 1366, 768);
    struct Case {
        const char* name;
        // Used both for the stored entry and for the screen.
        double scaling;
        QSize stored;
        QSize minimum;
        QPoint at;
        // The outer size including the frame where held is true, otherwise the size of the window
        // without it.
        QSize expected;
        // The work area, less the frame, holds the size.
        bool held;
    };
    // A minimum beats a smaller stored size, and the work area beats both. At scaling 2 the 1366 ×
    // 728 pixels are 683 × 364 units, so even the minimum of 760 × 520 has to give way.
    const Case cases[] {
        // Saved at scaling 2, where the work area left 683 × 364 units, and reopened at 1.
        {"below its minimum", 1, QSize(560, 384), QSize(760, 520), QPoint(100, 100), QSize(760, 520), false},
        {"larger than the work area", 1, QSize(1600, 1000), QSize(760, 520), QPoint(900, 300), QSize(1366, 728), true},
        {"a minimum larger than the work area", 1, QSize(700, 500), QSize(1500, 900), QPoint(0, 0), QSize(1366, 728), true},
        {"at scaling 2 below its minimum", 2, QSize(560, 300), QSize(760, 520), QPoint(0, 0), QSize(683, 364), true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        folder.Write("window-geometry.json",
            GeometryFileText({{"data", StoredEntry(row.stored.width(), row.stored.height(), 0, 0, row.scaling)}}));
        auto store = Store({FakeWindowScreens::Screen(laptop, row.scaling)});
        auto data = Attached(*store, "data", QSize(640, 480), row.at);
        // The minimum is set after the stored size was restored, and Qt enlarges a widget that is
        // smaller than its new minimum. The window can therefore be too large again by the time it
        // opens, and the opening has to fit it.
        data->setMinimumSize(row.minimum);
        Open(*data);
        const QSize frame = data->frameGeometry().size() - data->size();
        EXPECT_EQ(data->size(), row.held ? row.expected - frame : row.expected);
        // The rectangle is in pixels, which equal units only at scaling 1.
        if (row.scaling == 1) {
            EXPECT_TRUE(QRect(0, 0, 1366, 728).contains(data->frameGeometry()))
                << data->frameGeometry().x() << "," << data->frameGeometry().y();
        }
        data->close();
        Settle();
    }
}
