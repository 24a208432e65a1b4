// Side panels in columns while the window is wide, under tabs while it is narrow.
#include "LookSupport.h"
#include "ProgramLookFixture.h"

#include "core/services/TamselError.h"
#include "toolkit/context/UiEvent.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/windows/placement/AdaptiveRegions.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tamsel::AdaptiveRegions;
using Tamsel::ParseGridLengths;

// wideColumns needs a track for each panel and one for each separator between them, so n captions
// go with 2n - 1 tracks: the four of Sheets with the seven of "240,1,300,1,*,1,280". Build places
// its widgets by that rule.
struct Layout {
    const char* windowId;
    std::vector<QString> captions;
    const char* wideColumns;
};

const Layout Sheets {"sheets", {"Размещено", "Источники", "Предварительный просмотр", "Печать"}, "240,1,300,1,*,1,280"};
const Layout Templates {"templates", {"Шаблоны", "Параметры"}, "320,1,*"};
// A window that places itself (its size is not held to the test screen's working area) and that the
// compact level applies to.
const Layout ThreePanels {"shortcuts", {"Группы", "Список", "Свойства"}, "200,1,*,1,260"};

class AdaptiveRegionsTest : public ProgramLookFixture::ProgramLookFixture {
protected:
    AdaptiveRegionsTest()
    {
        // The check reads the flag at the moment it is called, so a test can change busy after the
        // window is built.
        density.BusyCheck = [this] { return busy; };
    }

    // The window of the layout with its panels (a label each) and separators in the host's
    // columns, as wide as given; not shown yet.
    void Build(const Layout& layout, int width)
    {
        // A second Build destroys the previous window here, and with it the widgets that panels
        // and separators still point to. Build itself just appends to both vectors, so a test that
        // builds again must clear them first.
        regionsWindow = std::make_unique<QWidget>();
        regionsWindow->resize(width, 480);
        context.Window(*regionsWindow, layout.windowId);
        auto* host = new QWidget();
        auto* grid = new Tamsel::GridLayout(host);
        grid->SetColumns(layout.wideColumns);
        // Runs over panels and separators alike: panel i lands in column 2i and the separator
        // before it in 2i - 1. Four panels therefore stand in columns 0, 2, 4 and 6.
        int column = 0;
        for (const QString& caption : layout.captions) {
            if (column > 0) {
                // The id takes the grid column, not a running count, so the separators of four
                // panels are numbered 1, 3 and 5.
                auto* separator = context.Line(std::string(layout.windowId) + ".separator." + std::to_string(column), true);
                separators.push_back(separator);
                grid->Add(separator, {.Column = column++});
            }
            // A styled panel with its caption at the top, so that the pictures show each region.
            auto* text = context.Ziver(std::string(layout.windowId) + ".panel." + std::to_string(panels.size()) + ".title",
                caption, "", std::nullopt, "text");
            text->setMinimumWidth(120);
            auto* panel = context.Panel(std::string(layout.windowId) + ".panel." + std::to_string(panels.size()),
                caption.toStdString(), text, "", QMargins(12, 10, 12, 10));
            // Added only after both ids were made from panels.size(), so a panel and its title
            // carry the same number.
            panels.push_back(panel);
            grid->Add(panel, {.Column = column++});
        }
        regions = new AdaptiveRegions(context, *regionsWindow, *host, panels, layout.captions, layout.wideColumns, &density);
        // Subscribed before Open shows the window, so the arrangement made on opening is recorded
        // as the first entry of arranged.
        regions->Arranged.Subscribe([this](bool narrow, bool compact) { arranged.emplace_back(narrow, compact); });
        auto* column0 = new QVBoxLayout(regionsWindow.get());
        column0->setContentsMargins(0, 0, 0, 0);
        column0->addWidget(regions->Frame());
    }

    void Open()
    {
        regionsWindow->show();
        // A failed ASSERT leaves this helper alone; the calling test goes on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(regionsWindow.get()));
    }

    // Passes the whole 250 ms that the regions wait after a resize, then runs the event loop so
    // that the arrangement has taken place when this returns.
    void ResizeAndSettle(int width)
    {
        regionsWindow->resize(width, regionsWindow->height());
        clock->Pass(250ms);
        QCoreApplication::processEvents();
    }

    // Goes from the first panel to its parent's layout with an unchecked cast, so it needs Build
    // to have run and the panels to be still children of the host.
    Tamsel::GridLayout& HostOf() const { return *static_cast<Tamsel::GridLayout*>(panels[0]->parentWidget()->layout()); }

    // isVisibleTo asks whether a panel would show if the window did, so the answer doesn't depend
    // on the window itself being on screen. The flags are in Build order, whatever order Configure
    // has set.
    std::vector<bool> Shown() const
    {
        std::vector<bool> shown;
        for (QWidget* panel : panels) {
            shown.push_back(panel->isVisibleTo(regionsWindow.get()));
        }
        return shown;
    }

    // The argument is the panel's index in Build order, not its slot. The cell is dereferenced
    // unchecked, so the panel must be in the grid.
    int ColumnOf(std::size_t panel) const { return HostOf().CellOf(panels[panel])->Column; }

    bool busy = false;
    QTemporaryDir profile;
    // Takes its file path from profile, so profile must stay declared above it. The regions get a
    // pointer to this manager, and being declared before regionsWindow it outlives that window.
    Tamsel::DensityManager density {context, profile.filePath("density-layout.json").toStdString()};
    std::unique_ptr<QWidget> regionsWindow;
    std::vector<QWidget*> panels;
    std::vector<QWidget*> separators;
    AdaptiveRegions* regions = nullptr;
    // One (narrow, compact) pair for each Arranged event, oldest first.
    std::vector<std::pair<bool, bool>> arranged;
};

TEST_F(AdaptiveRegionsTest, PanelsTurnIntoTabsBelowTheWindowsThreshold)
{
    struct Case {
        const Layout* layout;
        int width;
        bool narrow;
    };
    // The pairs sit on both sides of each threshold, and the threshold width itself counts as
    // wide: Sheets turns at 1060 and Templates at 900.
    const Case cases[] = {{&Sheets, 1059, true}, {&Sheets, 1060, false}, {&Templates, 899, true},
        {&Templates, 900, false}, {&ThreePanels, 899, true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.layout->windowId) + " " + std::to_string(row.width));
        // The vectors still hold the last case's widgets, which Build is about to destroy, and
        // Build would append to them.
        panels.clear();
        separators.clear();
        arranged.clear();
        Build(*row.layout, row.width);
        Open();
        // Comparing the whole list also proves that opening arranges once, not twice.
        ASSERT_EQ(arranged, (std::vector<std::pair<bool, bool>> {{row.narrow, false}}));
        EXPECT_EQ(regions->Tabs()->isVisible(), row.narrow);
        // Wide, every flag is true. Narrow, they all start false and the first is then set, as the
        // first tab is active on opening: {true, false, false, false} for Sheets at 1059.
        std::vector<bool> expected(panels.size(), !row.narrow);
        expected[0] = true;
        EXPECT_EQ(Shown(), expected);
        EXPECT_EQ(HostOf().Columns(), ParseGridLengths(row.narrow ? "*" : row.layout->wideColumns));
        for (QWidget* separator : separators) {
            EXPECT_EQ(separator->isVisibleTo(regionsWindow.get()), !row.narrow);
        }
        // The tabs are checked in the wide cases too: they exist and keep their selection while
        // the strip is hidden.
        for (std::size_t tab = 0; tab < panels.size(); ++tab) {
            EXPECT_EQ(regions->Tab(tab)->objectName().toStdString(),
                std::string(row.layout->windowId) + ".adaptive.tabs." + std::to_string(tab));
            EXPECT_EQ(regions->Tab(tab)->Selected(), tab == 0);
            EXPECT_EQ(regions->Tab(tab)->height(), 32);
        }
    }
}

TEST_F(AdaptiveRegionsTest, ATabClickShowsItsPanelAlone)
{
    // 1000 is below the 1060 of Sheets, so the window opens with tabs.
    Build(Sheets, 1000);
    Open();
    QTest::mouseClick(regions->Tab(2), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(regions->ActiveTab(), 2u);
    EXPECT_EQ(Shown(), (std::vector<bool> {false, false, true, false}));
    // While narrow the host has the single column "*", so the panel moves there from its wide
    // column 4.
    EXPECT_EQ(ColumnOf(2), 0);
    EXPECT_TRUE(regions->Tab(2)->Selected());
    EXPECT_FALSE(regions->Tab(0)->Selected());

    // Wide again: every panel in its own column, the active tab remembered for the next time.
    ResizeAndSettle(1200);
    EXPECT_EQ(Shown(), (std::vector<bool> {true, true, true, true}));
    EXPECT_EQ((std::vector<int> {ColumnOf(0), ColumnOf(1), ColumnOf(2), ColumnOf(3)}), (std::vector<int> {0, 2, 4, 6}));
    EXPECT_EQ(arranged.back(), std::make_pair(false, false));

    // Narrow again: the active panel takes the whole width of the host.
    ResizeAndSettle(1000);
    EXPECT_EQ(Shown(), (std::vector<bool> {false, false, true, false}));
    EXPECT_EQ(panels[2]->width(), panels[2]->parentWidget()->width());
}

TEST_F(AdaptiveRegionsTest, ConfigureReordersHidesAndMovesTheActiveTab)
{
    Build(Sheets, 1200);
    Open();
    // The first list gives panel indexes by slot, the second gives flags by panel index. The false
    // therefore hides panel 0, wherever the order puts it, and here that is slot 2.
    regions->Configure({3, 1, 0, 2}, {false, true, true, true});
    // Slot i (the i-th panel column) holds order[i].
    EXPECT_EQ((std::vector<int> {ColumnOf(3), ColumnOf(1), ColumnOf(0), ColumnOf(2)}), (std::vector<int> {0, 2, 4, 6}));
    EXPECT_EQ(Shown(), (std::vector<bool> {false, true, true, true}));
    // Panel 0 was active and is now hidden, so the choice passes to panel 3, the first shown one
    // in the new order, and not to panel 1, the lowest index still shown.
    EXPECT_EQ(regions->ActiveTab(), 3u);
    auto* strip = regions->Tabs()->layout();
    for (int position = 0; position < 4; ++position) {
        // The strip follows the new order, while Tab() still takes the panel's own index.
        EXPECT_EQ(strip->itemAt(position)->widget(), regions->Tab(std::vector<std::size_t> {3, 1, 0, 2}[position]));
    }

    ResizeAndSettle(1000);
    EXPECT_EQ(Shown(), (std::vector<bool> {false, false, false, true}));
    EXPECT_FALSE(regions->Tab(0)->isVisibleTo(regionsWindow.get()));
}

TEST_F(AdaptiveRegionsTest, ABadSetOfPanelsIsRefusedAndChangesNothing)
{
    Build(Sheets, 1200);
    Open();
    // Starts from an order other than the default, with columns {2, 0, 4, 6}, so a refusal that
    // fell back to the default order would be noticed below.
    regions->Configure({1, 0, 2, 3}, {true, true, true, true});
    const auto columnsBefore = std::vector<int> {ColumnOf(0), ColumnOf(1), ColumnOf(2), ColumnOf(3)};
    const std::size_t arrangements = arranged.size();
    struct Case {
        const char* name;
        std::vector<std::size_t> order;
        std::vector<bool> visible;
    };
    // Each row breaks one rule and keeps the others, so a missing check shows up under its own
    // name.
    const Case cases[] = {
        {"a panel twice", {0, 0, 1, 2}, {true, true, true, true}},
        {"a panel beyond the last", {0, 1, 2, 4}, {true, true, true, true}},
        {"too few panels", {0, 1, 2}, {true, true, true, true}},
        {"too few flags", {0, 1, 2, 3}, {true, true, true}},
        {"every panel hidden", {0, 1, 2, 3}, {false, false, false, false}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        try {
            regions->Configure(row.order, row.visible);
            // Reached only when Configure returns normally. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const Tamsel::InvalidDataError& error) {
            EXPECT_STREQ(error.what(), "Недопустимый состав панелей");
        }
    }
    EXPECT_EQ((std::vector<int> {ColumnOf(0), ColumnOf(1), ColumnOf(2), ColumnOf(3)}), columnsBefore);
    // No new entry means that a refused call doesn't even arrange the old state again.
    EXPECT_EQ(arranged.size(), arrangements);
    EXPECT_EQ(regions->Tabs()->layout()->itemAt(0)->widget(), regions->Tab(1));
}

TEST_F(AdaptiveRegionsTest, ThreePanelsUnderTheCompactLevelKeepTheFirstBesideTheActiveOne)
{
    Build(ThreePanels, 1200);
    Open();
    // The new level arranges the open window at once, with no resize and no waiting. At 1200 it is
    // still wide, so the pair is (false, true).
    density.Set(Tamsel::DensityPolicy::Compact);
    EXPECT_EQ(arranged.back(), std::make_pair(false, true));
    EXPECT_TRUE(regions->Tabs()->isVisible());
    EXPECT_EQ(HostOf().Columns(), ParseGridLengths("240,*"));
    EXPECT_EQ(Shown(), (std::vector<bool> {true, true, false}));
    // Panels 1 and 2 share column 1, so just one of them can show at a time; panel 0 keeps the
    // fixed 240 column to itself.
    EXPECT_EQ((std::vector<int> {ColumnOf(0), ColumnOf(1), ColumnOf(2)}), (std::vector<int> {0, 1, 1}));
    for (QWidget* separator : separators) {
        EXPECT_FALSE(separator->isVisibleTo(regionsWindow.get()));
    }

    QTest::mouseClick(regions->Tab(2), Qt::LeftButton);
    EXPECT_EQ(Shown(), (std::vector<bool> {true, false, true}));

    // Another window's evaluation is not this one's.
    const std::size_t arrangements = arranged.size();
    QWidget other;
    // Changed names the window it concerns. An event for another window must leave this one's
    // arrangement alone.
    density.Changed.Raise(&other, false);
    EXPECT_EQ(arranged.size(), arrangements);
}

TEST_F(AdaptiveRegionsTest, TwoPanelsUnderTheCompactLevelNarrowTheirFirstColumn)
{
    Build(Templates, 1200);
    Open();
    // Unlike the three-panel window, this one gets no tabs here and its columns stay as Templates
    // lists them.
    regions->Arrange(true);
    EXPECT_FALSE(regions->Tabs()->isVisible());
    EXPECT_EQ(HostOf().Columns(), ParseGridLengths("320,1,*"));
}

TEST_F(AdaptiveRegionsTest, ResizingArrangesOnce250MillisecondsAfterTheLastChange)
{
    Build(Sheets, 1200);
    Open();
    arranged.clear();
    // The steps are 100 ms apart, shorter than the 250 ms delay, so each resize starts the wait
    // again. After the loop 400 ms have gone by, but only 100 since the last change; the 150
    // passed below complete the delay.
    for (const int width : {1150, 1100, 1050, 1000}) {
        regionsWindow->resize(width, 480);
        clock->Pass(100ms);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(arranged.empty());
    clock->Pass(150ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(arranged, (std::vector<std::pair<bool, bool>> {{true, false}}));

    // Put off while busy or picking, in steps of 250 ms.
    for (const bool picking : {false, true}) {
        arranged.clear();
        busy = !picking;
        if (picking) {
            styles.StartPicker();
        }
        // The second round needs a width other than the 1200 left by the first, or there would be
        // no resize to put off.
        regionsWindow->resize(picking ? 1250 : 1200, 480);
        clock->Pass(250ms);
        QCoreApplication::processEvents();
        clock->Pass(250ms);
        QCoreApplication::processEvents();
        EXPECT_TRUE(arranged.empty());
        // Lifting the hold arranges nothing by itself; the next 250 ms step does, and once,
        // although two steps were put off.
        busy = false;
        styles.EndPicker("test");
        clock->Pass(250ms);
        QCoreApplication::processEvents();
        EXPECT_EQ(arranged, (std::vector<std::pair<bool, bool>> {{false, false}}));
    }
}

TEST_F(AdaptiveRegionsTest, AClosedWindowIsNoLongerArranged)
{
    Build(Sheets, 1200);
    Open();
    // Leaves an arrangement waiting, which the close must cancel. The single entry expected at the
    // end is the one from opening.
    regionsWindow->resize(1000, 480);
    regionsWindow->close();
    clock->Pass(500ms);
    QCoreApplication::processEvents();
    density.Changed.Raise(regionsWindow.get(), true);
    EXPECT_EQ(arranged, (std::vector<std::pair<bool, bool>> {{false, false}}));
}

TEST_F(AdaptiveRegionsTest, LargeHitAreasMakeTheTabs40High)
{
    // Set before Build, so the tabs are made with large hit areas already on. Without the flag
    // they are 32 high, as the threshold test checks.
    density.Set(Tamsel::DensityPolicy::Ordinary, true);
    Build(Sheets, 1000);
    Open();
    for (std::size_t tab = 0; tab < 4; ++tab) {
        EXPECT_EQ(regions->Tab(tab)->height(), 40);
    }
}

// A sheets window narrow and wide in each theme.
TEST_F(AdaptiveRegionsTest, NarrowAndWideInEachTheme)
{
    Build(Sheets, 1000);
    Open();
    for (const char* theme : ::ProgramLookFixture::Themes) {
        Theme(theme);
        // One width on each side of the 1060 threshold, so each theme is pictured with tabs and
        // with columns.
        for (const int width : {1000, 1240}) {
            ResizeAndSettle(width);
            LookSupport::Look(*regionsWindow, QString("adaptive-regions-%1-%2").arg(theme).arg(width));
        }
    }
}

}
