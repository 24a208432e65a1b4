// Window density: the level from the policy and the window's size with separate thresholds for
// entering and leaving, the debounce of size changes, metrics that always return to their
// baselines, and the density file with its refusals.
#include "LookSupport.h"
#include "ManualUiClock.h"

#include "appearance/builtin/UiDefaults.h"
#include "appearance/styles/InterfaceStyles.h"
#include "documents/paths/Paths.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tamsel::DensityManager;
using Tamsel::DensityPolicy;
using Tamsel::DensityRules;
using Tamsel::UButton;
using Tamsel::UField;
using Tamsel::UPanel;

// A plain aggregate, so the tables below can write a size as {1200, 720}. The two rule tests pass
// its numbers straight to DensityRules and need no widget or fixture.
struct Size {
    double width;
    double height;
};

// Resolve takes the level it gave last time, so a step's answer depends on the steps before it.
// Reordering the steps of a sequence changes what it tests.
TEST(DensityRulesTest, EnteringAndLeavingUseTheirOwnThresholds)
{
    struct Step {
        Size size;
        bool compact;
    };
    struct Sequence {
        const char* surface;
        DensityPolicy policy;
        std::vector<Step> steps;
    };
    // In the first sequence a fresh 1200 x 720 is ordinary, 1170 x 720 turns compact, and the same
    // 1200 x 720 then stays compact. Leaving needs both sides: 1239 x 740 and 1240 x 739 each miss
    // by one, 1240 x 740 is enough. One short side is enough to enter, as 1300 x 690 shows. The
    // later rows cover the policy: "print-dialog" follows Compact at 4000 x 3000 but ignores its
    // size under Auto, "home" and "sheets" refuse Compact, and "Editor" does not match "editor".
    const std::vector<Sequence> sequences {
        {"editor", DensityPolicy::Auto, {{{1200, 720}, false}, {{1170, 720}, true}, {{1200, 720}, true},
                                            {{1239, 740}, true}, {{1240, 739}, true}, {{1240, 740}, false}}},
        {"editor", DensityPolicy::Auto, {{{1300, 690}, true}, {{1300, 730}, true}, {{1300, 740}, false}}},
        {"manual", DensityPolicy::Auto, {{{999, 700}, true}, {{1080, 660}, false}, {{1000, 620}, false}}},
        {"appearance", DensityPolicy::Auto, {{{1100, 699}, true}, {{1119, 800}, true}, {{1120, 760}, false}}},
        {"chooser", DensityPolicy::Auto, {{{1000, 619}, true}, {{1080, 660}, false}}},
        {"print-dialog", DensityPolicy::Auto, {{{200, 100}, false}}},
        {"print-dialog", DensityPolicy::Compact, {{{4000, 3000}, true}}},
        {"editor", DensityPolicy::Ordinary, {{{300, 200}, false}}},
        {"home", DensityPolicy::Compact, {{{300, 200}, false}}},
        {"sheets", DensityPolicy::Compact, {{{300, 200}, false}}},
        {"imported-data", DensityPolicy::Auto, {{{300, 200}, false}}},
        {"Editor", DensityPolicy::Auto, {{{300, 200}, false}}},
    };
    for (const Sequence& sequence : sequences) {
        bool compact = false;
        bool first = true;
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(std::string(sequence.surface) + " " + std::to_string(step.size.width) + "x"
                + std::to_string(step.size.height));
            // The result goes back in as the current level of the next step, and first is true for
            // the opening step alone. Without that feedback the gap between the entering and
            // leaving thresholds could not be seen.
            compact = DensityRules::Resolve(
                sequence.surface, step.size.width, step.size.height, compact, first, sequence.policy);
            first = false;
            EXPECT_EQ(compact, step.compact);
        }
    }
}

// Like the level, the number of docks depends on the previous number, here with limits for the
// width and for the height.
TEST(DensityRulesTest, DocksAppearAndDropAtTheirOwnWidths)
{
    struct Step {
        Size size;
        int docks;
    };
    struct Sequence {
        int start;
        bool fresh;
        std::vector<Step> steps;
    };
    // Starting from 1 dock, 1050 wide keeps 1, 1064 gives 2, 1030 still holds 2 and 1020 drops to
    // 1. At 739 the last dock goes, and it returns at 780, not at 779. A height of 530 keeps docks
    // that are there but brings none back from 0; 560 does. A fresh start uses the lower limits:
    // 1024 gives 2 at once, although a running count of 1 stays 1 at 1050.
    const std::vector<Sequence> sequences {
        {1, false, {{{1050, 600}, 1}, {{1064, 600}, 2}, {{1030, 600}, 2}, {{1020, 600}, 1}, {{739, 600}, 0},
                       {{779, 600}, 0}, {{780, 600}, 1}}},
        {0, false, {{{1200, 530}, 0}, {{1200, 560}, 2}}},
        {1, false, {{{1200, 530}, 2}, {{1200, 519}, 0}}},
        {0, true, {{{1024, 600}, 2}}},
        {0, true, {{{740, 600}, 1}}},
        {0, true, {{{739, 600}, 0}}},
    };
    for (const Sequence& sequence : sequences) {
        int docks = sequence.start;
        bool fresh = sequence.fresh;
        for (const Step& step : sequence.steps) {
            SCOPED_TRACE(std::to_string(step.size.width) + "x" + std::to_string(step.size.height));
            docks = DensityRules::Docks(step.size.width, step.size.height, docks, fresh);
            // Only the first step may count as fresh; from then on the previous number decides
            // which limit applies.
            fresh = false;
            EXPECT_EQ(docks, step.docks);
        }
    }
}

// A context over the program's own look with a density manager over the profile's density file,
// and a window registered under a window id of the test's choice.
class WindowDensityTest : public ::testing::Test {
protected:
    static std::string Path() { return DensityManager::DefaultPath(); }

    // remove() reports a missing file by returning false instead of throwing, so this can run
    // whether or not a test wrote anything. The ".previous" file has to go too, because the
    // damaged file test checks that none exists.
    static void RemoveFiles()
    {
        for (const char* suffix : {"", ".previous", ".lock"}) {
            std::filesystem::remove(Path() + suffix);
        }
    }

    static void Write(const std::string& text)
    {
        // An ofstream does not create missing directories, and the write would fail silently
        // without them.
        std::filesystem::create_directories(std::filesystem::path(Path()).parent_path());
        // The temporary stream is closed at the end of the statement, so the whole text is on disk
        // before a manager reads it. Opening it this way replaces the old content.
        std::ofstream(Path(), std::ios::binary) << text;
    }

    // Reads the bytes unchanged, so tests can compare the file with an exact string. A file that
    // cannot be opened gives an empty string, not an error.
    static std::string Read()
    {
        std::ifstream in(Path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void SetUp() override { RemoveFiles(); }

    // The manager goes before its file is deleted and while the context and the fixture's window
    // still exist.
    void TearDown() override
    {
        manager.reset();
        RemoveFiles();
    }

    // The file is read when the manager is constructed, so a test that needs certain content calls
    // Write first. It also has to run before Open, or the evaluation made on opening is missed.
    DensityManager& Manager()
    {
        manager = std::make_unique<DensityManager>(context, Path());
        manager->Install();
        // The callback writes to evaluations, which is declared before manager and so outlives it.
        changed = manager->Changed.Subscribe([this](QWidget* evaluated, bool compact) {
            evaluations.push_back({evaluated, compact});
        });
        return *manager;
    }

    // Registers and shows the window at the size.
    void Open(QWidget& shown, const std::string& id, int width, int height)
    {
        // The size is set before the window is registered and shown, so the evaluation on opening
        // already sees it. Tests rely on exactly one evaluation having been reported by the time
        // this returns.
        shown.resize(width, height);
        context.Window(shown, id);
        shown.show();
        // A failed ASSERT leaves this helper, not the test that called it; the test goes on with
        // the failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        Settle();
    }

    // Runs posted work and style passes.
    static void Settle()
    {
        // Handling one event can post more work, so a single turn may not be enough. The fixed
        // count keeps the loop finite. No time passes on the manual clock here; that takes Elapse.
        for (int turn = 0; turn < 8; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    void Elapse(std::chrono::milliseconds duration)
    {
        // Moving the clock comes first, then the event loop runs, so work that has come due is
        // finished before the test looks at the result.
        clock->Pass(duration);
        Settle();
    }

    // Settle lets the resize reach the manager and start its wait before the test passes any time.
    // The size is then checked, because a minimum size or the window system could have altered it,
    // and the thresholds would be tested with other numbers than the test names.
    void Resize(QWidget& resized, int width, int height)
    {
        resized.resize(width, height);
        Settle();
        ASSERT_EQ(resized.size(), QSize(width, height));
    }

    // Asks the styles, where 0 is the ordinary level, so it shows what was really applied.
    // WindowCompact gives the manager's own answer, and some tests check both.
    bool Compact(const std::string& id) { return styles.DensityOf(id) != 0; }

    struct Evaluation {
        QWidget* window;
        bool compact;
    };

    // Members are initialised in this order, and each of the next three takes the one before it:
    // the dispatcher the clock, the styles the dispatcher, the context the styles. Moving one
    // would hand over an object that is not yet constructed.
    std::shared_ptr<ManualUiClock> clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher {clock};
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    // Outlives the windows registered with it.
    Tamsel::UiContext context {styles};
    std::vector<Evaluation> evaluations;
    std::unique_ptr<DensityManager> manager;
    Tamsel::UiEvent<QWidget*, bool>::Token changed = 0;
    // Lives until the fixture is destroyed, after TearDown has dropped the manager. Windows local
    // to a test die earlier, while the manager still exists.
    QWidget window;
};

TEST_F(WindowDensityTest, ResizingSwitchesTheLevel250MsAfterTheLastChange)
{
    DensityManager& density = Manager();
    Open(window, "editor", 1200, 720);
    EXPECT_FALSE(Compact("editor")) << "evaluated when opened";
    EXPECT_EQ(density.WindowCompact(window), false);
    EXPECT_EQ(window.minimumSize(), QSize(560, 420));

    // 1170 x 720 is below the entering width of the editor, so the level should change, but not
    // before the wait is over.
    Resize(window, 1170, 720);
    Elapse(249ms);
    EXPECT_FALSE(Compact("editor")) << "not before 250 ms";
    EXPECT_TRUE(density.Pending(window));
    Elapse(1ms);
    EXPECT_TRUE(Compact("editor"));
    EXPECT_FALSE(density.Pending(window));

    // Every change starts the wait again.
    Resize(window, 1200, 720);
    // Two stretches of 200 ms make 400 ms since the first of these changes, but no stretch reaches
    // 250 ms, because the next resize starts the wait again.
    Elapse(200ms);
    Resize(window, 1239, 740);
    Elapse(200ms);
    Resize(window, 1240, 739);
    Elapse(249ms);
    EXPECT_TRUE(Compact("editor"));
    Elapse(1ms);
    EXPECT_TRUE(Compact("editor")) << "stays compact until at least 1240 x 740";

    Resize(window, 1240, 740);
    Elapse(250ms);
    EXPECT_FALSE(Compact("editor"));
    EXPECT_EQ(density.WindowCompact(window), false);
}

TEST_F(WindowDensityTest, ABusyMainWindowOrARunningPickHoldsTheCheckBack)
{
    DensityManager& density = Manager();
    Open(window, "editor", 1300, 760);
    bool busy = true;
    // The flag is captured by reference, so the test can end the busy state without setting a new
    // callback.
    density.BusyCheck = [&busy] { return busy; };

    Resize(window, 1000, 760);
    Elapse(1000ms);
    EXPECT_FALSE(Compact("editor"));
    EXPECT_TRUE(density.Pending(window));
    busy = false;
    // No further resize is needed: the check that was held back stays pending and is tried again
    // as time passes.
    Elapse(250ms);
    EXPECT_TRUE(Compact("editor"));

    styles.StartPicker();
    Resize(window, 1300, 760);
    Elapse(1000ms);
    EXPECT_TRUE(Compact("editor")) << "not while a pick runs";
    styles.EndPicker("test");
    // No time passes between the end of the pick and this call, so the pending check has to run at
    // once and not start another 250 ms wait.
    density.TryPending();
    Settle();
    EXPECT_FALSE(Compact("editor")) << "retried when the pick ends, long after the last change";
}

TEST_F(WindowDensityTest, EveryEvaluationIsReportedAndAClosedWindowIsForgotten)
{
    DensityManager& density = Manager();
    Open(window, "editor", 1300, 760);
    ASSERT_EQ(evaluations.size(), 1U);
    Resize(window, 1310, 760);
    Elapse(250ms);
    ASSERT_EQ(evaluations.size(), 2U) << "reported also when the level stayed";
    EXPECT_FALSE(evaluations.back().compact);

    // Auto is already the policy, as there is no file. Set evaluates open windows all the same and
    // reports before it returns, which is why no Settle follows.
    density.Set(DensityPolicy::Auto);
    EXPECT_EQ(evaluations.size(), 3U) << "a forced evaluation reports the same level too";

    // Leaves a check pending on purpose, so that hiding the window has something to cancel. If it
    // survived, the 500 ms below would add a fourth evaluation.
    Resize(window, 1000, 760);
    window.hide();
    Settle();
    EXPECT_EQ(density.WindowCompact(window), std::nullopt);
    EXPECT_FALSE(density.Pending(window));
    Elapse(500ms);
    EXPECT_EQ(evaluations.size(), 3U) << "no check for a closed window";
}

TEST_F(WindowDensityTest, AnOversizedWindowIsFittedToTheWorkingAreaUnlessItsGeometryIsKept)
{
    Manager();
    const QRect area = window.screen()->availableGeometry();
    QWidget editor;
    Open(editor, "editor", area.width() + 300, area.height() + 200);
    EXPECT_EQ(editor.size(), QSize(area.width() + 300, area.height() + 200)) << "its remembered size stays";

    // Starts away from the corner, so the position check below proves that fitting moved the
    // window.
    window.move(area.left() + 200, area.top() + 100);
    Open(window, "chooser", area.width() + 300, area.height() + 200);
    // The height is held 36 below the working area. On an area of 1920 x 1040 the requested 2220 x
    // 1240 becomes 1920 x 1004.
    EXPECT_EQ(window.size(), QSize(area.width(), area.height() - 36));
    EXPECT_EQ(window.pos(), area.topLeft());
    EXPECT_EQ(window.minimumWidth(), std::min(560, area.width()));
    // The minimum is capped by the same limit as the size. On an area 460 high it would be 424
    // instead of 440; otherwise the minimum would force the window past the area again.
    EXPECT_EQ(window.minimumHeight(), std::min(440, area.height() - 36));
}

// Buttons, fields and panels of the editor window, one of each kind the density rules treat apart.
class DensityMetricsTest : public WindowDensityTest {
protected:
    // Call it before Open, so the controls are there when the window is first evaluated. The
    // host's layout makes them children of the host, which deletes them; the fixture keeps plain
    // pointers.
    void Build(QWidget& host)
    {
        auto* column = new QVBoxLayout(&host);
        column->setContentsMargins(12, 12, 12, 12);
        // Aligned left, a control keeps its own width instead of filling the column, so the width
        // checks measure the control and not the window.
        const auto add = [column](QWidget* control) { column->addWidget(control, 0, Qt::AlignLeft); };
        // The last number is the starting height. The buttons use 40, 24, 32 and 36 to meet
        // different rules: 40 and 36 shrink by 4 in the compact level, while 24 and the 32 square
        // icon button keep their size.
        tall = context.Button("editor.save", "Сохранить", {}, std::nullopt, "button", "", 40);
        add(tall);
        small = context.Button("editor.small", "Мелкая", {}, std::nullopt, "button", "", 24);
        add(small);
        tool = context.Button("editor.tools.print", "Печать", {}, "print", "icon", "", 32);
        add(tool);
        disclosure = context.Button("editor.section.more", "Раздел", {}, "chevron-right", "disclosure", "", 36);
        add(disclosure);
        text = context.Field("editor.name", "Название", "Этикетка", "", nullptr);
        text->setFixedWidth(220);
        add(text);
        number = context.Field("editor.count", "Количество", "12", "numericField", nullptr);
        add(number);
        auto* rows = new QWidget;
        auto* stack = Tamsel::StackLayout(rows, {}, 5);
        for (const char* id : {"editor.left.props.first", "editor.left.props.second"}) {
            stack->addWidget(context.Ziver(id, "Строка панели", "", std::nullopt, "text"));
        }
        panel = context.Panel("editor.left.props.root", "Свойства", rows, "", QMargins(8, 8, 8, 8));
        add(panel);
        // Takes up the spare height, so a change of window size does not stretch the controls.
        column->addStretch(1);
    }

    // Everything density may change, for comparing whole states.
    struct Metrics {
        // sizes and minimumHeights run in parallel: the same index means the same control, in the
        // order Measure visits them. PrintTo relies on that.
        std::vector<QSize> sizes;
        std::vector<int> minimumHeights;
        std::vector<double> iconSizes;
        int gap = 0;

        // Compares member by member and exactly, icon sizes included, so a drift of a fraction
        // would also count as a difference.
        friend bool operator==(const Metrics&, const Metrics&) = default;
        friend void PrintTo(const Metrics& metrics, std::ostream* out)
        {
            for (std::size_t at = 0; at < metrics.sizes.size(); ++at) {
                *out << metrics.sizes[at].width() << "x" << metrics.sizes[at].height() << " min "
                     << metrics.minimumHeights[at] << "; ";
            }
            for (const double icon : metrics.iconSizes) {
                *out << "icon " << icon << "; ";
            }
            *out << "gap " << metrics.gap;
        }
    };

    Metrics Measure() const
    {
        Metrics metrics;
        // The list type is spelled out because the pointers are of different classes and no common
        // type would be deduced.
        for (QWidget* control : std::initializer_list<QWidget*> {tall, small, tool, disclosure, text, number, panel}) {
            metrics.sizes.push_back(control->size());
            metrics.minimumHeights.push_back(control->minimumHeight());
        }
        for (const UButton* button : {tall, small, tool, disclosure}) {
            metrics.iconSizes.push_back(button->IconSize);
        }
        metrics.gap = panel->ChildStack()->spacing();
        return metrics;
    }

    // These stay null until Build has run; tests that make their own windows must not call
    // Measure.
    UButton* tall = nullptr;
    UButton* small = nullptr;
    UButton* tool = nullptr;
    UButton* disclosure = nullptr;
    UField* text = nullptr;
    UField* number = nullptr;
    UPanel* panel = nullptr;
};

TEST_F(DensityMetricsTest, ControlsTakeTheirCompactSizesAndReturnToTheirBaselines)
{
    DensityManager& density = Manager();
    Build(window);
    Open(window, "editor", 1300, 760);
    // Taken after Open, when layout and the first evaluation are done, as the state that every
    // return to the ordinary level must match.
    const Metrics ordinary = Measure();
    EXPECT_EQ(tall->height(), 40);
    EXPECT_EQ(tool->size(), QSize(32, 32));
    EXPECT_EQ(tool->IconSize, 14);
    EXPECT_EQ(number->width(), 112) << "a number field of a design surface";
    EXPECT_EQ(ordinary.gap, 5);
    EXPECT_EQ(density.Original(*tall), (DensityManager::Baseline {40, UButton::Unset, 40, 14, UButton::Unset}));

    Resize(window, 1100, 760);
    Elapse(250ms);
    ASSERT_TRUE(Compact("editor"));
    const Metrics compact = Measure();
    EXPECT_EQ(tall->height(), 36);
    EXPECT_EQ(small->height(), 24) << "below 28 a button keeps its height";
    EXPECT_EQ(tool->size(), QSize(32, 32));
    EXPECT_EQ(tool->IconSize, 12);
    EXPECT_EQ(tall->BackingHeight, 28);
    EXPECT_EQ(disclosure->height(), 32);
    // NaN does not equal even itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(disclosure->BackingHeight));
    EXPECT_EQ(number->width(), 112);
    EXPECT_EQ(text->minimumHeight(), 28);
    EXPECT_EQ(compact.gap, 3);

    // If sizes were worked out from the current value and not from the baseline, errors would add
    // up: 40 to 36, then 36 to 32. A hundred round trips would show even a small drift, and ASSERT
    // stops at the first one.
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        Resize(window, 1300, 760);
        Elapse(250ms);
        ASSERT_EQ(Measure(), ordinary);
        Resize(window, 1100, 760);
        Elapse(250ms);
        ASSERT_EQ(Measure(), compact);
    }
    // The window is compact at this point and the button 36 high, yet the stored baseline still
    // says 40.
    EXPECT_EQ(density.Original(*tall), (DensityManager::Baseline {40, UButton::Unset, 40, 14, UButton::Unset}));
}

TEST_F(DensityMetricsTest, LargeHitAreasRaiseButtonsToFortyAndNeverShrinkThem)
{
    DensityManager& density = Manager();
    Build(window);
    UButton* high = context.Button("editor.high", "Высокая", {}, std::nullopt, "button", "", 44);
    window.layout()->addWidget(high);
    Open(window, "editor", 1300, 760);

    // The second argument turns large hit areas on. Buttons of 32 and 36 rise to 40, those of 40
    // and 44 stay, and the one of 24 is left alone.
    density.Set(DensityPolicy::Ordinary, true);
    Settle();
    EXPECT_EQ(high->height(), 44);
    EXPECT_EQ(disclosure->height(), 40) << "36 becomes 40";
    EXPECT_EQ(tall->height(), 40);
    EXPECT_EQ(small->height(), 24);
    EXPECT_EQ(tool->size(), QSize(40, 40));

    density.Set(DensityPolicy::Compact, false);
    Settle();
    // 44 loses 4 in the compact level, as 40 and 36 do, and the last switch must bring back 44,
    // not 40.
    EXPECT_EQ(high->height(), 40);
    EXPECT_EQ(tool->size(), QSize(32, 32));
    density.Set(DensityPolicy::Ordinary, false);
    Settle();
    EXPECT_EQ(high->height(), 44);
    EXPECT_EQ(disclosure->height(), 36);
}

TEST_F(DensityMetricsTest, NumberFieldsTakeTheWidthOfTheirWindowAndLevel)
{
    struct Row {
        const char* window;
        const char* id;
        int ordinaryWidth;
        int compactWidth;
        int ordinaryMinimum;
        int compactMinimum;
    };
    // Compact does not always mean smaller: the field of "chooser" grows from 75 to 80 and its
    // minimum height from 24 to 28. The two "print-window" rows share a window but differ in
    // width, so the id of the field counts as well.
    const std::vector<Row> rows {
        {"chooser", "chooser.count", 75, 80, 24, 28},
        {"print-window", "print-window.from", 64, 64, 24, 28},
        {"print-window", "print-window.copies", 88, 88, 24, 28},
        {"templates", "templates.count", 112, 112, 28, 28},
    };
    DensityManager& density = Manager();
    std::map<std::string, std::unique_ptr<QWidget>> windows;
    std::vector<UField*> fields;
    for (const Row& row : rows) {
        // A reference into the map: the first row of a window finds an empty pointer and fills it,
        // and later rows with the same name add their field to that window.
        auto& host = windows[row.window];
        if (!host) {
            host = std::make_unique<QWidget>();
            new QVBoxLayout(host.get());
        }
        fields.push_back(context.Field(row.id, "Число", "1", "numericField", nullptr));
        host->layout()->addWidget(fields.back());
    }
    // Windows are opened after the fields are in place, so each is opened once with its controls
    // complete.
    for (const auto& [id, host] : windows) {
        Open(*host, id, 1300, 800);
    }
    // Ordinary comes twice, the second time to check the way back from compact.
    for (const DensityPolicy policy : {DensityPolicy::Ordinary, DensityPolicy::Compact, DensityPolicy::Ordinary}) {
        density.Set(policy);
        Settle();
        const bool compact = policy == DensityPolicy::Compact;
        for (std::size_t at = 0; at < rows.size(); ++at) {
            SCOPED_TRACE(std::string(rows[at].id) + (compact ? " compact" : " ordinary"));
            EXPECT_EQ(fields[at]->width(), compact ? rows[at].compactWidth : rows[at].ordinaryWidth);
            EXPECT_EQ(fields[at]->minimumHeight(), compact ? rows[at].compactMinimum : rows[at].ordinaryMinimum);
        }
    }
}

TEST_F(DensityMetricsTest, ExemptWindowsKeepTheirControlsUnderTheCompactPolicy)
{
    DensityManager& density = Manager();
    QWidget home;
    UButton* action = context.Button("home.open", "Открыть", {}, std::nullopt, "button", "", 40);
    (new QVBoxLayout(&home))->addWidget(action);
    Open(home, "home", 600, 400);
    QWidget dialog;
    Open(dialog, "templates", 400, 300);

    density.Set(DensityPolicy::Compact);
    Settle();
    EXPECT_FALSE(Compact("home"));
    EXPECT_EQ(action->height(), 40);
    EXPECT_TRUE(Compact("templates")) << "a window without thresholds follows the compact policy";
    density.Set(DensityPolicy::Auto);
    // Back under Auto, a window without thresholds is ordinary even at 400 x 300. The level is
    // already applied when Set returns.
    EXPECT_FALSE(Compact("templates"));
}

// Looked at, not checked: the editor's controls in both levels and the three themes.
TEST_F(DensityMetricsTest, LookInBothLevelsAndEveryTheme)
{
    DensityManager& density = Manager();
    Build(window);
    Open(window, "editor", 1300, 760);
    for (const char* theme : {"Light", "Dark", "Gray"}) {
        styles.SetTheme(theme);
        Settle();
        for (const DensityPolicy policy : {DensityPolicy::Ordinary, DensityPolicy::Compact}) {
            density.Set(policy);
            Settle();
            // Grabs the top left corner, where Build places the controls; the rest of the window
            // would be mostly empty.
            QImage picture = window.grab(QRect(0, 0, 360, 400)).toImage();
            LookSupport::Look(picture,
                QStringLiteral("density-%1-%2").arg(theme, policy == DensityPolicy::Compact ? "compact" : "ordinary"));
            EXPECT_FALSE(picture.isNull());
        }
    }
}

TEST_F(WindowDensityTest, TheFileHoldsThePolicyByItsExactNameAndTheFlag)
{
    struct Row {
        const char* text;
        DensityPolicy policy;
        bool largeHits;
        bool failed;
    };
    // One bad member spoils the whole file: with "compact" in lower case the valid largeHits is
    // dropped too, and both values fall back to Auto and false. A number or a padded name is no
    // policy, a quoted "true" is no flag, and extra or missing members are refused. The order of
    // the members does not matter.
    const std::vector<Row> rows {
        {R"({"policy":"Compact","largeHits":true})", DensityPolicy::Compact, true, false},
        {R"({"largeHits":false,"policy":"Ordinary"})", DensityPolicy::Ordinary, false, false},
        {R"({"policy":"compact","largeHits":true})", DensityPolicy::Auto, false, true},
        {R"({"policy":" Compact","largeHits":true})", DensityPolicy::Auto, false, true},
        {R"({"policy":2,"largeHits":true})", DensityPolicy::Auto, false, true},
        {R"({"policy":"2","largeHits":true})", DensityPolicy::Auto, false, true},
        {R"({"policy":"Compact","largeHits":"true"})", DensityPolicy::Auto, false, true},
        {R"({"policy":"Compact","largeHits":true,"extra":1})", DensityPolicy::Auto, false, true},
        {R"({"policy":"Compact"})", DensityPolicy::Auto, false, true},
        {R"({"policy":"Compact","largeHits":tr)", DensityPolicy::Auto, false, true},
        {"[]", DensityPolicy::Auto, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        RemoveFiles();
        Write(row.text);
        // Install is not called, since loading is part of construction.
        const DensityManager density(context, Path());
        EXPECT_EQ(density.Policy(), row.policy);
        EXPECT_EQ(density.LargeHits(), row.largeHits);
        EXPECT_EQ(density.LoadFailed(), row.failed);
    }
    RemoveFiles();
    // A missing file gives the same defaults as a damaged one but does not count as a failed load.
    const DensityManager missing(context, Path());
    EXPECT_EQ(missing.Policy(), DensityPolicy::Auto);
    EXPECT_FALSE(missing.LargeHits());
    EXPECT_FALSE(missing.LoadFailed());
}

TEST_F(WindowDensityTest, AChoiceIsSavedWithBothMembersAndKeepsTheOtherValue)
{
    Write(R"({"policy":"Auto","largeHits":true})");
    DensityManager& density = Manager();
    int cancelled = 0;
    density.InputCancel = [&cancelled] { ++cancelled; };
    Open(window, "editor", 1300, 760);

    // Without a second argument Set keeps the flag, so the true read from the file has to be
    // written back.
    density.Set(DensityPolicy::Compact);
    EXPECT_EQ(Read(), R"({"policy":"Compact","largeHits":true})");
    EXPECT_TRUE(density.LargeHits());
    EXPECT_TRUE(Compact("editor"));
    EXPECT_EQ(cancelled, 1);

    density.Set(DensityPolicy::Ordinary, false);
    EXPECT_EQ(Read(), R"({"policy":"Ordinary","largeHits":false})");
    // A second manager reads the file afresh, which proves that the choice reached the disk and
    // not just the first manager's memory.
    const DensityManager reread(context, Path());
    EXPECT_EQ(reread.Policy(), DensityPolicy::Ordinary);
    EXPECT_FALSE(reread.LargeHits());

    // 3 is not an accepted policy. The refusal comes before anything is changed: policy, flag and
    // file stay, and the count of cancelled inputs remains at the two successful choices.
    EXPECT_THROW(density.Set(static_cast<DensityPolicy>(3), true), std::out_of_range);
    EXPECT_EQ(density.Policy(), DensityPolicy::Ordinary);
    EXPECT_FALSE(density.LargeHits());
    EXPECT_EQ(Read(), R"({"policy":"Ordinary","largeHits":false})");
    EXPECT_EQ(cancelled, 2);
}

TEST_F(WindowDensityTest, AChoiceThatCannotBeSavedChangesNothing)
{
    Write(R"({"policy":"Auto","largeHits":false})");
    DensityManager& density = Manager();
    int cancelled = 0;
    density.InputCancel = [&cancelled] { ++cancelled; };
    Open(window, "editor", 1300, 760);
    // Another running copy changed the file since it was read: saving over it is refused.
    Write(R"({"policy":"Ordinary","largeHits":true})");
    // Counted just before the attempt, so the comparison below shows that a refused choice
    // evaluates no window.
    const std::size_t before = evaluations.size();

    // Saving has to succeed before the choice takes effect. The old policy and level therefore
    // remain, no input is cancelled, and the text of the other copy is still in the file.
    EXPECT_THROW(density.Set(DensityPolicy::Compact), std::exception);
    EXPECT_EQ(density.Policy(), DensityPolicy::Auto);
    EXPECT_FALSE(Compact("editor"));
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(evaluations.size(), before);
    EXPECT_EQ(Read(), R"({"policy":"Ordinary","largeHits":true})");
}

TEST_F(WindowDensityTest, ADamagedFileIsLeftAsItIsAndChoicesLiveInMemory)
{
    // The lower-case name alone makes this file unreadable as a choice; it is otherwise
    // well-formed.
    const std::string damaged = R"({"policy":"compact","largeHits":true})";
    Write(damaged);
    DensityManager& density = Manager();
    Open(window, "editor", 1300, 760);
    ASSERT_TRUE(density.LoadFailed());
    EXPECT_FALSE(Compact("editor"));

    // Unlike the refused save in the test above, this does not throw: after a failed load the
    // choice is applied without touching the file.
    density.Set(DensityPolicy::Compact, true);
    EXPECT_TRUE(Compact("editor"));
    EXPECT_TRUE(density.LargeHits());
    EXPECT_EQ(Read(), damaged) << "never written over while it could not be read";
    EXPECT_FALSE(std::filesystem::exists(Path() + ".previous"));
}

}
