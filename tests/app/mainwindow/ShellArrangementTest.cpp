// The editor fitted to the window: side panels docked or shown as drawers for the window's width,
// the toolbar buttons that fit and the rest behind "Ещё", the splitters' widths and the density
// popup's reset. Real clicks and keys offscreen, each size waited out past the density's debounce.
#include "ShellFixture.h"

#include "../DialogTestSupport.h"
#include "core/json/Json.h"
#include "mainwindow/arrangement/EditorArrangement.h"
#include "mainwindow/inspector/InspectorDraft.h"
#include "mainwindow/inspector/PropertyInspector.h"
#include "mainwindow/toolbar/EditorToolbar.h"
#include "mainwindow/tools/ToolColumn.h"
#include "support/Files.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/fields/UField.h"
#include "toolkit/pickers/ChoicePicker.h"

#include <QMouseEvent>

namespace {

using Element = DialogTestSupport::DialogFixture;
using Orvane::Core::Json;
using Tamsel::PanelSide;
using Tamsel::UButton;

// Tests here drive a whole shell: they resize it or click in it, let it settle, and read the
// result both from the arrangement's values and from the widgets on screen. The two can differ on
// purpose, since a panel may be wanted while the window has no room to dock it. Much of the
// behaviour depends on the state before, such as the number of docked panels or values typed in
// the inspector, so the order of sizes and clicks within a test matters. Where the layout is kept,
// the file in the profile folder is read as well.
class ShellArrangementTest : public ShellFixture {
protected:
    // A panel is found under the same name whether it is docked or shown as a drawer, so one
    // lookup serves both states.
    static QWidget& Panel(TamselShell& shell, PanelSide side)
    {
        return *Element::Element(shell, side == PanelSide::Left ? "editor.left.root" : "editor.right.root");
    }

    static std::vector<QWidget*> Separators(TamselShell& shell)
    {
        std::vector<QWidget*> separators;
        // Separators are numbered from 0 without gaps, and the search stops at the first number
        // that has no widget. A gap in the numbering would hide the separators after it from the
        // checks.
        for (int n = 0; QWidget* separator = Element::Element(shell, "editor.toolbar.separator" + std::to_string(n)); ++n) {
            separators.push_back(separator);
        }
        return separators;
    }

    std::string LayoutPath() const { return profile.Path() + "/editor-layout.json"; }
};

// The rows are one continuous walk and cannot be reordered, because the same width gives different
// counts depending on where it is reached from: 740 keeps one dock on the way down from 1064, but
// stays at none on the way up from 700.
TEST_F(ShellArrangementTest, PanelsDockForTheWidthAndHoldTheirCountNearTheThresholds)
{
    const auto shell = Shell();
    ASSERT_EQ(shell->Arrangement().DockCount(), 2);
    struct Row {
        int width;
        int docks;
    };
    // From two docks down and up again: leaving a count needs less than 1024 or 740, coming back
    // needs 1064 or 780.
    const Row rows[] = {{1000, 1}, {1024, 1}, {1064, 2}, {740, 1}, {700, 0}, {740, 0}, {780, 1}, {1024, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        Resize(*shell, row.width, 700);
        EXPECT_EQ(shell->Arrangement().DockCount(), row.docks);
        EXPECT_EQ(Panel(*shell, PanelSide::Left).isVisible(), row.docks == 2);
        EXPECT_EQ(Panel(*shell, PanelSide::Right).isVisible(), row.docks >= 1) << "the right panel docks first";
        EXPECT_FALSE(shell->Arrangement().OpenDrawer().has_value());
    }
}

// The same button does three different things here: with two docks it hides or shows its panel,
// with one it brings its panel into the single column, and with none it opens or closes a drawer.
// Each part starts by asserting the dock count it relies on.
TEST_F(ShellArrangementTest, TogglesHideADockedPanelTakeTheOneColumnOrOpenADrawer)
{
    const auto shell = Shell();
    Click(shell->Toolbar().Button("left"));
    EXPECT_FALSE(shell->Arrangement().Values().leftVisible);
    EXPECT_FALSE(Panel(*shell, PanelSide::Left).isVisible());
    Click(shell->Toolbar().Button("left"));
    EXPECT_TRUE(Panel(*shell, PanelSide::Left).isVisible());

    Resize(*shell, 1000, 700);
    ASSERT_EQ(shell->Arrangement().DockCount(), 1);
    // The left panel is wanted but has no room at this width, so the click does not switch it off:
    // it swaps it with the right one, and both wishes stay set.
    Click(shell->Toolbar().Button("left"));
    EXPECT_TRUE(Panel(*shell, PanelSide::Left).isVisible());
    EXPECT_FALSE(Panel(*shell, PanelSide::Right).isVisible());
    EXPECT_TRUE(shell->Arrangement().Values().leftVisible && shell->Arrangement().Values().rightVisible) << "both are still wanted";

    Resize(*shell, 700, 700);
    ASSERT_EQ(shell->Arrangement().DockCount(), 0);
    Click(shell->Toolbar().Button("left"));
    QWidget& drawer = Panel(*shell, PanelSide::Left);
    EXPECT_EQ(shell->Arrangement().OpenDrawer(), PanelSide::Left);
    EXPECT_TRUE(drawer.isVisible());
    EXPECT_EQ(drawer.width(), 320);
    EXPECT_EQ(drawer.x(), 0);
    EXPECT_TRUE(Element::Button(*shell, "editor.left.drawer.return")->isVisible());
    Click(shell->Toolbar().Button("right"));
    EXPECT_EQ(shell->Arrangement().OpenDrawer(), PanelSide::Right) << "one drawer at a time";
    EXPECT_FALSE(drawer.isVisible());
    // QRect::right() is left + width - 1, so a drawer that touches the right edge of its parent
    // ends at the parent's width minus one.
    EXPECT_EQ(Panel(*shell, PanelSide::Right).geometry().right(), Panel(*shell, PanelSide::Right).parentWidget()->width() - 1);
    Click(shell->Toolbar().Button("right"));
    EXPECT_FALSE(shell->Arrangement().OpenDrawer().has_value()) << "the same toggle closes it at once";
    EXPECT_FALSE(Panel(*shell, PanelSide::Right).isVisible());
}

TEST_F(ShellArrangementTest, ADrawerWithTypedValuesAsksBeforeItCloses)
{
    const auto shell = Shell();
    FakeInspectorInput input;
    // Both pointers are taken before the input is copied into the inspector. The copy points to
    // the same values, so the test can still set the pending flag and read the number of applies
    // from outside.
    const auto pending = input.pending;
    const auto applied = input.applied;
    shell->Inspector().SetInput(std::make_unique<FakeInspectorInput>(input));
    Resize(*shell, 700, 700);
    Click(shell->Toolbar().Button("right"));
    ASSERT_EQ(shell->Arrangement().OpenDrawer(), PanelSide::Right);
    // Typed only now: while values wait, a size change waits for the density too.
    *pending = true;

    // The first try to close is cancelled and must leave both the drawer and the typed values. The
    // second goes through Escape and is applied, so both ways of closing are seen to ask.
    Click(Element::Button(*shell, "editor.right.drawer.return"));
    QWidget* question = WaitForWindow(*shell, "drawer-input");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Element::Text(*question, "drawer-input.message"), QStringLiteral("Применить изменения свойств?"));
    Answer(*shell, "drawer-input", "cancel");
    EXPECT_EQ(shell->Arrangement().OpenDrawer(), PanelSide::Right) << "cancelled: the drawer stays";
    EXPECT_TRUE(*pending);

    shell->activateWindow();
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    Answer(*shell, "drawer-input", "apply");
    // Exactly one apply after two questions: the cancelled one applied nothing.
    EXPECT_EQ(*applied, 1);
    EXPECT_FALSE(shell->Arrangement().OpenDrawer().has_value());
    EXPECT_FALSE(Panel(*shell, PanelSide::Right).isVisible());
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();

    // Nothing typed: Escape closes at once.
    Click(shell->Toolbar().Button("left"));
    ASSERT_EQ(shell->Arrangement().OpenDrawer(), PanelSide::Left);
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(shell->Arrangement().OpenDrawer().has_value());
    EXPECT_EQ(shell->Context().VisibleWindow("drawer-input"), nullptr);
}

// The same question over the inspector's own draft: "Отменить ввод" puts the filled text back.
TEST_F(ShellArrangementTest, TheInspectorsTypedValuesAreSettledBeforeItsDrawerCloses)
{
    const auto shell = Shell();
    Resize(*shell, 700, 700);
    Click(shell->Toolbar().Button("right"));
    ASSERT_EQ(shell->Arrangement().OpenDrawer(), PanelSide::Right);
    // Fill gives the draft the value to return to. The key typed afterwards makes the field differ
    // from it, which is what turns the draft pending; discarding then has to bring "10" back.
    shell->Inspector().Draft().Fill({{"object.xMM", "10"}});
    auto* x = dynamic_cast<Tamsel::UField*>(Element::Element(*shell, "editor.inspector.object.xMM"));
    ASSERT_NE(x, nullptr);
    QTest::keyClick(x, Qt::Key_1);
    Settle();
    ASSERT_TRUE(shell->Inspector().Draft().Pending());

    Click(Element::Button(*shell, "editor.right.drawer.return"));
    Answer(*shell, "drawer-input", "discard");
    EXPECT_FALSE(shell->Inspector().Draft().Pending());
    EXPECT_EQ(x->text().toStdString(), "10");
    EXPECT_FALSE(shell->Arrangement().OpenDrawer().has_value());
}

// The scrolling list of tools lines up under the pinned first tool, in ordinary and compact
// density alike, and every button stands inside its column: where one line of alignments would
// run past the column's foot (a laptop's 1366 × 768, with or without a taskbar) they stand in pairs.
TEST_F(ShellArrangementTest, TheToolColumnHoldsEveryButtonLinedUpUnderThePinnedTool)
{
    const auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    // The last row repeats the first, so the alignments must also go back from pairs to a single
    // line once the column is tall enough again.
    const struct {
        int width;
        int height;
        bool pairs;
    } rows[] = {{1920, 1080, false}, {1366, 768, true}, {1366, 728, true}, {1280, 700, true}, {700, 700, true},
        {1920, 1080, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        Resize(*shell, row.width, row.height);
        QWidget* column = Element::Element(*shell, "editor.tools.root");
        // Buttons may sit in different parents, such as the scrolling list and the pinned place
        // above it, so each rectangle is mapped to the column before positions are compared.
        const auto at = [column](const QWidget& button) { return QRect(button.mapTo(column, QPoint(0, 0)), button.size()); };
        for (const auto& [key, button] : shell->Tools().Buttons()) {
            EXPECT_TRUE(QRect(QPoint(0, 0), column->size()).contains(at(*button)))
                << key << " from " << at(*button).top() << " to " << at(*button).bottom() << " of " << column->height();
        }
        for (const char* id : {"editor.tools.select", "editor.tools.rectangle"}) {
            QWidget* tool = Element::Element(*shell, id);
            // The pinned tool and one from the list are both held to the middle of the column, and
            // by that to each other: a scroll bar or margin that shifted the list would show here.
            EXPECT_EQ(at(*tool).left(), (column->width() - tool->width()) / 2) << id;
        }
        // The first row of alignments, one button or a pair, in the middle of the column.
        const QRect first = at(*Element::Element(*shell, "editor.tools.align0"));
        const QRect second = at(*Element::Element(*shell, "editor.tools.align1"));
        // The second alignment shares the first one's top only when they stand in pairs; in a
        // single line it comes lower.
        EXPECT_EQ(second.top() == first.top(), row.pairs);
        const int rowRight = row.pairs ? second.right() : first.right();
        // The margin left of the row must equal the one to its right. In a column 40 wide, a row
        // from 4 to 35 leaves 4 on the left and 40 - 1 - 35 = 4 on the right.
        EXPECT_EQ(first.left(), column->width() - 1 - rowRight);
    }
}

// The same shell is seen at both ends: wide enough for everything, where "more" is hidden, and
// then so narrow that three buttons and "more" are all that is left.
TEST_F(ShellArrangementTest, TheFirstThreeToolbarButtonsStayAndTheRestOverflowInOrder)
{
    const auto shell = Shell();
    const std::vector<QWidget*> strip = shell->Toolbar().Strip();
    UButton* more = Element::Button(*shell, "editor.toolbar.more");
    ASSERT_NE(more, nullptr);
    for (QWidget* item : strip) {
        EXPECT_TRUE(item == nullptr || !item->isHidden()) << "everything fits 1280 px";
    }
    for (QWidget* separator : Separators(*shell)) {
        EXPECT_FALSE(separator->isHidden());
    }
    EXPECT_TRUE(more->isHidden());

    // Narrower than the window may be made by hand, to leave no room beside the first three.
    shell->setMinimumSize(100, 420);
    Resize(*shell, 150, 800);
    // Counts real buttons only. The strip also has null entries, and counting those would move the
    // border between the three that stay and the rest.
    int shown = 0;
    for (QWidget* item : strip) {
        if (item != nullptr) {
            EXPECT_EQ(!item->isHidden(), shown < 3) << dynamic_cast<UButton*>(item)->Descriptor().Id;
            ++shown;
        }
    }
    for (QWidget* separator : Separators(*shell)) {
        EXPECT_TRUE(separator->isHidden());
    }
    EXPECT_FALSE(more->isHidden());
}

TEST_F(ShellArrangementTest, BelowAThousandPixelsNoSeparatorShowsAndCompactListsAllButNewOpenSave)
{
    const auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    // Set before the resize, so that the fitting to the new width already takes the user's choice
    // into account.
    shell->Toolbar().UserHidden().insert("editor.toolbar.grid");
    Resize(*shell, 900, 800);
    // The rest of the test relies on compact density, so it is asserted first; a density without a
    // value counts as not compact.
    ASSERT_TRUE(shell->Density().WindowCompact(*shell).value_or(false));
    for (QWidget* item : shell->Toolbar().Strip()) {
        if (item != nullptr && item != shell->Toolbar().Button("grid")) {
            EXPECT_FALSE(item->isHidden()) << "every button fits";
        }
    }
    EXPECT_TRUE(shell->Toolbar().Button("grid")->isHidden()) << "hidden by the user";
    for (QWidget* separator : Separators(*shell)) {
        EXPECT_TRUE(separator->isHidden());
    }
    UButton* more = Element::Button(*shell, "editor.toolbar.more");
    EXPECT_FALSE(more->isHidden()) << "compact: always there";

    Click(more);
    QWidget* overflow = Element::Element(*shell, "editor.toolbar.overflow.root");
    ASSERT_NE(overflow, nullptr);
    EXPECT_TRUE(overflow->isVisible());
    // The first three are left out because they stay in the toolbar, and "grid" because the user
    // hid it: the overflow does not bring back what was switched off.
    for (const char* id : {"new", "open", "save", "grid"}) {
        EXPECT_EQ(Element::Element(*shell, std::string("editor.toolbar.overflow.") + id), nullptr) << id;
    }
    // In compact density these are listed although their buttons also show in the toolbar, so the
    // list is more than what did not fit.
    for (const char* id : {"export", "guides", "rulers", "zoomOut", "fit", "left", "right"}) {
        EXPECT_NE(Element::Element(*shell, std::string("editor.toolbar.overflow.") + id), nullptr) << id;
    }
    QTest::keyClick(shell.get(), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(overflow->isVisible());

    Click(more);
    // The state is read before the click and compared with its opposite after, so the test does
    // not depend on whether rulers start on or off.
    const bool rulers = shell->Canvas().Rulers();
    Click(Element::Button(*shell, "editor.toolbar.overflow.rulers"));
    EXPECT_EQ(shell->Canvas().Rulers(), !rulers) << "the entry clicks its toolbar button";
    EXPECT_FALSE(Element::Element(*shell, "editor.toolbar.overflow.root")->isVisible());
}

TEST_F(ShellArrangementTest, ASplitterReleasedPastTheLimitStoresTheLargestWidth)
{
    const auto shell = Shell();
    ASSERT_EQ(shell->Arrangement().DockCount(), 2);
    QWidget* splitter = Element::Element(*shell, "editor.left.resize");
    ASSERT_NE(splitter, nullptr);
    const QPoint from = splitter->rect().center();
    // The distance is worked out from the panel's present width so that the drag ends at 500
    // whatever it starts from: a panel of 300 would be moved by 200.
    const int moved = 500 - Panel(*shell, PanelSide::Left).width();
    QTest::mousePress(splitter, Qt::LeftButton, {}, from);
    const QPoint to = from + QPoint(moved, 0);
    // The move is built by hand so that it carries the held left button in its state, as a real
    // drag does.
    QMouseEvent move(QEvent::MouseMove, to, splitter->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(splitter, &move);
    Settle();
    EXPECT_EQ(Panel(*shell, PanelSide::Left).width(), 500) << "the drag itself is not held back";
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, to);
    Settle();
    // The limit of 420 takes effect on release, and has to reach all three places: the stored
    // value, the panel on screen and the file.
    EXPECT_EQ(shell->Arrangement().Values().left, 420);
    EXPECT_EQ(Panel(*shell, PanelSide::Left).width(), 420);
    EXPECT_EQ(Json::parse(TestSupport::ReadFile(LayoutPath())).at("left").get<double>(), 420);
}

// The density, the left panel and the folded layers are all changed first, so that a reset which
// forgets one of them is noticed.
TEST_F(ShellArrangementTest, ResettingTheArrangementRestoresItAndWritesTheFileOnce)
{
    const auto shell = Shell();
    shell->Density().Set(Tamsel::DensityPolicy::Compact, true);
    Click(shell->Toolbar().Button("left"));
    Click(Element::Button(*shell, "editor.left.layers.header"));
    ASSERT_FALSE(shell->Arrangement().Values().leftVisible);
    // The file as it stands after the changes. The reset's write moves this text to ".previous"; a
    // second write would replace it there with the first one's result.
    const std::string before = TestSupport::ReadFile(LayoutPath());

    // The task stays open while the test answers its two windows in turn, the picker and then the
    // confirmation, and can complete only after both.
    auto task = shell->Arrangement().RunDensity();
    QWidget* picker = WaitForWindow(*shell, Tamsel::ChoicePicker::WindowId);
    ASSERT_NE(picker, nullptr);
    // Its rows are made once it has been laid out.
    Settle();
    Click(Element::Button(*picker, Tamsel::ChoicePicker::RowId("density", "reset")));
    Answer(*shell, "reset-layout", "yes");
    ASSERT_TRUE(DialogTestSupport::Completes(task));

    // The whole layout is compared with a default one, so a value added to it later is covered
    // without a change here.
    EXPECT_EQ(shell->Arrangement().Values(), Tamsel::EditorLayout{});
    EXPECT_TRUE(Panel(*shell, PanelSide::Left).isVisible());
    EXPECT_TRUE(Element::Element(*shell, "editor.left.layers.viewport")->isVisible()) << "the layers unfolded";
    EXPECT_EQ(shell->Density().Policy(), Tamsel::DensityPolicy::Auto);
    EXPECT_FALSE(shell->Density().LargeHits());
    EXPECT_EQ(TestSupport::ReadFile(LayoutPath() + ".previous"), before) << "one write: the one before is the previous";
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

}
