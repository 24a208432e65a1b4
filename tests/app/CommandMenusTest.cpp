// The menu bar's menus made from a command table, offscreen with real clicks: rows numbered among
// the nodes that show, captions bound for translation under their row ids, chords, check marks,
// dimmed rows, submenus, the recent documents by entry id, and an empty menu for a hidden window.
#include "FakeMenuTable.h"
#include "StyleEngineFixture.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/menus/CommandMenus.h"
#include "toolkit/menus/InterfaceMenus.h"
#include "toolkit/menus/LocalMenuRow.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace CommandMenusTests {

using namespace std::chrono_literals;
using Tamsel::LocalMenuRow;
using Tamsel::MenuNode;

// Opens the menus of a bar by clicks and compares their rows with the command table behind them.
// SetUp fills a small table, hands it to CommandMenus::Fill and puts the bar into the active
// window; the tests keep changing the table through a plain pointer. Such a change is looked for
// at the next opening, so a test that makes one fetches the menu and its actions anew through
// Open. What the clicks on rows set off is read from the table's ran and opened lists.
class CommandMenusTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto made = std::make_unique<FakeMenuTable::FakeMenuTable>();
        // Moving the unique_ptr into Fill leaves the object where it is, so this pointer stays
        // good while the menus keep the table.
        table = made.get();
        table->menus = {
            MenuNode::Submenu("Файл", {
                MenuNode::Item("open", "Открыть…"),
                MenuNode::Item("preview", "Просмотр"),
                MenuNode::Line(),
                MenuNode::Submenu("Недавние", {}, std::string(Tamsel::RecentMenuCommand)),
                MenuNode::Item("save", "Сохранить"),
                MenuNode::Item("export", "Экспорт"),
            }),
            MenuNode::Submenu("Вид", {
                MenuNode::Item("grid", "Сетка"),
                MenuNode::Submenu("Направляющие", {MenuNode::Item("guide.smart", "Умные направляющие")}),
                MenuNode::Item("fit", "Вписать"),
            }),
        };
        // A hidden node takes no number: of the six nodes of "Файл" five show, open as 0, the line
        // as 1, the recent documents as 2, save as 3 and export as 4.
        table->hidden = {"preview"};
        table->unavailable = {"export"};
        table->chords = {{"open", "Ctrl+O"}, {"save", "Ctrl+S"}};
        // Being listed makes a command an on/off one, even with false; "fit" is not listed and is
        // not checkable.
        table->checks = {{"grid", true}, {"guide.smart", false}};
        Tamsel::CommandMenus::Fill(context, menus, std::move(made), "editor");
        QWidget* bar = menus.Bar();
        // setParent hides a widget, so show has to come after it.
        bar->setParent(&window);
        bar->setGeometry(0, 0, 400, 24);
        bar->show();
    }

    void TearDown() override
    {
        // A test may end with a menu or submenu still open; each close uncovers the popup below
        // it, until none is left for the next test.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        StyleEngineFixture::TearDown();
    }

    // Clicks the heading and answers the menu it opened; a later opening waits out the second-click rule.
    QMenu* Open(const std::string& heading)
    {
        clock->Pass(500ms);
        // The heading is given by its position in the bar: "0" is "Файл", with the id
        // editor.menu.0.heading, and "1" is "Вид".
        auto* button = dynamic_cast<Tamsel::UButton*>(styles.Find("editor.menu." + heading + ".heading")->View());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
        // Null when no popup came up or it is no QMenu; the tests assert on it before use.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }

    // A real click on the row of the action.
    static void Choose(QMenu& menu, QAction& action)
    {
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&action).center());
        QCoreApplication::processEvents();
    }

    // Needs a QWidgetAction with a LocalMenuRow in it, as neither cast is checked; the tests never
    // pass the separator.
    static LocalMenuRow& Row(QAction* action)
    {
        return *dynamic_cast<LocalMenuRow*>(static_cast<QWidgetAction*>(action)->defaultWidget());
    }

    Tamsel::InterfaceMenus menus {context, window, "editor"};
    FakeMenuTable::FakeMenuTable* table = nullptr;
};

TEST_F(CommandMenusTest, RowsAreNumberedAmongTheShownNodesAndNamedAndCaptionedForTheirRowIds)
{
    context.Localization().Translation = [](const std::string& key) { return key == "Сохранить" ? "Save" : key; };
    QMenu* file = Open("0");
    ASSERT_NE(file, nullptr);
    const QList<QAction*> rows = file->actions();
    // "Просмотр" is hidden: the separator is row 1 and "Сохранить" row 3.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[1]->isSeparator());
    const std::pair<int, const char*> captions[] = {
        {0, "menu.editor.Файл.0"}, {2, "menu.editor.Файл.2"}, {3, "menu.editor.Файл.3"}, {4, "menu.editor.Файл.4"}};
    for (const auto& [index, id] : captions) {
        EXPECT_EQ(Row(rows[index]).Caption().Binding().Descriptor().Id, id) << index;
        // Compares addresses: the id has to lead to the very caption widget in the row.
        EXPECT_EQ(styles.Find(id)->View(), &Row(rows[index]).Caption()) << id;
    }
    EXPECT_EQ(Row(rows[3]).Caption().Text(), "Save") << "bound for translation";

    // The chord after a tab as the action's text, painted by the row; the name without "…".
    EXPECT_EQ(rows[0]->text(), "Открыть\tCtrl+O");
    EXPECT_EQ(Row(rows[0]).Shortcut(), "Ctrl+O");
    EXPECT_EQ(Row(rows[0]).accessibleName(), "Открыть");
    EXPECT_EQ(Row(rows[0]).Caption().Text(), "Открыть…");
    EXPECT_TRUE(rows[0]->shortcut().isEmpty()) << "chords come through the command service alone";
    EXPECT_EQ(rows[4]->text(), "Экспорт");
}

TEST_F(CommandMenusTest, AnUnavailableCommandShowsDimmedAndAClickRunsOnlyAnAvailableOne)
{
    QMenu* file = Open("0");
    ASSERT_NE(file, nullptr);
    QAction* save = file->actions()[3];
    QAction* exportRow = file->actions()[4];
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(exportRow->isEnabled());
    EXPECT_FALSE(Row(exportRow).isEnabled()) << "its caption draws in the disabled colour";
    EXPECT_EQ(Row(exportRow).accessibleDescription(), QStringLiteral("why not export")) << "and says why";
    EXPECT_TRUE(menus.Available("save"));
    EXPECT_FALSE(menus.Available("export"));

    // The menu is opened only once, so the click on the dimmed row has to leave it open for the
    // next.
    Choose(*file, *exportRow);
    EXPECT_TRUE(table->ran.empty());
    Choose(*file, *save);
    EXPECT_EQ(table->ran, std::vector<std::string> {"save"});
    EXPECT_FALSE(file->isVisible());
}

TEST_F(CommandMenusTest, OnOffCommandsAreCheckItemsAsTheTableReportsThemAtEachOpening)
{
    QMenu* view = Open("1");
    ASSERT_NE(view, nullptr);
    QAction* grid = view->actions()[0];
    QAction* guides = view->actions()[1];
    QAction* fit = view->actions()[2];
    EXPECT_TRUE(grid->isCheckable() && grid->isChecked());
    EXPECT_FALSE(fit->isCheckable());
    ASSERT_NE(guides->menu(), nullptr);
    QAction* smart = guides->menu()->actions()[0];
    EXPECT_TRUE(smart->isCheckable() && !smart->isChecked());
    // The id follows the path of rows: "Направляющие" is row 1 of "Вид" and this is row 0 inside
    // it.
    EXPECT_EQ(Row(smart).Caption().Binding().Descriptor().Id, "menu.editor.Вид.1.0");

    // A real click on the submenu's row opens it.
    Choose(*view, *guides);
    // A submenu may open a little after the click, so this waits for up to 2 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return guides->menu()->isVisible(); }, 2000));
    view->close();

    table->checks["grid"] = false;
    QMenu* again = Open("1");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->actions()[0]->isChecked());
}

TEST_F(CommandMenusTest, RecentDocumentsAreRowsOfTheirEntryIdsThatOpenWhileOpeningMay)
{
    // Gives the document's title a translation, so that a row bound like a command's caption would
    // read "Milk" and fail the check below.
    context.Localization().Translation = [](const std::string& key) { return key == "Молоко" ? "Milk" : key; };
    QMenu* file = Open("0");
    ASSERT_NE(file, nullptr);
    QMenu* none = file->actions()[2]->menu();
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->actions().isEmpty()) << "no recent documents: an empty submenu";
    file->close();

    table->recents = {{"a1", "Молоко"}, {"b2", "Очень длинное название этикетки для молочной продукции…"}};
    file = Open("0");
    ASSERT_NE(file, nullptr);
    QAction* recentRow = file->actions()[2];
    QMenu* recent = recentRow->menu();
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 2);
    QAction* milk = recent->actions()[0];
    // The last part is the entry's id and not its place in the list, which would be 0 here.
    EXPECT_EQ(Row(milk).Caption().Binding().Descriptor().Id, "menu.editor.Файл.2.recent.a1");
    EXPECT_EQ(Row(milk).Caption().Binding().Descriptor().Family, "rowCaption");
    EXPECT_EQ(Row(milk).Caption().Text(), "Молоко") << "a document's title is no interface text";
    EXPECT_LE(Row(recent->actions()[1]).sizeHint().width(), 500) << "a long title is cut";

    Choose(*file, *recentRow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent->isVisible(); }, 2000));
    Choose(*recent, *milk);
    EXPECT_EQ(table->opened, std::vector<std::string> {"a1"});
    // Choosing a document is recorded in opened with the entry's id and does not run the command
    // "open".
    EXPECT_TRUE(table->ran.empty());

    // While "open" cannot run, the documents show dimmed.
    table->unavailable.insert("open");
    file = Open("0");
    ASSERT_NE(file, nullptr);
    // The table marks no single document as unavailable; whether these rows are enabled follows
    // from "open".
    EXPECT_FALSE(file->actions()[2]->menu()->actions()[0]->isEnabled());
}

TEST_F(CommandMenusTest, WhileTheWindowIsHiddenAHeadingOpensAnEmptyMenu)
{
    table->shown = false;
    QMenu* hidden = Open("0");
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->actions().isEmpty());
    hidden->close();
    table->shown = true;
    QMenu* shown = Open("0");
    ASSERT_NE(shown, nullptr);
    // The same bar shows its rows again without another Fill.
    EXPECT_EQ(shown->actions().size(), 5);
}

}
