// The long list's menu under a button, offscreen with real pointer and key events: the rows a
// search finds under their groups' headings, only the rows in view made for thousands of entries,
// and what it completes with when a row is clicked, when the keyboard chooses, when it is dismissed
// and when its owner window closes.
#include "DialogTestSupport.h"
#include "StyleEngineFixture.h"

#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/pickers/ListMenu.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace ListMenuTests {

using Tamsel::DataWindowChrome;
using Tamsel::ListMenu;

// The menu's rows: the panel has no meta-object of its own, so findChild would take any widget for it.
Tamsel::RecycledRowsPanel* RowsOf(const QWidget& menu)
{
    for (QWidget* child : menu.findChildren<QWidget*>()) {
        if (auto* rows = dynamic_cast<Tamsel::RecycledRowsPanel*>(child)) {
            return rows;
        }
    }
    return nullptr;
}

std::vector<QString> LabelsOf(const std::vector<DataWindowChrome::PickEntry>& entries)
{
    std::vector<QString> labels;
    for (const auto& entry : entries) {
        labels.push_back(QString::fromStdString(entry.second));
    }
    return labels;
}

TEST(ListMenuRowsTest, ASearchKeepsTheHeadingsAndDividersOfTheGroupsItFindsRowsIn)
{
    const std::vector<DataWindowChrome::PickEntry> entries {{"#0", "Товары"}, {"0", "    Артикул"}, {"1", "    Название"},
        {"-", ""}, {"#4", "Склад"}, {"2", "    Остаток"}, {"-", ""}, {"#7", "Переменные"}, {"3", "    Дата печати"}};
    const std::vector<QString> labels = LabelsOf(entries);
    using Row = ListMenu::Row;
    const struct {
        const char* search;
        std::vector<Row> rows;
    } cases[] {
        {"", {{1, 0, false}, {2, std::nullopt, false}, {5, 4, true}, {8, 7, true}}},
        // A group without a row found shows neither its heading nor a divider of its own.
        {"НАЗВ", {{2, 0, false}}},
        {"а", {{1, 0, false}, {2, std::nullopt, false}, {5, 4, true}, {8, 7, true}}},
        {"печати", {{8, 7, false}}},
        {"ост", {{5, 4, false}}},
        // Headings are not searched.
        {"Склад", {}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.search);
        EXPECT_EQ(ListMenu::Rows(entries, labels, QString::fromUtf8(row.search)), row.rows);
    }
}

class ListMenuTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        context.Window(window, "editor");
        StyleEngineFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        anchor = context.Button("test.anchor", "Добавить", {});
        anchor->setParent(&window);
        anchor->setGeometry(20, 20, 22, 22);
        anchor->show();
    }

    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        StyleEngineFixture::TearDown();
    }

    QCoro::Task<std::optional<std::string>> Open(std::vector<DataWindowChrome::PickEntry> entries)
    {
        return ListMenu::Pick(window, *anchor, context, "test.list", std::move(entries));
    }

    // The open menu with its first rows made.
    QMenu* Menu() const
    {
        auto* menu = anchor->findChild<QMenu*>();
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr || !QTest::qWaitForWindowExposed(menu)) {
            return nullptr;
        }
        auto* panel = RowsOf(*menu);
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel != nullptr && panel->CreatedCount() > 0; }, 2000));
        return menu;
    }

    static Tamsel::UButton* Row(QMenu& menu, const std::string& id)
    {
        for (auto* button : menu.findChildren<Tamsel::UButton*>()) {
            if (button->Binding().Descriptor().Id == id && button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }

    // Keys as the window sends them: to the focus of the open menu, which a row takes on a later turn.
    static void Keys(Qt::Key key)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), key);
        DialogTestSupport::Settle();
    }

    QWidget* anchor = nullptr;
};

std::vector<DataWindowChrome::PickEntry> Columns(int count)
{
    std::vector<DataWindowChrome::PickEntry> entries {{"#0", "Товары"}};
    for (int i = 0; i < count; ++i) {
        entries.emplace_back(std::to_string(i), "    Столбец " + std::to_string(i + 1));
    }
    return entries;
}

TEST_F(ListMenuTest, ThousandsOfEntriesMakeOnlyTheRowsInViewAndASearchFindsTheOthers)
{
    auto pick = Open(Columns(16'384));
    QMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    auto* panel = RowsOf(*menu);
    EXPECT_EQ(panel->Keys().size(), 16'384U);
    EXPECT_LT(panel->CreatedCount(), 40U);
    EXPECT_GE(menu->width(), ListMenu::Width);
    EXPECT_LE(menu->height(), ListMenu::MostListHeight + 80);
    EXPECT_GE(menu->mapToGlobal(QPoint()).y(), anchor->mapToGlobal(QPoint(0, anchor->height())).y() - 1) << "below";

    // The search field has the focus: typing narrows the rows inside the same menu.
    auto* search = qobject_cast<QLineEdit*>(QApplication::activePopupWidget()->focusWidget());
    ASSERT_NE(search, nullptr);
    QTest::keyClicks(nullptr, QStringLiteral("16384"));
    EXPECT_EQ(search->text(), QStringLiteral("16384"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(*menu, "test.list.16383") != nullptr; }, 2000));
    EXPECT_EQ(panel->Keys(), std::vector<std::string> {"test.list.16383"});
    QTest::mouseClick(Row(*menu, "test.list.16383"), Qt::LeftButton);
    EXPECT_EQ(QCoro::waitFor(std::move(pick)), std::optional<std::string>("16383"));
}

TEST_F(ListMenuTest, TheKeyboardChoosesAndEscapeOrTheOwnerClosingGivesNothing)
{
    auto chosen = Open(Columns(3));
    ASSERT_NE(Menu(), nullptr);
    // Down from the field onto the first row, Down again, Up, Down: the second row, chosen by Enter.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}) {
        Keys(key);
    }
    EXPECT_EQ(QCoro::waitFor(std::move(chosen)), std::optional<std::string>("1"));

    // Enter in the field takes the first row the search finds.
    auto first = Open(Columns(30));
    ASSERT_NE(Menu(), nullptr);
    QTest::keyClicks(nullptr, QStringLiteral(" 2"));
    Keys(Qt::Key_Return);
    EXPECT_EQ(QCoro::waitFor(std::move(first)), std::optional<std::string>("1"));

    auto dismissed = Open(Columns(3));
    ASSERT_NE(Menu(), nullptr);
    Keys(Qt::Key_Escape);
    EXPECT_EQ(QCoro::waitFor(std::move(dismissed)), std::nullopt);

    auto orphaned = Open(Columns(3));
    ASSERT_NE(Menu(), nullptr);
    window.close();
    EXPECT_EQ(QCoro::waitFor(std::move(orphaned)), std::nullopt);

    // A hidden owner opens nothing.
    EXPECT_EQ(QCoro::waitFor(Open(Columns(3))), std::nullopt);
}

}
