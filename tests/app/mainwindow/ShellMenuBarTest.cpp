// The editor's menu row with real clicks: the items in their places, dimmed while their command
// cannot run, check marks, chords after a shortcut change, the recent documents, the barcode kinds
// by group, an empty menu while the window is hidden, and items that run their commands.
#include "MenuBarSupport.h"
#include "ShellFixture.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "appcore/recents/RecentDocuments.h"
#include "barcode/kinds/BarcodeKindGroups.h"
#include "commands/AppCommands.h"
#include "mainwindow/commands/EditorMenuTree.h"
#include "mainwindow/commands/WindowCommands.h"
#include "toolkit/buttons/UButton.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

#include <functional>

namespace ShellMenuBarTests {

using namespace MenuBarSupport;

// Works the editor's menu row through a live shell: a test opens a heading by its index, reads the
// rows or chooses one, then checks the outcome against the command table, the canvas, the settings
// or the document. Expected rows come either from literal titles, where order and wording matter,
// or from the menu tree itself. ForEachItem reduces that tree to its command leaves, while
// ExpectRowsFollowCan walks it in step with the real menus. After a state change the tests open
// the menu again, since the new state is looked for at the next opening.
void ForEachItem(const std::vector<Tamsel::MenuNode>& nodes, const std::function<void(const Tamsel::MenuNode&)>& visit)
{
    for (const Tamsel::MenuNode& node : nodes) {
        if (node.Children) {
            // A node with children is only a way down: its own command, if it has one, is not
            // passed to visit.
            ForEachItem(*node.Children, visit);
        } else if (!node.Separator) {
            visit(node);
        }
    }
}

class ShellMenuBar : public ShellFixture {
protected:
    // A failed ASSERT leaves a test early, possibly with a menu still open; closing popups here
    // covers that path too.
    void TearDown() override { ClosePopups(); }
};

TEST_F(ShellMenuBar, TheHeadingsAreTheEightMenusAndEveryItemNamesACommandOfTheTable)
{
    auto shell = Shell();
    const char* headings[] = {"Файл", "Правка", "Инструменты", "Объект", "Текст", "Вид", "Окно", "Справка"};
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(Heading(*shell, i), nullptr) << i;
        EXPECT_EQ(Heading(*shell, i)->Ziver(), headings[i]);
    }
    EXPECT_EQ(Heading(*shell, 8), nullptr);
    ForEachItem(Tamsel::EditorMenuTree::MenuTree136(), [&](const Tamsel::MenuNode& item) {
        EXPECT_NE(shell->Commands().Find(item.Command), nullptr) << item.Command;
    });
}

TEST_F(ShellMenuBar, FileAndHelpShowTheirItemsInPlaceWithoutTheHiddenOnes)
{
    auto shell = Shell();
    QMenu* file = Open(*shell, 0);
    ASSERT_NE(file, nullptr);
    // No "Предварительный просмотр"; "Принтеры", "Интеграции", "Коды маркировки" where the hidden
    // "Тестовая печать" would be.
    EXPECT_EQ(Titles(*file), (std::vector<std::string> {"Новая этикетка", "Шаблоны", "Открыть", "Недавние", "Сохранить",
        "Сохранить как", "Сохранить как шаблон", "История версий", "—", "Импорт изображения", "Импорт таблицы", "—",
        "Экспорт этикетки", "Экспорт выбранного штрихкода", "Экспорт последовательности", "Печать", "Печать по списку",
        "Раскладка на листе", "Принтеры", "Интеграции", "Коды маркировки", "—", "Закрыть вкладку"}));
    // Rows are counted among the items that show.
    EXPECT_EQ(Row(*Item(*file, "Принтеры")).Caption().Binding().Descriptor().Id, "menu.editor.Файл.18");

    QMenu* help = Open(*shell, 7);
    ASSERT_NE(help, nullptr);
    // The whole list is compared, so an extra, missing or moved row fails; Titles gives a
    // separator as a dash.
    EXPECT_EQ(Titles(*help), (std::vector<std::string> {"Сочетания клавиш", "—", "Диагностика", "Отчёт для поддержки",
        "Отзывы и предложения", "Лицензии сторонних компонентов"}));
}

// Every row of the menu and its submenus against the nodes that show, each command's row enabled
// exactly as the command service answers for the editor.
void ExpectRowsFollowCan(TamselShell& shell, const QMenu& menu, const std::vector<Tamsel::MenuNode>& nodes)
{
    // Holds pointers into nodes, so the caller's tree must outlive this call and stay unchanged
    // during it.
    std::vector<const Tamsel::MenuNode*> shown;
    for (const Tamsel::MenuNode& node : nodes) {
        // Separators and submenus are kept whatever they hold; only a command leaf can be left out
        // as hidden.
        if (node.Separator || node.Children || !Tamsel::WindowCommands::MenuHidden136(node.Command)) {
            shown.push_back(&node);
        }
    }
    const QList<QAction*> rows = menu.actions();
    // The loop below indexes rows by position in shown, so the counts must agree first. A failure
    // here returns from this function only, and the caller carries on.
    ASSERT_EQ(static_cast<std::size_t>(rows.size()), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Tamsel::MenuNode& node = *shown[i];
        const QAction& row = *rows[static_cast<qsizetype>(i)];
        if (node.Separator) {
            EXPECT_TRUE(row.isSeparator()) << i;
        } else if (node.Children && node.Command.empty()) {
            // Taken only by submenus without a command of their own. A node with both children and
            // a command matches no branch, so nothing but its place in the count is checked.
            ASSERT_NE(row.menu(), nullptr) << node.Title.toStdString();
            ExpectRowsFollowCan(shell, *row.menu(), *node.Children);
        } else if (!node.Children) {
            // Asked now, after the menu was opened, so the state must not change between the
            // opening and this comparison.
            EXPECT_EQ(row.isEnabled(), shell.Commands().Can(node.Command, &shell)) << node.Command;
        }
    }
}

TEST_F(ShellMenuBar, ItemsAreEnabledExactlyWhenTheirCommandMayRunAndDimmedOtherwise)
{
    auto shell = Shell();
    const std::vector<Tamsel::MenuNode> tree = Tamsel::EditorMenuTree::MenuTree136();
    // Run twice, without a document and with one, because the same rule must hold in both states.
    // An ASSERT inside leaves only the lambda, not the test.
    const auto everyMenu = [&] {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(tree[static_cast<std::size_t>(i)].Title.toStdString());
            QMenu* menu = Open(*shell, i);
            ASSERT_NE(menu, nullptr);
            ExpectRowsFollowCan(*shell, *menu, *tree[static_cast<std::size_t>(i)].Children);
        }
    };
    everyMenu();
    // Without a document: dimmed, not hidden; a command with no working owner yet as well.
    QMenu* file = Open(*shell, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(Item(*file, "Новая этикетка")->isEnabled());
    EXPECT_FALSE(Item(*file, "Сохранить")->isEnabled());
    EXPECT_FALSE(Item(*file, "Экспорт этикетки")->isEnabled());
    // The action and the widget that draws its row are separate objects, so the disabled state is
    // checked on both.
    EXPECT_FALSE(Row(*Item(*file, "Сохранить")).isEnabled()) << "its caption is drawn dimmed";
    EXPECT_EQ(Row(*Item(*file, "Сохранить")).accessibleDescription(), QStringLiteral("Нет открытой этикетки"));
    EXPECT_EQ(Row(*Item(*file, "Экспорт этикетки")).accessibleDescription(), QStringLiteral("Нет открытой этикетки"));
    EXPECT_EQ(Row(*Item(*file, "Печать по списку")).accessibleDescription(), QStringLiteral("Нет открытой этикетки"));
    EXPECT_EQ(Row(*Item(*file, "Экспорт последовательности")).accessibleDescription(), QStringLiteral("Нет открытой этикетки"));
    // No label is open here either, yet this row gives a different reason: being unfinished takes
    // precedence over the missing document.
    EXPECT_EQ(Row(*Item(*file, "Раскладка на листе")).accessibleDescription(), QStringLiteral("В разработке"));

    shell->Documents().OpenPath(LabelCopy());
    // Lets the opening finish, so that the menus below are built for the loaded label.
    Settle();
    everyMenu();
    QMenu* object = Open(*shell, 3);
    ASSERT_NE(object, nullptr);
    // Comparing rows with Can would also pass if both wrongly said no; these two lines pin down
    // that the commands really are available.
    EXPECT_TRUE(Item(*object, "Прямоугольник")->isEnabled());
    EXPECT_TRUE(Item(*object, "Изображение")->isEnabled());
}

TEST_F(ShellMenuBar, OnOffCommandsShowTheirCheckMarksAndAClickRunsTheCommand)
{
    // The theme is fixed so that the two theme rows have known marks; the other expected marks are
    // read from the canvas and do not depend on its defaults.
    auto shell = Shell("Light");
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    QMenu* view = Open(*shell, 5);
    ASSERT_NE(view, nullptr);
    const std::pair<QString, bool> checks[] = {
        {"Сетка", shell->Canvas().Grid()},
        {"Линейки", shell->Canvas().Rulers()},
        {"Подсказки на этикетке", shell->Canvas().ShowHints},
        {"Светлая тема", true},
        {"Тёмная тема", false},
    };
    for (const auto& [title, checked] : checks) {
        QAction* item = Item(*view, title);
        ASSERT_NE(item, nullptr);
        // Checked apart from the mark, because an item that cannot be checked also reports itself
        // as unchecked.
        EXPECT_TRUE(item->isCheckable()) << title.toStdString();
        EXPECT_EQ(item->isChecked(), checked) << title.toStdString();
    }
    EXPECT_FALSE(Item(*view, "Вписать")->isCheckable());
    QMenu* guides = Item(*view, "Направляющие")->menu();
    ASSERT_NE(guides, nullptr);
    for (const char* title : {"Показать направляющие", "Закрепить направляющие", "Умные направляющие"}) {
        EXPECT_TRUE(Item(*guides, title)->isCheckable()) << title;
    }
    EXPECT_TRUE(Item(*guides, "Показать направляющие")->isChecked());
    EXPECT_FALSE(Item(*guides, "Новая направляющая")->isCheckable());

    // A click runs the command without waiting for it; the next opening shows the new state.
    const bool grid = shell->Canvas().Grid();
    ChooseItem(*view, *Item(*view, "Сетка"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Canvas().Grid() != grid; }, 2000));
    view = Open(*shell, 5);
    ASSERT_NE(view, nullptr);
    ChooseItem(*view, *Item(*view, "Тёмная тема"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Settings().theme == "Dark"; }, 2000));
    view = Open(*shell, 5);
    ASSERT_NE(view, nullptr);
    // One opening shows both clicks: the grid mark is the reverse of the saved value, and choosing
    // the dark theme has cleared the light one without a click on it.
    EXPECT_EQ(Item(*view, "Сетка")->isChecked(), !grid);
    EXPECT_TRUE(Item(*view, "Тёмная тема")->isChecked());
    EXPECT_FALSE(Item(*view, "Светлая тема")->isChecked());
}

TEST_F(ShellMenuBar, WhileATextBoxHasTheFocusTheEditMenuActsOnItsTextAndObjectItemsWait)
{
    auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    // The shell is the parent and deletes the field with itself, so there is no delete here.
    auto* field = new QLineEdit(QStringLiteral("артикул"), shell.get());
    field->show();
    field->setFocus();
    // Focus may arrive only after events are processed; a menu opened sooner would not see a text
    // box in charge.
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    // Copy needs a selection to act on, and the whole text makes the expected clipboard content
    // plain.
    field->selectAll();

    QMenu* tools = Open(*shell, 2);
    ASSERT_NE(tools, nullptr);
    // A label is open, so a missing document cannot be what dims this item.
    EXPECT_FALSE(Item(*tools, "Прямоугольник")->isEnabled()) << "the box keeps the focus, and tools wait";
    QMenu* edit = Open(*shell, 1);
    ASSERT_NE(edit, nullptr);
    QAction* copy = Item(*edit, "Копировать");
    ASSERT_TRUE(copy->isEnabled());
    // Emptied first, so that text left from earlier cannot satisfy the wait below.
    QApplication::clipboard()->clear();
    ChooseItem(*edit, *copy);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::clipboard()->text() == QStringLiteral("артикул"); }, 2000));
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(ShellMenuBar, TheNextMenuAfterAShortcutChangeShowsTheNewChord)
{
    auto shell = Shell();
    QMenu* file = Open(*shell, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Row(*Item(*file, "Сохранить")).Shortcut(), "Ctrl+S");
    // The action's text carries the chord after a tab, which is how Qt menus separate a title from
    // its shortcut; the row's own Shortcut is checked separately.
    EXPECT_EQ(Item(*file, "Сохранить")->text(), "Сохранить\tCtrl+S");
    // Compared with what the command table displays, so this line holds whatever chord the command
    // has.
    EXPECT_EQ(Row(*Item(*file, "Шаблоны")).Shortcut(), QString::fromStdString(shell->Commands().Find("wizard")->Display(false)));
    CloseMenus();

    using namespace Tamsel;
    // Assigning replaces the old chord: the row must read Ctrl+Alt+F2 alone, with no Ctrl+S beside
    // it.
    shell->Commands().Shortcuts().Assign("save", CommandKeys {{Key::F2, KeyModifiers::Control | KeyModifiers::Alt}});
    file = Open(*shell, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Row(*Item(*file, "Сохранить")).Shortcut(), "Ctrl+Alt+F2");
    // Empty keys leave the command without a chord, and then the tab must go from the action's
    // text as well.
    shell->Commands().Shortcuts().Assign("save", CommandKeys {});
    file = Open(*shell, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(Row(*Item(*file, "Сохранить")).Shortcut().isEmpty());
    EXPECT_EQ(Item(*file, "Сохранить")->text(), "Сохранить");
}

TEST_F(ShellMenuBar, RecentDocumentsAreItemsOfTheirOwnThatOpenTheDocument)
{
    auto shell = Shell();
    QMenu* file = Open(*shell, 0);
    ASSERT_NE(file, nullptr);
    QMenu* recent = Item(*file, "Недавние")->menu();
    ASSERT_NE(recent, nullptr);
    // With nothing remembered the submenu still exists, only without rows.
    EXPECT_TRUE(recent->actions().isEmpty());

    const std::string path = LabelCopy();
    // A false result means success here. The entry is written to the profile folder while the
    // shell runs, so the next opening has to pick it up without a restart.
    ASSERT_FALSE(Tamsel::RecentDocuments::RememberClosed(shell->ProfileFolder(), path));
    const auto entries = shell->Documents().RecentEntries();
    ASSERT_EQ(entries.size(), 1u);
    file = Open(*shell, 0);
    ASSERT_NE(file, nullptr);
    QAction* recentRow = Item(*file, "Недавние");
    // Choosing a row that has a submenu opens it and returns that menu, which the next click
    // needs.
    recent = ChooseItem(*file, *recentRow);
    ASSERT_NE(recent, nullptr);
    ASSERT_EQ(recent->actions().size(), 1);
    QAction* milk = recent->actions()[0];
    EXPECT_EQ(Row(*milk).Caption().Text(), "Молоко");
    // Recent is row 3 counting from zero, after the new label, templates and open rows; the
    // entry's own identifier follows, so the name does not depend on its place in the list.
    EXPECT_EQ(Row(*milk).Caption().Binding().Descriptor().Id, "menu.editor.Файл.3.recent." + entries.front().first);
    ChooseItem(*recent, *milk);
    // No document was open before the click, so a non-null one can only come from it; opening
    // takes time, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Author().Document()->CurrentShared() != nullptr; }, 3000));
    EXPECT_TRUE(shell->ErrorText().isEmpty()) << shell->ErrorText().toStdString();
}

TEST_F(ShellMenuBar, BarcodesAreGroupedByKindWithTheQrTemplateAfterTheTwoDimensionalOnes)
{
    auto shell = Shell();
    shell->Documents().OpenPath(LabelCopy());
    Settle();
    QMenu* object = Open(*shell, 3);
    ASSERT_NE(object, nullptr);
    QMenu* barcodes = ChooseItem(*object, *Item(*object, "Штрихкоды"));
    ASSERT_NE(barcodes, nullptr);
    EXPECT_EQ(Titles(*barcodes), (std::vector<std::string> {"Товарные", "Логистика и маркировка", "Двумерные",
        "Общие линейные", "—", "Дополнительные"}));
    // Expected titles are built from the same groups and title function as the application's, so a
    // kind added to a group needs no change here.
    for (const Tamsel::BarcodeKindGroup& group : Tamsel::BarcodeKindGroups::Build()) {
        SCOPED_TRACE(std::string(group.Title));
        std::vector<std::string> titles;
        for (const std::string_view kind : group.Kinds) {
            titles.push_back(Tamsel::BarcodePolicy::Title(kind));
        }
        if (group.Title == "Двумерные") {
            // Only this group gets a tail: kinds A and B would be expected as A, B, a dash and the
            // template item.
            titles.insert(titles.end(), {"—", "QR-код по шаблону"});
        }
        // A string_view need not end in a null character, so its size is passed along. The submenu
        // is read through its action, without being opened.
        EXPECT_EQ(Titles(*Item(*barcodes, QString::fromUtf8(group.Title.data(), static_cast<qsizetype>(group.Title.size())))->menu()), titles);
    }

    // Through the nested menus with real clicks: the kind is added in the middle of the label.
    QMenu* goods = ChooseItem(*barcodes, *Item(*barcodes, "Товарные"));
    ASSERT_NE(goods, nullptr);
    const QString ean13 = QString::fromStdString(Tamsel::BarcodePolicy::Title("ean13"));
    // The label may already hold elements, so success is one more than this count, not a fixed
    // number.
    const std::size_t before = shell->Author().Elements().size();
    ChooseItem(*goods, *Item(*goods, ean13));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell->Author().Elements().size() == before + 1; }, 2000));
    const auto elements = shell->Author().Elements();
    // A new element goes to the end of the list, so the last one must be the kind just chosen.
    EXPECT_EQ(elements[elements.size() - 1].value("kind", std::string()), "ean13");
}

TEST_F(ShellMenuBar, WhileTheEditorIsHiddenAHeadingOpensAnEmptyMenu)
{
    auto shell = Shell();
    Tamsel::UButton* heading = Heading(*shell, 0);
    ASSERT_NE(heading, nullptr);
    shell->hide();
    Settle();
    // No pointer reaches a hidden window: the heading is clicked as the program would.
    heading->click();
    QCoreApplication::processEvents();
    // The menu is looked up as a direct child of the heading, so a menu nested deeper cannot be
    // taken for it.
    auto* menu = heading->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(menu, nullptr);
    // The menu has to exist and have no rows; a heading that opened nothing would already have
    // failed above.
    EXPECT_TRUE(menu->actions().isEmpty());
}

}
