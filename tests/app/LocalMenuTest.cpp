// The program's pop-up menus, offscreen with real pointer and key events: rows and their caption
// elements, dimmed and check items, shortcut texts, the menu a target had before, the second press
// on the target, and what keeps a chosen item from running or shows its failure.
#include "DialogTestSupport.h"
#include "StyleEngineFixture.h"

#include "core/services/TamselError.h"
#include "localization/R.h"
#include "toolkit/menus/LocalMenu.h"
#include "toolkit/menus/LocalMenuRow.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWidgetAction>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace LocalMenuTests {

using namespace std::chrono_literals;
using Tamsel::LocalMenu;
using Tamsel::LocalMenuItem;
using Tamsel::LocalMenuRow;

// Opens pop-up menus for one target button and drives them with pointer and key events.
// OpenAtPointer opens a menu directly, under a guard the test can flip, while a click on the
// target goes through OpenBelow, which keeps the result in opened. Items builds entries that
// append their ids to ran, so a test compares that list with what it expected to run. Where
// elapsed time matters, tests move the fixture's clock on instead of sleeping.
class LocalMenuTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        context.Window(window, "editor");
        StyleEngineFixture::SetUp();
        window.activateWindow();
        // A fatal failure here keeps the test body from running, so no test sends keys or clicks
        // to a window that is not active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        target = context.Button("test.target", "Ещё", [this] { OpenBelow(); });
        target->setParent(&window);
        target->setGeometry(20, 20, 120, 32);
        // setParent hides a widget, so the button has to be shown again even though its window is
        // already up.
        target->show();
    }

    void TearDown() override
    {
        // A test can end, or stop at a failed ASSERT, with a menu still open. An open popup takes
        // the pointer and key events, so it is closed before the rest of the fixture is taken
        // down.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        StyleEngineFixture::TearDown();
    }

    // Items that note their ids when they run.
    std::vector<LocalMenuItem> Items(const std::vector<std::string>& ids)
    {
        std::vector<LocalMenuItem> items;
        for (const std::string& id : ids) {
            // The id is captured by value because the action runs long after the loop is over.
            // Items({"one"}) gives an item captioned "Пункт one" that appends "one" to ran.
            items.push_back({id, QString::fromStdString("Пункт " + id), [this, id] { ran.push_back(id); }});
        }
        return items;
    }

    // Without an owner the menu belongs to the fixture's window. The guard is handed over as a
    // lambda that reads the member when it is called, so a test may change it while the menu is
    // open. The result can be null, which callers check before using it.
    QMenu* OpenAtPointer(std::vector<LocalMenuItem> items, QWidget* owner = nullptr)
    {
        QMenu* menu = LocalMenu::Open(context, owner ? *owner : window, *target, "test.local", std::move(items),
            [this] { return guard; }, false);
        if (menu) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        }
        return menu;
    }

    // What the target's own click does.
    void OpenBelow()
    {
        // A click that opens no menu still adds an entry, a null one. The size of opened therefore
        // says how many clicks reached the target, and the entries say what came of them.
        opened.push_back(LocalMenu::Open(context, window, *target, "test.local", Items({"one", "two"}), {}, true));
    }

    // Gives null for an action that carries no row widget, so callers assert on the result before
    // they read from it.
    static LocalMenuRow* RowOf(QAction* action)
    {
        auto* item = qobject_cast<QWidgetAction*>(action);
        return item ? dynamic_cast<LocalMenuRow*>(item->defaultWidget()) : nullptr;
    }

    // A click as the window system delivers it to the window under the pointer.
    void Click(QWidget& at)
    {
        // The event goes to the native window, not to the widget, so Qt offers it to an open popup
        // first, as it would a real press. The widget has to be inside the window, since mapTo
        // needs an ancestor.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at.mapTo(&window, at.rect().center()));
        QCoreApplication::processEvents();
    }

    // The pointer moved onto the item, then a left click there.
    static void Choose(QMenu& menu, QAction* action)
    {
        const QPoint at = menu.actionGeometry(action).center();
        // QMenu acts on the item it holds as current, so the pointer has to reach the item before
        // the button goes down.
        QTest::mouseMove(&menu, at);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    // Owned by the window through its Qt parent; a test that takes it out has to put it back.
    Tamsel::UButton* target = nullptr;
    bool guard = true;
    std::vector<std::string> ran;
    // QPointer turns null once Qt deletes the menu, so an entry can still be tested after its menu
    // is gone.
    std::vector<QPointer<QMenu>> opened;
};

TEST_F(LocalMenuTest, EachItemIsARowWhoseCaptionElementDropsOnlyTheLeadingHashes)
{
    struct Row {
        std::string id;
        std::string captionId;
        bool dimmed;
    };
    // Leading hashes dim the item and are left out of the element id: "##paste" becomes
    // test.local.paste. A hash further on is part of the name, so "a#b" and "copy#" keep theirs
    // and stay enabled.
    const std::vector<Row> rows = {
        {"delete", "test.local.delete", false},
        {"#delete", "test.local.delete", true},
        {"##paste", "test.local.paste", true},
        {"a#b", "test.local.a#b", false},
        {"copy#", "test.local.copy#", false},
    };
    // "delete" and "#delete" name the same element, so they come in menus of their own.
    const std::vector<std::vector<std::string>> menus = {{"delete", "-", "##paste", "a#b", "copy#"}, {"#delete", "a#b"}};
    for (const std::vector<std::string>& ids : menus) {
        SCOPED_TRACE(ids.front());
        std::vector<std::string> asked;
        // Called directly, as OpenAtPointer passes no shortcut provider. The provider notes each
        // id it is asked for and answers with a text made from it, such as "Ctrl+delete".
        QMenu* menu = LocalMenu::Open(context, window, *target, "test.local", Items(ids), {}, false,
            [&asked](const std::string& id) {
                asked.push_back(id);
                return QString::fromStdString("Ctrl+" + id);
            });
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        EXPECT_GE(menu->width(), 240) << "with a shortcut provider";
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), static_cast<int>(ids.size()));
        // Filled in row order alongside the checks. The first menu should end with delete, a#b and
        // copy#, the second with a#b alone.
        std::vector<std::string> expectedAsked;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::string& id = ids[i];
            SCOPED_TRACE(id);
            QAction* action = actions[static_cast<int>(i)];
            if (id == "-") {
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            const auto row
                = std::find_if(rows.begin(), rows.end(), [&id](const Row& candidate) { return candidate.id == id; });
            ASSERT_NE(row, rows.end());
            LocalMenuRow* shown = RowOf(action);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->Caption().Binding().Descriptor().Id, row->captionId);
            EXPECT_EQ(shown->Caption().Text(), QString::fromStdString("Пункт " + id));
            EXPECT_EQ(action->isEnabled(), !row->dimmed);
            // The opacity effect exists only on dimmed rows; the others must have no effect at
            // all, not one set to full opacity.
            auto* effect = qobject_cast<QGraphicsOpacityEffect*>(shown->graphicsEffect());
            EXPECT_EQ(effect != nullptr, row->dimmed);
            if (effect) {
                EXPECT_DOUBLE_EQ(effect->opacity(), 0.55);
            }
            EXPECT_EQ(shown->Shortcut(), row->dimmed ? QString() : QString::fromStdString("Ctrl+" + id));
            if (!row->dimmed) {
                expectedAsked.push_back(id);
            }
            EXPECT_FALSE(action->isCheckable()) << "no checked test: plain items";
        }
        EXPECT_EQ(asked, expectedAsked) << "asked with the unchanged ids, never for a dimmed one";
        menu->close();
    }
}

TEST_F(LocalMenuTest, WithoutShortcutsTheMenuIsAsWideAsItsRows)
{
    QMenu* menu = OpenAtPointer(Items({"a", "b"}));
    ASSERT_NE(menu, nullptr);
    // The 240 that a shortcut provider brings as the least width must not apply here; the row's
    // size hint is the lower bound instead.
    EXPECT_LT(menu->width(), 240);
    EXPECT_GE(menu->width(), RowOf(menu->actions()[0])->sizeHint().width());
}

TEST_F(LocalMenuTest, TheCheckedTestMakesCheckedCheckItemsAndChoosingOneRunsIt)
{
    // The test answers yes for "rulers" only, so one menu shows a checked item beside a plain one.
    QMenu* menu = LocalMenu::Open(context, window, *target, "test.local", Items({"rulers", "grid"}), {}, false, {},
        [](const std::string& id) { return id == "rulers"; });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QList<QAction*> actions = menu->actions();
    EXPECT_TRUE(actions[0]->isCheckable());
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[1]->isCheckable()) << "a no makes a plain item";
    // Captions start at the same x whether or not a row has a tick, so a mixed menu stays aligned.
    EXPECT_EQ(RowOf(actions[0])->Caption().x(), RowOf(actions[1])->Caption().x()) << "both keep the tick's room";
    Choose(*menu, actions[0]);
    EXPECT_EQ(ran, std::vector<std::string> {"rulers"});
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(LocalMenuTest, ADimmedOrDisabledItemIsNeitherClickedNorSteppedOnto)
{
    std::vector<LocalMenuItem> items = Items({"first", "#second", "third", "fourth"});
    // The second item is dimmed through its id and the third through its Enabled field, so both
    // ways of barring an item are covered.
    items[2].Enabled = false;
    QMenu* menu = OpenAtPointer(std::move(items));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    Choose(*menu, actions[1]);
    Choose(*menu, actions[2]);
    EXPECT_TRUE(ran.empty());
    ASSERT_TRUE(menu->isVisible()) << "a click on a row that cannot be chosen leaves the menu open";

    QTest::keyClick(menu, Qt::Key_Down);
    // Starting at the first row also shows that the clicks left neither barred row current: from
    // the third, Down would have gone to the fourth.
    ASSERT_EQ(menu->activeAction(), actions[0]);
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->activeAction(), actions[3]) << "Down steps over both";
    QTest::keyClick(menu, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, std::vector<std::string> {"fourth"});
}

TEST_F(LocalMenuTest, ANewMenuOfTheTargetClosesTheOneItHad)
{
    // Held in a QPointer because this menu is expected to be deleted while the test still looks at
    // it.
    QPointer<QMenu> first = OpenAtPointer(Items({"one"}));
    ASSERT_TRUE(first);
    QPointer<QMenu> second = OpenAtPointer(Items({"one", "two"}));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->parentWidget(), target);
    // The old menu may outlive the call that replaced it, so its deletion is awaited for up to a
    // second.
    EXPECT_TRUE(QTest::qWaitFor([&first] { return first.isNull(); }, 1000)) << "closed and deleted";
}

TEST_F(LocalMenuTest, BelowATargetButtonASecondPressClosesTheMenuForGood)
{
    Click(*target);
    ASSERT_EQ(opened.size(), 1U);
    ASSERT_TRUE(opened[0]);
    ASSERT_TRUE(opened[0]->isVisible());
    // The menu's top left corner meets the button's bottom left. With the button at (20, 20) and
    // 32 high, that is (20, 52) in the window.
    EXPECT_EQ(opened[0]->pos(), target->mapToGlobal(QPoint(0, target->height())));

    Click(*target);
    EXPECT_FALSE(opened[0]->isVisible());
    EXPECT_EQ(opened.size(), 1U) << "the press that closed it opened nothing";

    // Without this pause the next click could still count as part of the press that closed the
    // menu.
    clock->Pass(500ms);
    Click(*target);
    ASSERT_EQ(opened.size(), 2U);
    ASSERT_TRUE(opened[1] && opened[1]->isVisible());
    // Some window systems hand the press that closed the menu on to the target: its click opens
    // nothing either.
    const QPoint middle = target->rect().center();
    // The button acts on release, so hiding the menu between press and release makes OpenBelow run
    // with the menu already closed. It adds a third entry, but a null one.
    QTest::mousePress(target, Qt::LeftButton, {}, middle);
    opened[1]->hide();
    QTest::mouseRelease(target, Qt::LeftButton, {}, middle);
    ASSERT_EQ(opened.size(), 3U);
    EXPECT_EQ(opened[2], nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    clock->Pass(500ms);
    Click(*target);
    ASSERT_TRUE(opened.back());
    EXPECT_TRUE(opened.back()->isVisible());
}

TEST_F(LocalMenuTest, AChosenItemRunsOnlyWhileTheGuardSaysYesAndOwnerAndTargetAreShown)
{
    // A window apart from the target's, so that hiding the owner leaves the target shown and each
    // condition is tried alone.
    QWidget owner;
    owner.resize(200, 100);
    context.Window(owner, "templates");
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    struct Row {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> ran;
    };
    const std::vector<Row> rows = {
        {"all well", [] {}, {"go"}},
        {"the guard says no", [this] { guard = false; }, {}},
        {"the owner was hidden", [&owner] { owner.hide(); }, {}},
        {"the target left its window", [this] { target->setParent(nullptr); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        guard = true;
        ran.clear();
        QMenu* menu = OpenAtPointer(Items({"go"}), &owner);
        ASSERT_NE(menu, nullptr);
        // The change comes after the menu is open, so what is tested is the check made when the
        // item is chosen, not one made at opening.
        row.arrange();
        QCoreApplication::processEvents();
        // The menu has to survive the change; otherwise an empty ran would only mean that there
        // was nothing left to click.
        ASSERT_TRUE(menu->isVisible());
        Choose(*menu, menu->actions()[0]);
        EXPECT_EQ(ran, row.ran);
        // Puts back what the row changed, so the next one starts with both shown. The target needs
        // its own show, because setParent hid it.
        owner.show();
        if (!target->parentWidget()) {
            target->setParent(&window);
            target->show();
        }
    }
}

TEST_F(LocalMenuTest, AFailingActionShowsTheFailureBoxOverItsOwner)
{
    const std::vector<std::pair<const char*, std::function<void()>>> failures = {
        {"a coded failure", [] { throw Tamsel::InvalidDataError("Нет данных для удаления."); }},
        {"any other", [] { throw std::runtime_error("broken"); }},
    };
    for (const auto& [what, fail] : failures) {
        SCOPED_TRACE(what);
        std::exception_ptr expected;
        // The action is run once by hand to catch its exception, from which R::Error makes the
        // text the box should show. The menu then throws a fresh one of the same kind.
        try {
            fail();
        } catch (...) {
            expected = std::current_exception();
        }
        QMenu* menu = OpenAtPointer({{"delete", "Удалить", fail}});
        ASSERT_NE(menu, nullptr);
        Choose(*menu, menu->actions()[0]);
        QWidget* box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (box = context.VisibleWindow("message")) != nullptr; }, 2000));
        EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*box, "message.text"),
            QString::fromStdString(Tamsel::R::Error(expected)));
        // The box must be gone before the next round, or its wait would find this one and compare
        // the wrong text.
        QTest::keyClick(box, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return context.VisibleWindow("message") == nullptr; }, 2000));
    }
}

}
