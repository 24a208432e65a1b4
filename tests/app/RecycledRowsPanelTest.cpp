// The recycled rows: which rows are made for the viewport, the offsets table, focus moved by real
// keys onto rows not made yet, selection kept by the caller's model across recycling, wheel
// scrolling, kept and forgotten heights, density and the drop test.
#include "DensityFileFixture.h"
#include "StyleEngineFixture.h"
#include "WheelSupport.h"

#include "core/services/TamselError.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/rows/DatasetSelection.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/rows/RowOffsets.h"
#include "toolkit/windows/density/DensityManager.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace RecycledRowsTests {

using Tamsel::RecycledRowsPanel;
using Tamsel::RowOffsets;

// A list row as callers make them: it takes the focus, may hold a second focus target, reports
// presses and shows whether its key is selected when it is made.
class TestRow : public QWidget {
public:
    // The selected flag is copied when the row is made and never changes afterwards. A row shows a
    // new selection only when it is made again, which is what the recycling tests rely on.
    TestRow(std::string key, int height, bool selected, bool inner, std::function<void(const std::string&)> pressed)
        : key_(std::move(key))
        , height_(height)
        , selected_(selected)
        , pressed_(std::move(pressed))
    {
        setFocusPolicy(Qt::StrongFocus);
        if (inner) {
            // A child of the row, so it is deleted with it and comes after the row itself in the
            // tab order.
            Inner = new QWidget(this);
            Inner->setFocusPolicy(Qt::StrongFocus);
            Inner->setGeometry(150, 2, 20, 20);
        }
    }

    QSize sizeHint() const override { return {200, height_}; }
    const std::string& Key() const noexcept { return key_; }
    bool Selected() const noexcept { return selected_; }
    // Only stores the number. The caller must follow it with updateGeometry(), or no layout
    // request tells the panel that the size hint has changed.
    void SetHeight(int height) { height_ = height; }

    QWidget* Inner = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepting the press keeps it from going on to the parent widget.
        event->accept();
        if (pressed_) {
            pressed_(key_);
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), selected_ ? Qt::darkBlue : Qt::white);
    }

private:
    std::string key_;
    int height_;
    bool selected_;
    std::function<void(const std::string&)> pressed_;
};

std::vector<std::string> Keys(std::size_t count, const std::string& prefix = "list.row")
{
    std::vector<std::string> keys;
    keys.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        keys.push_back(prefix + std::to_string(index));
    }
    return keys;
}

class RecycledRowsPanelTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    // Focus exists only in an active window, and FocusedIndex and Press both depend on
    // QApplication::focusWidget().
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // A 300 × 280 viewer without a frame over a panel of `count` rows, `height` high each.
    void Make(std::size_t count, int height = 28, double gap = 0, bool fixedDensity = false,
        Tamsel::DensityManager* density = nullptr, double baseHeight = 28)
    {
        viewer = new Tamsel::UScroll(context, "list.scroll", &window);
        viewer->setFrameShape(QFrame::NoFrame);
        viewer->setGeometry(0, 0, 300, 280);
        panel = new RecycledRowsPanel(context, gap, baseHeight, fixedDensity, density);
        viewer->SetContent(panel);
        keys = Keys(count);
        rowHeight = height;
        // The factory reads keys, rowHeight, innerTargets and selection when a row is made, not
        // now. A test can change them later, and only rows made after that show the difference.
        // The listener stores each reported range in order.
        panel->Set(keys, [this](std::size_t index) { return MakeRow(index); },
            [this](const std::vector<std::string>& made) { ranges.push_back(made); });
        viewer->show();
        Settle();
    }

    // The model is asked at the moment of making, so a recycled row comes back with the current
    // selection. A press changes only the model; the pressed row keeps the flag it was made with.
    QWidget* MakeRow(std::size_t index)
    {
        return new TestRow(keys[index], rowHeight, selection.Contains(keys[index]), innerTargets,
            [this](const std::string& key) { selection.Select(keys, key, false, false); });
    }

    // Runs the posted update passes, focus steps and layout requests.
    static void Settle()
    {
        for (int round = 0; round < 6; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The cast holds because MakeRow creates nothing but TestRow. The result is null for a row
    // that is not made.
    TestRow* RowAt(std::size_t index) const { return static_cast<TestRow*>(panel->Row(index)); }

    // Asks for each index instead of relying on CreatedRange(), so a row left behind outside the
    // range would be found too.
    std::vector<std::size_t> Made() const
    {
        std::vector<std::size_t> indices;
        for (std::size_t index = 0; index < keys.size(); ++index) {
            if (panel->Row(index)) {
                indices.push_back(index);
            }
        }
        return indices;
    }

    // The end is exclusive, as in CreatedRange(): Span(0, 13) is rows 0 to 12.
    static std::vector<std::size_t> Span(std::size_t first, std::size_t end)
    {
        std::vector<std::size_t> indices;
        for (std::size_t index = first; index < end; ++index) {
            indices.push_back(index);
        }
        return indices;
    }

    // The row holding the focus, or -1.
    std::ptrdiff_t FocusedIndex() const
    {
        const QWidget* focus = QApplication::focusWidget();
        const auto [first, end] = panel->CreatedRange();
        for (std::ptrdiff_t index = first; index < end; ++index) {
            const QWidget* row = panel->Row(static_cast<std::size_t>(index));
            if (focus && row && (focus == row || row->isAncestorOf(focus))) {
                return index;
            }
        }
        return -1;
    }

    // The row lies wholly inside the viewport.
    bool Shown(std::size_t index) const
    {
        const QWidget* row = panel->Row(index);
        return row && viewer->viewport()->rect().contains(QRect(row->mapTo(viewer->viewport(), QPoint()), row->size()));
    }

    // The key goes to whatever holds the focus at that moment, so a test has to put the focus
    // somewhere first. Settling afterwards matters because the target row may have to be made
    // before it can take the focus.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
        Settle();
    }

    // The scroll bar limits the value to its own range, so a value past the end stops at the
    // maximum.
    void ScrollTo(int value)
    {
        viewer->verticalScrollBar()->setValue(value);
        Settle();
    }

    // Uses the offsets as they are now, where rows not yet measured count with the base height.
    // Measuring the rows reached can shift the tops, so the row is brought into the made range but
    // need not end up exactly at the top.
    void ScrollToRow(std::size_t index) { ScrollTo(static_cast<int>(panel->Offsets().Top(index))); }

    Tamsel::UScroll* viewer = nullptr;
    RecycledRowsPanel* panel = nullptr;
    std::vector<std::string> keys;
    int rowHeight = 28;
    bool innerTargets = false;
    std::vector<std::vector<std::string>> ranges;
    Tamsel::DatasetSelection selection;
};

TEST(RowOffsetsTest, TopsAndTheRowUnderAHeight)
{
    RowOffsets offsets;
    // Each top is the previous one plus 50 and the gap of 4, and the final value is the end of the
    // last row: 108 + 50 = 158.
    offsets.Index(3, [](std::size_t) { return 50.0; }, 4);
    EXPECT_EQ(offsets.Values(), (std::vector<double> {0, 54, 108, 158})) << "no gap after the last row";

    struct Case {
        double Y;
        std::size_t Row;
    };
    // Heights outside the table are held to the first or last row. A gap belongs to the row above
    // it, so 53.9 is still row 0 and 54 is the first height of row 1.
    for (const Case& c : std::vector<Case> {{-10, 0}, {0, 0}, {53.9, 0}, {54, 1}, {107, 1}, {108, 2}, {158, 2}, {900, 2}}) {
        SCOPED_TRACE(c.Y);
        EXPECT_EQ(offsets.At(c.Y), c.Row);
    }

    offsets.Index(0, [](std::size_t) { return 50.0; }, 4);
    EXPECT_EQ(offsets.Values(), std::vector<double> {0});
    // An empty table also answers 0, although there is no row 0, so the count has to be checked
    // before the answer is used as an index.
    EXPECT_EQ(offsets.At(10), 0u);
}

TEST_F(RecycledRowsPanelTest, MakesTheRowsUnderTheViewportAndTwoEitherSide)
{
    Make(1000);
    // At(280) is row 10, whose top lies on the bottom edge: 10 + 3 = 13.
    EXPECT_EQ(panel->CreatedRange(), std::make_pair(std::ptrdiff_t(0), std::ptrdiff_t(13)));
    EXPECT_EQ(Made(), Span(0, 13));
    ASSERT_FALSE(ranges.empty());
    EXPECT_EQ(ranges.back(), std::vector<std::string>(keys.begin(), keys.begin() + 13));
    EXPECT_EQ(panel->height(), 28000);

    // The top is 500 * 28 = 14000, so the first row made is 500 - 2 = 498. At(14280) is row 510,
    // and 510 + 3 = 513 is the exclusive end.
    ScrollTo(500 * 28);
    EXPECT_EQ(Made(), Span(498, 513));
    for (const std::size_t index : Made()) {
        SCOPED_TRACE(index);
        EXPECT_EQ(RowAt(index)->geometry(), QRect(0, static_cast<int>(index) * 28, panel->width(), 28));
    }
    // Direct children only, with objects that are not widgets left out. Scrolling makes rows at
    // either end of the range, so their order among the children does not follow from the order of
    // making.
    std::vector<QWidget*> children;
    for (QObject* child : panel->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            children.push_back(widget);
        }
    }
    std::vector<QWidget*> inRowOrder;
    for (const std::size_t index : Made()) {
        inRowOrder.push_back(panel->Row(index));
    }
    EXPECT_EQ(children, inRowOrder) << "children stay in row order";
}

TEST_F(RecycledRowsPanelTest, AHundredThousandRowsScrollByTheWheelWithFewControls)
{
    Make(100000);
    // Ten rows fill the viewport, two more are kept on either side, and two are allowed for rows
    // cut by the edges: 10 + 4 + 2 = 16.
    const std::size_t most = 280 / 28 + 2 * RecycledRowsPanel::Overscan + 2;
    int value = 0;
    for (int turn = 0; turn < 30; ++turn) {
        WheelSupport::SendWheel(*viewer->viewport(), -120);
        Settle();
        ASSERT_GT(viewer->verticalScrollBar()->value(), value) << "turn " << turn;
        value = viewer->verticalScrollBar()->value();
        EXPECT_LE(panel->CreatedCount(), most);
        const QList<QWidget*> children = panel->findChildren<QWidget*>();
        // TestRow declares no Q_OBJECT, so qobject_cast could not tell it from another widget;
        // dynamic_cast can.
        const auto rows = std::count_if(children.begin(), children.end(), [](QWidget* child) { return dynamic_cast<TestRow*>(child) != nullptr; });
        EXPECT_EQ(std::size_t(rows), panel->CreatedCount()) << "dropped rows leave the panel";
        // Dividing by 28 finds the row because the base height and the measured height are equal
        // here and there is no gap.
        const auto first = static_cast<std::size_t>(value / 28);
        EXPECT_TRUE(panel->Row(first)) << "the row at the top of the viewport is made";
    }
    for (int turn = 0; turn < 10; ++turn) {
        WheelSupport::SendWheel(*viewer->viewport(), 120);
        Settle();
    }
    EXPECT_LT(viewer->verticalScrollBar()->value(), value) << "turning back scrolls up";
    EXPECT_LE(panel->CreatedCount(), most);
}

TEST_F(RecycledRowsPanelTest, RealKeysMoveTheFocusAcrossTheWholeList)
{
    Make(100000);
    RowAt(0)->setFocus(Qt::TabFocusReason);
    for (int step = 1; step <= 20; ++step) {
        Press(Qt::Key_Down);
        // Only rows 0 to 12 exist at the start, so the later steps pass onto rows that had to be
        // made on the way.
        ASSERT_EQ(FocusedIndex(), step);
    }
    EXPECT_TRUE(Shown(20)) << "the focused row is scrolled into view";
    EXPECT_FALSE(panel->Row(0)) << "rows far above are dropped";

    Press(Qt::Key_PageDown);
    EXPECT_EQ(FocusedIndex(), 30) << "a page is the viewport's 280, ten rows";
    EXPECT_TRUE(Shown(30));

    Press(Qt::Key_End);
    // End goes straight to the last row, and the limit on created rows below shows that the ones
    // in between were not made.
    EXPECT_EQ(FocusedIndex(), 99999);
    EXPECT_TRUE(Shown(99999));
    EXPECT_EQ(viewer->verticalScrollBar()->value(), viewer->verticalScrollBar()->maximum());
    EXPECT_LE(panel->CreatedCount(), 15u);

    Press(Qt::Key_Down);
    EXPECT_EQ(FocusedIndex(), 99999) << "the last row keeps the focus";
    Press(Qt::Key_PageUp);
    // A page back is ten rows as well: 99999 - 10 = 99989.
    EXPECT_EQ(FocusedIndex(), 99989);
    Press(Qt::Key_Up);
    EXPECT_EQ(FocusedIndex(), 99988);

    Press(Qt::Key_Home);
    EXPECT_EQ(FocusedIndex(), 0);
    EXPECT_EQ(viewer->verticalScrollBar()->value(), 0);
    EXPECT_LE(panel->CreatedCount(), 15u);
}

TEST_F(RecycledRowsPanelTest, SelectionComesBackWithARowMadeAgain)
{
    Make(100000);
    QTest::mouseClick(RowAt(3), Qt::LeftButton);
    ASSERT_TRUE(selection.Contains("list.row3"));
    RowAt(3)->setFocus(Qt::TabFocusReason);
    // A QPointer turns null when its widget is destroyed, so it can prove the deletion. Comparing
    // addresses could not, as a new row may reuse the old one.
    const QPointer<QWidget> first = RowAt(3);

    Press(Qt::Key_End);
    Settle();
    EXPECT_FALSE(first) << "the row left the range and was deleted";
    Press(Qt::Key_Home);
    ASSERT_TRUE(RowAt(3));
    EXPECT_TRUE(RowAt(3)->Selected()) << "made again from the selection";
    EXPECT_FALSE(RowAt(4)->Selected());

    QTest::mouseClick(RowAt(5), Qt::LeftButton);
    // Goes far enough for rows 3 and 5 to leave the range; coming back makes both again from the
    // model, where the click on row 5 has replaced the selection of row 3.
    ScrollTo(50000 * 28);
    ScrollTo(0);
    EXPECT_FALSE(RowAt(3)->Selected());
    EXPECT_TRUE(RowAt(5)->Selected());
}

TEST_F(RecycledRowsPanelTest, TabCrossesOntoRowsNotMadeYet)
{
    // Must be set before Make, because the factory reads it as each row is created.
    innerTargets = true;
    Make(1000);
    // Row 12 is the last one made; Tab on its last target makes row 13 and focuses the row itself.
    ASSERT_EQ(panel->CreatedRange().second, 13);
    // The inner widget is the last target of row 12, so the next Tab has no target left among the
    // rows made.
    RowAt(12)->Inner->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab);
    ASSERT_TRUE(RowAt(13));
    EXPECT_EQ(QApplication::focusWidget(), RowAt(13));
    EXPECT_TRUE(Shown(13));

    ScrollTo(500 * 28);
    ASSERT_EQ(panel->CreatedRange().first, 498);
    // The row itself is its own first target, so Shift+Tab from here has to leave it and make row
    // 497.
    RowAt(498)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(RowAt(497));
    EXPECT_EQ(QApplication::focusWidget(), RowAt(497)->Inner) << "backwards lands on the row's last target";
    EXPECT_TRUE(Shown(497));

    // Inside a row Qt's own order applies.
    RowAt(500)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), RowAt(500)->Inner);
}

TEST_F(RecycledRowsPanelTest, TabPastTheEndsIsLeftToQt)
{
    innerTargets = true;
    // With three rows all of them are made, so Tab at either end has no further row to go to.
    Make(3);
    // A target outside the list, to the right of the 300 wide viewer, gives Qt somewhere to take
    // the focus.
    auto* after = new QWidget(&window);
    after->setFocusPolicy(Qt::StrongFocus);
    after->setGeometry(320, 0, 20, 20);
    after->show();
    RowAt(2)->Inner->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab);
    EXPECT_EQ(FocusedIndex(), -1) << "past the last row the focus leaves the list";
    RowAt(0)->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedIndex(), -1);
}

TEST_F(RecycledRowsPanelTest, FocusKeyReachesAFarRowAndADroppedFocusGoesToThePanel)
{
    Make(100000);
    panel->FocusKey("list.row" + std::to_string(70000));
    Settle();
    EXPECT_EQ(FocusedIndex(), 70000);
    EXPECT_TRUE(Shown(70000));
    // An unknown key changes nothing: the focus stays on the row that had it.
    panel->FocusKey("no such row");
    Settle();
    EXPECT_EQ(FocusedIndex(), 70000);

    // Row 70000 leaves the range and is dropped while it holds the focus. The panel takes the
    // focus over and remembers the position, so Down leads to 70001 and not to a row near the top.
    ScrollTo(0);
    EXPECT_EQ(QApplication::focusWidget(), panel) << "the focus is not lost with its row";
    Press(Qt::Key_Down);
    EXPECT_EQ(FocusedIndex(), 70001) << "keys go on from the row that had the focus";
}

TEST_F(RecycledRowsPanelTest, SetKeepsTheHeightsOfRemainingKeysAndRefusesRepeats)
{
    Make(100, 40);
    // Rows are measured only once they are made. Going to row 50 and back leaves its height of 40
    // known while the row itself is gone.
    ScrollToRow(50);
    ScrollTo(0);
    ASSERT_EQ(panel->MeasuredHeight("list.row1"), 40.0);
    ASSERT_EQ(panel->MeasuredHeight("list.row50"), 40.0);
    const auto factory = [this](std::size_t index) { return MakeRow(index); };
    const auto listener = [this](const std::vector<std::string>& made) { ranges.push_back(made); };

    RowAt(1)->setFocus(Qt::TabFocusReason);
    // Remembers how many reports there were, so that ranges[told] below is the first one caused by
    // Set.
    const std::size_t told = ranges.size();
    // Even the same keys make the panel drop its rows and build them again; only the measured
    // heights carry over.
    panel->Set(keys, factory, listener);
    EXPECT_EQ(QApplication::focusWidget(), panel) << "the focus of a row taken away goes to the panel";
    EXPECT_EQ(panel->MeasuredHeight("list.row1"), 40.0);
    ASSERT_GE(ranges.size(), told + 2);
    EXPECT_TRUE(ranges[told].empty()) << "the listener hears of the empty range first";
    EXPECT_FALSE(ranges.back().empty()) << "then of the rows made at once";

    std::vector<std::string> fewer = keys;
    fewer.erase(fewer.begin() + 1);
    // Rows made from now on measure 28, so a 40 found for row 50 can only be the height kept from
    // before.
    rowHeight = 28;
    // The factory indexes this member, so it has to match the new list before Set makes the first
    // rows.
    keys = fewer;
    panel->Set(fewer, factory, listener);
    EXPECT_EQ(panel->MeasuredHeight("list.row1"), std::nullopt);
    EXPECT_EQ(panel->MeasuredHeight("list.row50"), 40.0) << "a key that remains keeps its height unmade";

    const std::size_t before = panel->CreatedCount();
    std::vector<std::string> repeated = fewer;
    repeated.push_back("list.row50");
    try {
        // The refusal must come before anything is changed: the checks after it find the old keys,
        // the same number of rows and the kept height.
        panel->Set(repeated, factory, nullptr);
        FAIL() << "repeated keys are refused";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), "Повторные строки интерфейса");
    }
    EXPECT_EQ(panel->Keys(), fewer);
    EXPECT_EQ(panel->CreatedCount(), before);
    EXPECT_EQ(panel->MeasuredHeight("list.row50"), 40.0);
}

TEST_F(RecycledRowsPanelTest, OffsetsFollowMeasuredHeightsWithTheGap)
{
    Make(3, 50, 4, false, nullptr, 50);
    EXPECT_EQ(panel->Offsets().Values(), (std::vector<double> {0, 54, 108, 158}));
    EXPECT_EQ(RowAt(2)->geometry().y(), 108);

    // Only what follows row 1 moves: 54 + 70 + 4 = 128 for row 2 and 128 + 50 = 178 for the end.
    RowAt(1)->SetHeight(70);
    RowAt(1)->updateGeometry();
    Settle();
    EXPECT_EQ(panel->Offsets().Values(), (std::vector<double> {0, 54, 128, 178}));
    EXPECT_EQ(RowAt(2)->geometry().y(), 128);
    EXPECT_EQ(panel->height(), 280) << "the viewer holds short content to the viewport";
}

TEST_F(RecycledRowsPanelTest, AMetricChangeDropsOnlyTheHeightOfItsOwnRow)
{
    Make(100, 40);
    // Row 7 was measured at the start and row 70 is measured here. The scroll to row 30 then drops
    // both, so what is checked are kept heights, not those of living rows.
    ScrollToRow(70);
    ASSERT_EQ(panel->MeasuredHeight("list.row7"), 40.0);
    ASSERT_EQ(panel->MeasuredHeight("list.row70"), 40.0);
    ScrollToRow(30);
    ASSERT_FALSE(panel->Row(7));
    ASSERT_FALSE(panel->Row(70));

    // An element belongs to a row when its id is the row's key followed by a dot and more. The
    // first id therefore concerns list.row7 alone, and the second begins with no key of the list.
    styles.MetricsApplied.Raise({"list.row7.caption.text", "elsewhere.row70"});
    EXPECT_EQ(panel->MeasuredHeight("list.row7"), std::nullopt);
    EXPECT_EQ(panel->MeasuredHeight("list.row70"), 40.0) << "row7 is not a dotted prefix of row70";
    // Rows 0 to 6 keep their 40 and row 7 falls back to the base height: 280 + 28 = 308.
    EXPECT_DOUBLE_EQ(panel->Offsets().Top(8), 7 * 40 + 28);
}

using RecycledRowsDensityTest = DensityFileFixture<RecycledRowsPanelTest>;

TEST_F(RecycledRowsDensityTest, CompactWindowsAndLargeHitAreasChangeTheRowHeight)
{
    struct Case {
        double Base;
        bool Fixed;
        bool LargeHits;
        double Expected;
    };
    // A fixed density keeps the base in both cases that set it. Otherwise the compact level turns
    // 50 into 46 and 18 into 32, and large hit areas raise 18 to 40.
    for (const Case& c : std::vector<Case> {
             {50, false, false, 46}, {18, false, false, 32}, {28, true, false, 28}, {18, false, true, 40}, {50, true, true, 50}}) {
        SCOPED_TRACE("base " + std::to_string(c.Base) + (c.Fixed ? ", fixed" : "") + (c.LargeHits ? ", large hits" : ""));
        Tamsel::DensityManager& density = Manager(c.LargeHits);
        // The rows themselves are 10 high, different from each base and expected height, so a
        // measured height cannot be mistaken for RowHeight().
        Make(50, 10, 4, c.Fixed, &density, c.Base);
        // Down to the end and back, so that the first and the last row have both been measured.
        ScrollTo(viewer->verticalScrollBar()->maximum());
        ScrollTo(0);
        ASSERT_EQ(panel->MeasuredHeight("list.row0"), 10.0);
        ASSERT_EQ(panel->MeasuredHeight("list.row49"), 10.0);
        QWidget other;
        density.Changed.Raise(&other, true);
        // Large hit areas do not depend on a window's level, so with them the expected height
        // already holds before the panel's window turns compact.
        EXPECT_EQ(panel->RowHeight(), c.LargeHits ? c.Expected : c.Base) << "another window's level is not the panel's";

        density.Changed.Raise(&window, true);
        EXPECT_EQ(panel->RowHeight(), c.Expected);
        // The heights are forgotten when the row height changes. It does not change here for the
        // fixed case, and with large hit areas it had its value before this signal.
        if (c.Expected != c.Base && !c.LargeHits) {
            EXPECT_EQ(panel->MeasuredHeight("list.row49"), std::nullopt) << "measured heights are forgotten";
        }
        density.Changed.Raise(&window, false);
        EXPECT_EQ(panel->RowHeight(), c.LargeHits ? c.Expected : c.Base);
        // The panel was given a pointer to the manager, so the viewer and the panel inside it have
        // to go first. The next case makes new ones.
        delete viewer;
        manager.reset();
    }
}

TEST_F(RecycledRowsPanelTest, WithoutAViewerOrWhileHiddenNoRowsAreMade)
{
    // A local object with a parent: it is destroyed at the end of the test, before the fixture's
    // window, and takes itself off the window's children.
    RecycledRowsPanel loose(context, 0, 28, false);
    loose.setParent(&window);
    loose.resize(300, 300);
    keys = Keys(50);
    loose.Set(keys, [this](std::size_t index) { return MakeRow(index); }, nullptr);
    loose.show();
    Settle();
    // The panel is visible and has a size, but without a viewer there is no viewport to choose
    // rows for.
    EXPECT_EQ(loose.CreatedCount(), 0u);
    EXPECT_EQ(loose.Range(), std::make_pair(std::ptrdiff_t(0), std::ptrdiff_t(0)));
    EXPECT_FALSE(loose.ContainsVisiblePoint({10, 10}));

    Make(50);
    viewer->hide();
    // Range() is what the panel would want now, so it is empty as soon as the viewer is hidden.
    EXPECT_EQ(panel->Range(), std::make_pair(std::ptrdiff_t(0), std::ptrdiff_t(0)));
}

TEST_F(RecycledRowsPanelTest, APointCountsAsOnTheListOnlyWhereTheListShows)
{
    Make(100);
    ScrollTo(10 * 28);
    ASSERT_EQ(panel->mapFrom(viewer->viewport(), QPoint()).y(), 10 * 28);
    struct Case {
        QPointF Point;
        bool Inside;
    };
    const double top = 10 * 28;
    const double width = panel->width();
    // The points are in the panel's coordinates, where the viewport shows heights from 280 up to
    // but not including 560. So top + 279 is inside and top + 280 is not, and top - 1 is on the
    // panel but scrolled out of sight. The right edge is exclusive in the same way.
    for (const Case& c : std::vector<Case> {{{5, top + 5}, true}, {{width - 1, top + 279}, true}, {{width, top + 5}, false},
             {{-1, top + 5}, false}, {{5, top - 1}, false}, {{5, top + 280}, false}}) {
        SCOPED_TRACE(std::to_string(c.Point.x()) + ", " + std::to_string(c.Point.y()));
        EXPECT_EQ(panel->ContainsVisiblePoint(c.Point), c.Inside);
    }
}

}
