// The keyed choice menu under a button, offscreen with real pointer and key events: the kinds its
// keys mark, item ids, tooltips on disabled items, the anchor's width, and what it completes with
// when an entry is chosen, when it is dismissed and when its owner window closes.
#include "DialogTestSupport.h"
#include "StyleEngineFixture.h"

#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/formkit/DataWindowChrome.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DataWindowChromeTests {

using Tamsel::DataWindowChrome;

// Opens the menu as a pending task, drives it with real events and then waits for the result of
// the task. The anchor belongs to the window, and the menu is found as a child of the anchor.
class DataWindowChromeTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        context.Window(window, "editor");
        StyleEngineFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        anchor = context.Button("test.anchor", "Вставить", {});
        anchor->setParent(&window);
        // A width of 260 is more than the short labels need, so the menu's width shows whether it
        // follows the anchor.
        anchor->setGeometry(20, 20, 260, 32);
        anchor->show();
    }

    void TearDown() override
    {
        // A test that stops at a failed assertion may leave its menu open, and an open popup would
        // take the input meant for the next test.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        StyleEngineFixture::TearDown();
    }

    // A QCoro task runs at once up to its first suspension, so the menu can be looked up while the
    // returned task is still pending.
    QCoro::Task<std::optional<std::string>> Open(std::vector<DataWindowChrome::PickEntry> entries,
        std::optional<std::map<std::string, std::string>> tooltips = std::nullopt)
    {
        return DataWindowChrome::Pick(window, *anchor, context, "test.pick", std::move(entries), std::move(tooltips));
    }

    QMenu* Menu() const
    {
        // findChild gives the first menu under the anchor, so a test waits for one choice to
        // complete before it opens the next.
        auto* menu = anchor->findChild<QMenu*>();
        EXPECT_NE(menu, nullptr);
        if (menu) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        }
        return menu;
    }

    // Items are found by object name, which carries the item id; an unknown id gives null.
    static QAction* Item(QMenu& menu, const std::string& id)
    {
        return menu.findChild<QAction*>(QString::fromStdString(id));
    }

    static void ClickItem(QMenu& menu, QAction& item)
    {
        // actionGeometry is in menu coordinates, so the click goes through the menu's own hit
        // testing, as a real one would.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(&item).center());
    }

    QWidget* anchor = nullptr;
};

TEST_F(DataWindowChromeTest, KeysMarkSeparatorsHeadingsUnavailableEntriesAndNotes)
{
    // The tooltips are keyed without the mark: "price" belongs to the entry "!price".
    auto pick = Open({{"#Поля", "Поля"}, {"name", "Имя"}, {"!price", "Цена"}, {"-", ""}, {"~hint", "Подсказка"}},
        std::map<std::string, std::string> {{"price", "Нет столбца цены"}, {"name", "Столбец A"}});
    QMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_TRUE(actions[3]->isSeparator());

    // A heading's id ends with the length of its key in characters, not in UTF-8 bytes: the sign
    // and four letters give 5, where bytes would give 9.
    const struct {
        const char* id;
        const char* label;
        bool enabled;
        const char* tooltip;
        bool italic;
    } cases[] {
        {"test.pick.group.5", "Поля", false, "", false},
        {"test.pick.name", "Имя", true, "Столбец A", false},
        {"test.pick.price", "Цена", false, "Нет столбца цены", false},
        {"test.pick.hint", "Подсказка", true, "", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.id);
        QAction* item = Item(*menu, row.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QString::fromUtf8(row.label));
        EXPECT_EQ(item->isEnabled(), row.enabled);
        // Without a tooltip of its own a QAction answers with its text, so an empty expectation is
        // not compared.
        if (*row.tooltip != '\0') {
            EXPECT_EQ(item->toolTip(), QString::fromUtf8(row.tooltip));
        }
        EXPECT_EQ(item->font().italic(), row.italic);
    }
    EXPECT_TRUE(menu->toolTipsVisible()) << "so that a disabled item tells why";
    EXPECT_GE(menu->width(), anchor->width());
    EXPECT_GE(menu->mapToGlobal(QPoint()).y(), anchor->mapToGlobal(QPoint(0, anchor->height())).y() - 1) << "below";

    // A disabled item cannot be chosen; a note can, its key kept as given.
    ClickItem(*menu, *Item(*menu, "test.pick.price"));
    DialogTestSupport::Settle();
    // The click on the disabled item must leave the menu open and the task pending, or the next
    // click would have no target.
    ASSERT_TRUE(menu->isVisible());
    ClickItem(*menu, *Item(*menu, "test.pick.hint"));
    EXPECT_EQ(QCoro::waitFor(std::move(pick)), std::optional<std::string>("~hint"));
}

TEST_F(DataWindowChromeTest, TheKeyboardChoosesAndEscapeOrTheOwnerClosingGivesNothing)
{
    auto chosen = Open({{"#Группа", "Группа"}, {"a", "Первый"}, {"b", "Второй"}});
    QMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    // The heading is passed over, so the first Down lands on "a" and the second on "b"; if it took
    // a step, Return would choose "a".
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(QCoro::waitFor(std::move(chosen)), std::optional<std::string>("b")) << "the heading is skipped";

    auto dismissed = Open({{"a", "Первый"}});
    menu = Menu();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(QCoro::waitFor(std::move(dismissed)), std::nullopt);

    auto orphaned = Open({{"a", "Первый"}});
    menu = Menu();
    ASSERT_NE(menu, nullptr);
    // The task must complete when its owner closes, otherwise the wait below would not return. The
    // window stays hidden afterwards, which the last check relies on.
    window.close();
    EXPECT_EQ(QCoro::waitFor(std::move(orphaned)), std::nullopt);

    // A hidden owner opens nothing.
    EXPECT_EQ(QCoro::waitFor(Open({{"a", "Первый"}})), std::nullopt);
}

TEST(DataWindowChromeIdTest, ItemIdsFollowTheKeys)
{
    // "-" is a separator only as the whole key, so "--" is an ordinary entry. The marks "!" and
    // "~" are taken off, also when both are present, while a heading is numbered by its key's
    // length, 1 for a bare "#".
    const struct {
        const char* key;
        std::optional<std::string> id;
    } cases[] {
        {"-", std::nullopt},
        {"--", "p.--"},
        {"#", "p.group.1"},
        {"#Группа", "p.group.7"},
        {"!price", "p.price"},
        {"~note", "p.note"},
        {"!~both", "p.both"},
        {"plain", "p.plain"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(DataWindowChrome::PickItemId("p", row.key), row.id);
    }
}

}
