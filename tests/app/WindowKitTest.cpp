// The form kit built and driven with real presses and keys: drop-downs, segmented choices, check
// boxes, tables, hints and rows, the short ids, content swapping, counted words and double presses.
#include "DialogTestSupport.h"
#include "ManualUiClock.h"

#include "localization/CountWords.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/input/DoubleClick.h"
#include "toolkit/layouts/GridLayout.h"

#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace WindowKitTestSupport {

using namespace Tamsel;
using namespace std::chrono_literals;
using DialogTestSupport::Completes;
using DialogTestSupport::OpenMenu;

// A control that counts the presses that reach it.
class PressCounter final : public QWidget {
public:
    // The count runs over the whole test and is not reset between steps, so the expected values
    // add up.
    int Presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Accepting keeps the press from travelling on to the parent, so a press on a nested
        // counter is counted once. Qt by default hands a double click to this handler as well, so
        // one that nobody intercepts would be counted too.
        ++Presses;
        event->accept();
    }
};

// The context and the editor window come from the base fixture. Tests build a control with
// WindowKit, put it into that window with Place and then look its parts up by their ids.
class WindowKitTest : public DialogTestSupport::DialogFixture {
protected:
    // Puts the control into the shown editor window and lets it lay out.
    template <typename Control> Control* Place(Control* control)
    {
        // The layout is created at the first call and belongs to the editor from then on. Later
        // calls add their control below the earlier ones instead of replacing them.
        if (!editor.layout()) {
            new QVBoxLayout(&editor);
        }
        editor.layout()->addWidget(control);
        // Layouts settle through posted events, so without this the sizes that tests read right
        // after Place would not be final.
        QCoreApplication::processEvents();
        return control;
    }

    // The id is the full one, with the strip's own id as its start.
    static UButton* Segment(QWidget& strip, const std::string& id) { return Button(strip, id); }

    static std::vector<std::string> Ids(QWidget& parent)
    {
        // The search goes through all levels below the parent but leaves out the parent itself.
        // Widgets without a binding, such as plain containers, have no id to report and are
        // skipped.
        std::vector<std::string> ids;
        for (QWidget* widget : parent.findChildren<QWidget*>()) {
            if (auto* bound = dynamic_cast<IUiBound*>(widget)) {
                ids.push_back(bound->Binding().Descriptor().Id);
            }
        }
        return ids;
    }
};

// The order matters: the first entry is the one shown for an unknown value, and the menu is
// checked by position.
const std::vector<KitChoice> Sizes {{"a4", "A4"}, {"a5", "A5"}, {"letter", "Letter"}};

TEST_F(WindowKitTest, ADropdownChoosesByClickAndByKeysAndLeavesItAloneWhenDismissed)
{
    std::vector<std::string> chosen;
    // The value "legal" is not among the choices, which is how the fallback to the first caption
    // is reached.
    UButton* dropdown = Place(WindowKit::Dropdown(
        context, "kit.size", Sizes, "legal", [&](const std::string& value) { chosen.push_back(value); }, 180));
    EXPECT_EQ(dropdown->Ziver(), "A4") << "a value not offered shows the first caption";
    EXPECT_TRUE(dropdown->Dropdown);
    EXPECT_EQ(dropdown->height(), 28);
    EXPECT_EQ(dropdown->width(), 180);
    EXPECT_EQ(dropdown->Descriptor().Role, "button");

    QMenu* menu = OpenMenu(*dropdown, "kit.size.menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[2]->text(), "Letter");
    EXPECT_TRUE(menu->actions()[0]->isChecked()) << "what is shown is marked";
    // Menu entries are not widgets, so the click goes to the menu itself at the centre of the
    // entry's rectangle.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[2]).center());
    EXPECT_EQ(dropdown->Ziver(), "Letter");
    // The list holds just this one value, so showing the fallback caption at the start was not
    // reported as a choice.
    EXPECT_EQ(chosen, std::vector<std::string> {"letter"});

    // Every opening is looked up again, because a closed menu is deleted and the old pointer must
    // not be used.
    menu = OpenMenu(*dropdown, "kit.size.menu");

    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions()[2]->isChecked());
    QTest::keyClick(menu, Qt::Key_Escape);
    // The guarded pointer turns null when the menu is deleted. The deletion may come some time
    // after the key, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([menu = QPointer<QMenu>(menu)] { return !menu; }, 2000)) << "a closed menu goes";
    EXPECT_EQ(dropdown->Ziver(), "Letter") << "dismissing changes nothing";
    EXPECT_EQ(chosen.size(), 1U);

    menu = OpenMenu(*dropdown, "kit.size.menu");
    ASSERT_NE(menu, nullptr);
    // The first Down reaches A4 and the second A5, which Return then chooses.
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(dropdown->Ziver(), "A5");
    EXPECT_EQ(chosen, (std::vector<std::string> {"letter", "a5"}));

    // With no choices there is no first caption to fall back on, so an empty list is refused when
    // the control is built.
    EXPECT_THROW(WindowKit::Dropdown(context, "kit.empty", {}, "", nullptr, 100), std::invalid_argument);
}

TEST_F(WindowKitTest, ASegmentedChoiceHandsOnThePickedValueAndLeavesTheMarkingToTheCaller)
{
    // The empty value is a real choice here. Its segment takes the id ending in "all", while the
    // others get theirs from Short.
    const std::vector<KitChoice> choices {{"", "Все"}, {"a4", "A4"}, {"letter", "Letter"}};
    std::vector<std::string> picked;
    QWidget* strip = Place(WindowKit::Segmented(
        context, "kit.filter", choices, "a4", [&](const std::string& value) { picked.push_back(value); }));
    EXPECT_EQ(strip->height(), 28);
    UButton* all = Segment(*strip, "kit.filter.all");
    UButton* a4 = Segment(*strip, "kit.filter." + WindowKit::Short("a4"));
    UButton* letter = Segment(*strip, "kit.filter." + WindowKit::Short("letter"));
    ASSERT_TRUE(all && a4 && letter);
    EXPECT_EQ(all->Ziver(), "Все");
    EXPECT_FALSE(all->Selected());
    EXPECT_TRUE(a4->Selected());
    for (UButton* segment : {all, a4, letter}) {
        EXPECT_EQ(segment->Descriptor().Family, "toggle");
        EXPECT_EQ(segment->height(), 26);
        EXPECT_GE(segment->width(), 64);
        EXPECT_TRUE(segment->CenterCaption);
        EXPECT_EQ(segment->Radius, 0);
    }
    // The four radii run clockwise from the top left. The first segment is rounded at positions 0
    // and 3, its left side, and the last at 1 and 2, its right side.
    EXPECT_EQ(all->Corners, (std::array<double, 4> {5, 0, 0, 5}));
    EXPECT_EQ(a4->Corners, (std::array<double, 4> {0, 0, 0, 0}));
    EXPECT_EQ(letter->Corners, (std::array<double, 4> {0, 5, 5, 0}));

    QTest::mouseClick(letter, Qt::LeftButton);
    // The callback need not have run when the click returns, so the test waits for the value.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picked.empty(); }, 2000));
    EXPECT_EQ(picked, std::vector<std::string> {"letter"});
    // The strip only reports the pick. A caller that wants the new segment marked has to do it
    // itself, otherwise the old one stays selected.
    EXPECT_TRUE(a4->Selected()) << "the click itself marks nothing";
    EXPECT_FALSE(letter->Selected());
    all->setFocus(Qt::TabFocusReason);
    QTest::keyClick(all, Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return picked.size() == 2; }, 2000));
    // The value handed on is the empty string itself and not the "all" from the segment's id.
    EXPECT_EQ(picked.back(), "");
}

TEST_F(WindowKitTest, SegmentsWithIconsAndTheOrientationStripAreWider)
{
    // Two optional functions follow the action: the first turns a value into the end of the
    // segment's id, the second names its icon or returns nothing for none. The action is null
    // because nothing is pressed here.
    QWidget* icons = Place(WindowKit::Segmented(
        context, "kit.align", {{"left", "Слева"}, {"right", "Справа"}}, "left", nullptr,
        [](const std::string& value) { return value; },
        [](const std::string& value) -> std::optional<std::string> {
            return value == "left" ? std::optional<std::string>("align-left") : std::nullopt;
        }));
    UButton* left = Segment(*icons, "kit.align.left");
    UButton* right = Segment(*icons, "kit.align.right");
    ASSERT_TRUE(left && right) << "the id function names the segments";
    EXPECT_EQ(left->Icon(), std::optional<std::string>("align-left"));
    EXPECT_EQ(left->IconSize, 16);
    EXPECT_EQ(left->Gap, 6);
    // An icon raises the least width from 64 to 96, and it does so for each segment on its own
    // rather than for the whole strip.
    EXPECT_EQ(left->minimumWidth(), 96);
    EXPECT_EQ(right->minimumWidth(), 64) << "only a segment with an icon";

    // The orientation strip gives no id function, so its segments are found through Short again.
    QWidget* orientation = Place(WindowKit::OrientationChoice(context, "kit.page", "landscape", nullptr));
    UButton* portrait = Segment(*orientation, "kit.page." + WindowKit::Short("portrait"));
    UButton* landscape = Segment(*orientation, "kit.page." + WindowKit::Short("landscape"));
    ASSERT_TRUE(portrait && landscape);
    EXPECT_EQ(portrait->Ziver(), "Книжная");
    EXPECT_EQ(landscape->Ziver(), "Альбомная");
    EXPECT_TRUE(landscape->Selected());
    // Both have the least width that a segment with an icon has above.
    EXPECT_EQ(portrait->minimumWidth(), 96);
    EXPECT_EQ(landscape->minimumWidth(), 96);
}

TEST(WindowKitCorners, OnlyTheStripsOuterCornersAreRounded)
{
    // A lone segment is both first and last, so all four corners are rounded. With two segments,
    // index 1 is already the last and gets only the right side.
    const struct {
        int index;
        int count;
        std::array<double, 4> radii;
    } cases[] = {
        {0, 1, {5, 5, 5, 5}},
        {0, 3, {5, 0, 0, 5}},
        {1, 3, {0, 0, 0, 0}},
        {2, 3, {0, 5, 5, 0}},
        {1, 2, {0, 5, 5, 0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.index) + " of " + std::to_string(row.count));
        EXPECT_EQ(WindowKit::Corners(row.index, row.count), row.radii);
    }
}

TEST_F(WindowKitTest, ACheckBoxFlipsByClickAndBySpaceBeforeItsActionRuns)
{
    std::vector<bool> seen;
    // The variable is declared first because the callback reads it through a reference. By the
    // time a press runs the callback, it holds the finished check box.
    UButton* check = nullptr;
    check = Place(WindowKit::Check(context, "kit.cut", "Обрезка 10", false, [&] { seen.push_back(check->Selected()); }));
    EXPECT_EQ(check->width(), 119) << "ten characters";
    EXPECT_EQ(check->height(), 26);
    EXPECT_TRUE(check->CheckBox);
    EXPECT_EQ(check->Descriptor().Family, "toggle");
    EXPECT_EQ(check->Descriptor().Role, "checkbox");
    EXPECT_FALSE(check->Selected());

    QTest::mouseClick(check, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 2000));
    EXPECT_TRUE(check->Selected());
    check->setFocus(Qt::TabFocusReason);
    QTest::keyClick(check, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 2000));
    // The callback recorded the state it found: true after the click and false after the space.
    // With the action running before the flip, the list would be the other way round.
    EXPECT_EQ(seen, (std::vector<bool> {true, false}));
}

TEST_F(WindowKitTest, ATableLinesItsRowsUpUnderTheHeaderWithALineBetweenRows)
{
    std::vector<std::string> pressed;
    std::vector<std::vector<QWidget*>> rows;
    std::vector<UButton*> names;
    std::vector<UButton*> checks;
    for (int index = 0; index < 3; ++index) {
        const std::string key = std::to_string(index);
        // The key is captured by value, since it is gone after each turn of the loop while the
        // button's action runs much later.
        names.push_back(context.Button("kit.fonts.name." + key, "Шрифт " + QString::number(index),
            [&pressed, key] { pressed.push_back(key); }, std::nullopt, "button", "", 28));
        checks.push_back(WindowKit::Check(context, "kit.fonts.use." + key, "Да", true, nullptr));
        // The cells are made without a row of their own. The table puts them into one, which the
        // parent checks below confirm.
        rows.push_back({names.back(), checks.back()});
    }
    // The column list is written with stray spaces on purpose of the check below: it must still
    // read as 160 pixels and a star.
    QWidget* table = Place(WindowKit::Table(context, "kit.", "fonts", " 160 , * ", {"Шрифт", "Встроить"}, rows));

    const std::vector<std::string> ids = Ids(*table);
    for (const char* id : {"kit.fonts.head.0", "kit.fonts.head.1", "kit.fonts.head.line", "kit.fonts.row.0.line",
             "kit.fonts.row.1.line"}) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    }
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "kit.fonts.row.2.line"), ids.end()) << "no line before the first row";
    EXPECT_EQ(Text(*table, "kit.fonts.head.1"), "Встроить");
    auto* header = dynamic_cast<UZiver*>(Element(*table, "kit.fonts.head.0"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Binding().Descriptor().Role, "tableHeader");
    EXPECT_EQ(header->Binding().Descriptor().Family, "caption");
    auto* head = table->findChild<QWidget*>("kit.fonts.head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->height(), 34);

    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        // The table takes the side padding off a plain button, since its text would otherwise
        // start to the right of the heading above it.
        EXPECT_EQ(names[index]->PadX, 0) << "a plain caption lines up with its heading";
        EXPECT_EQ(checks[index]->PadX, 12) << "a check box keeps its own";
        QWidget* row = names[index]->parentWidget();
        // The row is higher than the button in it, which was made 28 high.
        EXPECT_EQ(row->height(), 32);
        EXPECT_EQ(row, checks[index]->parentWidget());
        auto* grid = dynamic_cast<GridLayout*>(row->layout());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->Columns(), (std::vector<GridLength> {GridLength::Pixels(160), GridLength::Star()}));
        EXPECT_EQ(grid->CellOf(checks[index])->Column, 1);
        // The cell is 160 wide and keeps 8 free on its right, which leaves 152 for the button.
        EXPECT_EQ(names[index]->width(), 160 - 8) << "the column less the cell's right margin";
        EXPECT_EQ(row->geometry().left(), 12) << "rows keep 12 from the sides";
    }
    QTest::mouseClick(names[1], Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed == std::vector<std::string> {"1"}; }, 2000));
    // This check box was made without an action and starts selected, so a click must still flip it
    // when there is nothing to call.
    QTest::mouseClick(checks[2], Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !checks[2]->Selected(); }, 2000));
}

TEST_F(WindowKitTest, ATableWithoutCaptionsHasNoHeader)
{
    std::vector<std::vector<QWidget*>> rows {{WindowKit::Cell(context, "kit.bare.a", "А", "")}};
    QWidget* table = Place(WindowKit::Table(context, "kit.", "bare", "*", {}, rows));
    EXPECT_EQ(table->findChild<QWidget*>("kit.bare.head"), nullptr);
    // The list is compared as a whole: a single row brings neither a header nor any line, and the
    // containers around the cell carry no id.
    EXPECT_EQ(Ids(*table), std::vector<std::string> {"kit.bare.a"});
}

TEST_F(WindowKitTest, AHintWithAnExplanationShowsItBehindItsLink)
{
    // The explanation is empty, so the link caption passed after it has no effect and no container
    // is built.
    QWidget* plain = WindowKit::Hint(context, "kit.plain", "Коротко.", "", "Подробнее");
    auto* label = dynamic_cast<UZiver*>(plain);
    ASSERT_NE(label, nullptr) << "without an explanation the label is the hint";
    EXPECT_TRUE(label->Wrapping());
    EXPECT_EQ(label->Binding().Descriptor().Role, "secondary");
    // This label was never placed into the window and has no parent to delete it.
    delete plain;

    QWidget* hint = Place(WindowKit::Hint(context, "kit.gap", "Зазор между этикетками.",
        "Зазор измеряют от нижнего края одной этикетки до верхнего края следующей.", "Как измерить"));
    UButton* more = Button(*hint, "kit.gap.more");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->Ziver(), "Как измерить");
    EXPECT_EQ(more->height(), 24);
    EXPECT_EQ(more->PadX, 0);
    // The text keeps the hint's own id even when the link stands beside it, so callers find it the
    // same way in both forms.
    EXPECT_EQ(Text(*hint, "kit.gap"), "Зазор между этикетками.");

    QTest::mouseClick(more, Qt::LeftButton);
    DialogWindow* box = nullptr;
    // The condition also stores the window it finds, so the box can be used after the wait. The
    // box opens only once the click has been worked through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = Open("message")) != nullptr; }, 2000));
    EXPECT_EQ(Text(*box, "message.text"),
        "Зазор измеряют от нижнего края одной этикетки до верхнего края следующей.");
    UButton* understood = nullptr;
    for (UButton* button : box->findChildren<UButton*>()) {
        if (button->Ziver() == "Понятно") {
            understood = button;
        }
    }
    ASSERT_NE(understood, nullptr);
    QTest::mouseClick(understood, Qt::LeftButton);
    // The box may be gone by now, so the test asks for an open message again and leaves the old
    // pointer alone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Open("message") == nullptr; }, 2000));
}

TEST_F(WindowKitTest, AFormRowPutsLabelEditorAndUnitInTheirColumns)
{
    // Stretching decides whether the editor's column takes the free width or only what it needs.
    // The unit's column is there in both cases, even when there is no unit to show.
    const struct {
        bool stretch;
        QString unit;
        std::vector<GridLength> columns;
    } cases[] = {
        {true, "мм", {GridLength::Pixels(140), GridLength::Star(), GridLength::Auto()}},
        {false, "", {GridLength::Pixels(140), GridLength::Auto(), GridLength::Auto()}},
    };
    // The row of the first case is still in the window when the second is built, so the number
    // keeps their ids apart.
    int made = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stretch);
        const std::string id = "kit.width" + std::to_string(made++);
        UField* field = context.Field(id + ".value", "Ширина", "58", "");
        QWidget* formRow = Place(WindowKit::Row(context, id, "Ширина", field, row.unit, 140, row.stretch));
        auto* grid = dynamic_cast<GridLayout*>(formRow->layout());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->Columns(), row.columns);
        EXPECT_EQ(Text(*formRow, id + ".ziver"), "Ширина");
        EXPECT_EQ(grid->CellOf(field)->Column, 1);
        // Without a unit its label is not created at all, rather than created empty.
        EXPECT_EQ(Element(*formRow, id + ".unit") != nullptr, !row.unit.isEmpty());
        EXPECT_EQ(formRow->layout()->contentsMargins(), QMargins(0, 2, 0, 2));
    }
}

TEST(WindowKitShort, IsTheStartOfTheTextsDigest)
{
    // The digest is pinned to exact values because segment ids are built from it. Another digest
    // or length would change those ids and break every lookup that uses them.
    EXPECT_EQ(WindowKit::Short(""), "e3b0c44298fc");
    EXPECT_EQ(WindowKit::Short("abc"), "ba7816bf8f01");
    EXPECT_EQ(WindowKit::Short("Книжная").size(), 12U);
    EXPECT_NE(WindowKit::Short("Книжная"), WindowKit::Short("Альбомная"));
}

TEST_F(WindowKitTest, SwapDeletesTheOldContentBeforeTheNewIsMade)
{
    QWidget* host = Place(new QWidget);
    // The content is passed as a function and not as a finished widget, so that Swap can choose
    // the moment it is made. This first call also shows that an empty host is accepted.
    WindowKit::Swap(*host, [this] { return context.Ziver("kit.swap.text", "Первый", "", std::nullopt, "caption"); });
    // The guarded pointer becomes null when the widget is deleted, which lets the next call look
    // at it without touching freed memory.
    QPointer<QWidget> first = Element(*host, "kit.swap.text");
    ASSERT_NE(first, nullptr);
    bool goneFirst = false;
    WindowKit::Swap(*host, [&] {
        // Inside the function is the one moment at which the order shows. After Swap returns, the
        // old widget would be gone in either order.
        goneFirst = first.isNull();
        return context.Ziver("kit.swap.text", "Второй", "", std::nullopt, "caption");
    });
    EXPECT_TRUE(goneFirst);
    EXPECT_EQ(Text(*host, "kit.swap.text"), "Второй") << "the same id is free again";
    EXPECT_EQ(host->findChildren<UZiver*>().size(), 1);
}

TEST(CountWordsPhrases, RowsAndColumnsAgreeWithTheirCount)
{
    // The last digit picks the form unless the last two digits are 11 to 14. So 21 goes with 1,
    // while 11 and 112 take the form used for 5. The sign plays no part: -1 reads like 1.
    const struct {
        std::int64_t count;
        std::string rows;
        std::string columns;
    } cases[] = {
        {1, "1 строка", "1 столбец"},
        {2, "2 строки", "2 столбца"},
        {3, "3 строки", "3 столбца"},
        {5, "5 строк", "5 столбцов"},
        {11, "11 строк", "11 столбцов"},
        {21, "21 строка", "21 столбец"},
        {25, "25 строк", "25 столбцов"},
        {112, "112 строк", "112 столбцов"},
        {-1, "-1 строка", "-1 столбец"},
        {0, "0 строк", "0 столбцов"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(CountWords::Rows(row.count), row.rows);
        EXPECT_EQ(CountWords::Columns(row.count), row.columns);
    }
    // The lowest value has no positive counterpart in 64 bits, so simply negating it would
    // overflow. Its last digit is 8, which takes the "many" form.
    EXPECT_EQ(CountWords::Word(std::numeric_limits<std::int64_t>::min(), "one", "few", "many"), "many")
        << "its last two digits are 08";
}

class DoubleClickTest : public WindowKitTest {
protected:
    void SetUp() override
    {
        // The base comes first because Place needs the window and the context that it prepares.
        WindowKitTest::SetUp();
        DoubleClick::UseClock(clock);
        target = Place(new PressCounter);
        target->setMinimumSize(200, 100);
        // The inner counter covers the right half of the target. It is added to a parent that is
        // already visible, so it has to be shown explicitly.
        inner = new PressCounter;
        inner->setParent(target);
        inner->setGeometry(100, 0, 100, 100);
        inner->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The clock is set for DoubleClick as a whole and not for one control. It is put back so
        // that later tests do not run on this one.
        DoubleClick::UseClock(nullptr);
        WindowKitTest::TearDown();
    }

    std::shared_ptr<ManualUiClock> clock = std::make_shared<ManualUiClock>();
    PressCounter* target = nullptr;
    PressCounter* inner = nullptr;
};

TEST_F(DoubleClickTest, TwoLeftPressesCloseInTimeAndPlaceAreADoublePress)
{
    // Each step: wait, then press the target (or the second window) at x with the modifiers.
    struct Step {
        // The clock moves by this much before the press, so times are counted from the step
        // before.
        std::chrono::milliseconds after;
        int x;
        Qt::KeyboardModifiers modifiers = {};
        bool otherWindow = false;
    };
    // In the row with Ctrl the second press is passed over, so the third pairs with the first, 200
    // ms and 2 units away. In the last row the press in the other window replaces the record, so
    // the third press on the target finds nothing to pair with.
    const struct {
        const char* name;
        std::vector<Step> presses;
        int doubles;
    } cases[] = {
        {"400 ms and 3 units apart", {{0ms, 10}, {400ms, 13}}, 1},
        {"600 ms apart", {{0ms, 10}, {600ms, 10}}, 0},
        {"5 units apart", {{0ms, 10}, {100ms, 15}}, 0},
        {"a third press starts again", {{0ms, 10}, {100ms, 10}, {100ms, 10}}, 1},
        {"four presses are two doubles", {{0ms, 10}, {100ms, 10}, {100ms, 10}, {100ms, 10}}, 2},
        {"a press with Ctrl neither pairs nor records", {{0ms, 10}, {100ms, 10, Qt::ControlModifier}, {100ms, 12}}, 1},
        {"with Shift", {{0ms, 10}, {100ms, 10, Qt::ShiftModifier}}, 0},
        {"a press in another window starts a new record", {{0ms, 10}, {100ms, 10, {}, true}, {100ms, 10}}, 0},
    };
    QWidget other;
    other.resize(200, 100);
    other.show();
    int doubles = 0;
    int afterwards = 0;
    // The count has just been raised, so the result is always true and the callback counts as
    // having acted, which is what lets the follow-up run.
    DoubleClick::Attach(context, *target, [&] { return ++doubles > 0; }, [&] { ++afterwards; });
    DoubleClick::Attach(context, other, [&] { return ++doubles > 0; }, [&] { ++afterwards; });
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Ten seconds is far beyond the pairing time, so the first press of a row cannot pair with
        // the last one of the row before.
        clock->Pass(10s);
        doubles = 0;
        afterwards = 0;
        for (const Step& step : row.presses) {
            clock->Pass(step.after);
            QWidget* pressed = step.otherWindow ? &other : static_cast<QWidget*>(target);
            QTest::mouseClick(pressed, Qt::LeftButton, step.modifiers, QPoint(step.x, 50));
        }
        // The follow-up is posted, so its count is complete only after the events have run.
        QCoreApplication::processEvents();
        EXPECT_EQ(doubles, row.doubles);
        EXPECT_EQ(afterwards, row.doubles);
    }
}

TEST_F(DoubleClickTest, AnActingCallbackHandlesThePressInsideTheControlAndARefusingOneLeavesIt)
{
    bool acts = true;
    int afterwards = 0;
    // The callback reads the flag by reference, so the test can switch from acting to refusing
    // without attaching again. It is attached to the outer control although the presses below go
    // to the inner one.
    DoubleClick::Attach(context, *target, [&] { return acts; }, [&] { ++afterwards; });

    clock->Pass(10s);
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(5, 5));
    clock->Pass(100ms);
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(6, 5));
    // Only the first press arrived; the second completed the pair and was taken on its way to the
    // child.
    EXPECT_EQ(inner->Presses, 1) << "the second press was handled before the child saw it";
    EXPECT_EQ(afterwards, 0) << "posted, not run at once";
    QCoreApplication::processEvents();
    EXPECT_EQ(afterwards, 1);

    acts = false;
    clock->Pass(10s);
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(5, 5));
    clock->Pass(100ms);
    QTest::mouseClick(inner, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    // A callback that refuses leaves both presses to the child, so the count goes from 1 to 3, and
    // no follow-up is posted.
    EXPECT_EQ(inner->Presses, 3);
    EXPECT_EQ(afterwards, 1);

    acts = true;
    // The wait rules out a pair with the press before it, so the follow-up below can only come
    // from the double click event.
    clock->Pass(10s);
    QTest::mouseDClick(inner, Qt::LeftButton, {}, QPoint(5, 5));
    // QTest sends a widget the double click alone and keeps the button down for later events.
    QTest::mouseRelease(inner, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(afterwards, 2) << "the platform's own double click counts too";
}

}
