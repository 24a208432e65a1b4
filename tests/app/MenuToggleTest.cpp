// Menu buttons: a click opens the menu, a click while it shows closes it for good, and the menu
// bar's headings open menus built from the command table.
#include "FakeMenuTable.h"
#include "StyleEngineFixture.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/menus/CommandMenus.h"
#include "toolkit/menus/InterfaceMenus.h"
#include "toolkit/menus/MenuCaptions136.h"
#include "toolkit/menus/MenuCommandTable.h"
#include "toolkit/menus/MenuToggle.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MenuToggleTests {

using namespace std::chrono_literals;
using Tamsel::InterfaceMenus;
using Tamsel::MenuNode;
using Tamsel::MenuToggle;
using Tamsel::UButton;

// Clicks menu buttons and menu bar headings and checks which clicks open a menu. MenuButton ties
// the fixture's one menu to a button whose click calls MenuToggle::Open and notes the answer in
// opened. That list tells apart a click that opened the menu (true), one that was swallowed
// (false) and one that never reached the button (no entry). Tests move the clock on between a
// closing and the next click, because a press soon after the closing counts as part of it. The
// last two tests leave that button aside and cover the bar built from a command table and the
// translation of menu captions.
class MenuToggleTest : public StyleEngineFixture::StyleEngineFixture {
protected:
    void SetUp() override
    {
        StyleEngineFixture::SetUp();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
        StyleEngineFixture::TearDown();
    }

    // A button whose click opens its one menu through the toggle.
    UButton* MenuButton()
    {
        // The lambda reads anchor when clicked, not now, since the button it should name does not
        // exist until this call returns.
        UButton* button = context.Button("test.menu.button", "Меню", [this] {
            opened.push_back(MenuToggle::Open(context, menu, *anchor));
        });
        anchor = button;
        button->setParent(&window);
        button->setGeometry(20, 20, 120, 32);
        // Needed after setParent, which hides the widget it moves.
        button->show();
        menu.addAction("Первый");
        menu.addAction("Второй");
        return button;
    }

    // A click as the window system delivers it: while a menu shows, the press reaches it first.
    void Click(QWidget& target)
    {
        const QPoint at = target.mapTo(&window, target.rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    bool Showing() const { return menu.isVisible(); }

    // Outlives each opening, so hiding it keeps its items. MenuButton adds two items per call and
    // is meant to be called once in a test.
    QMenu menu;
    QPointer<QWidget> anchor;
    // One entry for each click that got as far as the button.
    std::vector<bool> opened;
};

TEST_F(MenuToggleTest, ASecondClickWhileTheMenuShowsClosesItAndAThirdOpensItAgain)
{
    UButton* button = MenuButton();
    Click(*button);
    ASSERT_TRUE(Showing());
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, button->height())));

    Click(*button);
    EXPECT_FALSE(Showing());
    // Gives a reopening that was merely put off the time and the events to show itself.
    clock->Pass(100ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Showing()) << "the click that closed the menu does not reopen it";

    clock->Pass(500ms);
    Click(*button);
    EXPECT_TRUE(Showing());
    // Three clicks but two entries: the open menu took the second press, so the button's handler
    // did not run for it.
    EXPECT_EQ(opened, (std::vector<bool> {true, true}));
}

TEST_F(MenuToggleTest, WhereTheClosingPressReachesTheButtonItsClickIsSwallowedOnce)
{
    // Some window systems hand the press that closed a popup on to the widget under the pointer.
    UButton* button = MenuButton();
    Click(*button);
    ASSERT_TRUE(Showing());
    const QPoint middle = button->rect().center();
    // The press arrives while the menu shows, the menu goes, and the release completes the click.
    // By then the menu is hidden, so visibility alone would make Open show it again; it has to
    // answer false.
    QTest::mousePress(button, Qt::LeftButton, {}, middle);
    menu.hide();
    QTest::mouseRelease(button, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(Showing());
    EXPECT_EQ(opened, (std::vector<bool> {true, false}));

    // Once only, and a press just after the menu closed counts as well.
    clock->Pass(300ms);
    Click(*button);
    EXPECT_TRUE(Showing());
    menu.hide();
    clock->Pass(100ms);
    // Here the whole click comes after the menu closed, 100 ms later, and is still swallowed. The
    // click above, 300 ms after the closing, opened the menu.
    QTest::mouseClick(button, Qt::LeftButton, {}, middle);
    EXPECT_FALSE(Showing());
    // In order: opened, swallowed between press and release, opened after 300 ms, swallowed after
    // 100 ms.
    EXPECT_EQ(opened, (std::vector<bool> {true, false, true, false}));
}

TEST_F(MenuToggleTest, AMenuClosedByEscapeOrFromElsewhereOpensAgainAtTheNextClick)
{
    UButton* button = MenuButton();
    QWidget other;
    // Ways to close the menu without pressing its button, so the next click has nothing to
    // swallow. The last one shows another window and makes it active.
    const std::pair<const char*, std::function<void()>> closings[] = {
        {"escape", [this] { QTest::keyClick(&menu, Qt::Key_Escape); }},
        {"elsewhere", [this] { menu.hide(); }},
        {"focus loss", [&other] {
             other.resize(100, 100);
             other.show();
             QApplication::setActiveWindow(&other);
             QCoreApplication::processEvents();
         }},
    };
    for (const auto& [name, close] : closings) {
        SCOPED_TRACE(name);
        Click(*button);
        ASSERT_TRUE(Showing());
        close();
        QCoreApplication::processEvents();
        ASSERT_FALSE(Showing());
        // Puts the next click outside the span in which a press still counts as the one that
        // closed the menu.
        clock->Pass(300ms);
        Click(*button);
        EXPECT_TRUE(Showing());
        // Leaves the menu closed and time moved on, so that the next way of closing starts with a
        // click that opens.
        menu.hide();
        clock->Pass(300ms);
    }
}

TEST_F(MenuToggleTest, AnAnchorThatIsNoButtonAlwaysOpensTheMenu)
{
    QWidget plain(&window);
    plain.setGeometry(10, 100, 50, 20);
    plain.show();
    menu.addAction("Первый");
    // The clock stands still between the rounds. For a button, an opening this soon after the
    // closing could be swallowed; for a plain widget it must succeed both times.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(MenuToggle::Open(context, menu, plain));
        EXPECT_TRUE(Showing());
        menu.hide();
    }
}

TEST_F(MenuToggleTest, TheMenuBarHasAHeadingPerMenuOfTheTableAndBuildsItsItemsAtEachOpening)
{
    // Two menus, one command unavailable.
    auto made = std::make_unique<FakeMenuTable::FakeMenuTable>();
    // Fill takes over the table, so a reference is kept to read its counters and its list of
    // commands run afterwards.
    FakeMenuTable::FakeMenuTable& table = *made;
    table.menus = {
        MenuNode::Submenu("Файл", {MenuNode::Item("file.open", "Открыть…"), MenuNode::Line(), MenuNode::Item("file.save", "Сохранить")}),
        MenuNode::Submenu("Вид", {MenuNode::Submenu("Масштаб", {MenuNode::Item("view.zoom-in", "Крупнее")})}),
    };
    table.unavailable = {"file.save"};
    InterfaceMenus menus(context, window, "editor");
    Tamsel::CommandMenus::Fill(context, menus, std::move(made), "editor");
    QWidget* bar = menus.Bar();
    bar->setParent(&window);
    bar->setGeometry(0, 0, 400, 24);
    bar->show();
    // Lays the headings out at once; their heights and positions are read below without waiting
    // for the event loop.
    bar->layout()->activate();

    std::vector<UButton*> headings;
    for (int i = 0; i < bar->layout()->count(); ++i) {
        // The layout may hold entries other than headings; those fail the cast and are passed
        // over.
        if (auto* heading = dynamic_cast<UButton*>(bar->layout()->itemAt(i)->widget())) {
            headings.push_back(heading);
        }
    }
    ASSERT_EQ(headings.size(), 2U);
    const char* ids[] = {"editor.menu.0.heading", "editor.menu.1.heading"};
    const char* texts[] = {"Файл", "Вид"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(headings[i]->Binding().Descriptor().Id, ids[i]);
        EXPECT_EQ(headings[i]->Binding().Descriptor().Role, "menuHeading");
        EXPECT_EQ(headings[i]->Ziver(), texts[i]);
        EXPECT_EQ(headings[i]->height(), 24);
        EXPECT_EQ(headings[i]->PadX, 8);
        EXPECT_EQ(headings[i]->SidePad, 8);
    }
    EXPECT_LT(headings[0]->x(), headings[1]->x());

    // The table may have been asked while the bar was built, so only the increase from here on is
    // counted.
    const int askedBefore = table.asked;
    Click(*headings[0]);
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(table.asked, askedBefore + 1);
    // The 24 is the heading's height, so the menu hangs from its lower left corner.
    EXPECT_EQ(open->pos(), headings[0]->mapToGlobal(QPoint(0, 24)));
    const QList<QAction*> items = open->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Открыть") << "named without its ellipsis";
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_FALSE(items[2]->isEnabled()) << "the table says it cannot run now";
    EXPECT_TRUE(menus.Available("file.open"));
    EXPECT_FALSE(menus.Available("file.save"));
    // Runs the item through its action without a click, which leaves the menu open; hence the
    // close below.
    items[0]->trigger();
    EXPECT_EQ(table.ran, std::vector<std::string> {"file.open"});
    open->close();

    clock->Pass(500ms);
    Click(*headings[1]);
    auto* view = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->actions().size(), 1);
    // The table's nested submenu becomes a real QMenu on the action, and its items can be read
    // without opening it.
    QMenu* zoom = view->actions()[0]->menu();
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->actions()[0]->text(), "Крупнее");
    EXPECT_EQ(table.asked, askedBefore + 2) << "each opening asks the table again";
}

TEST_F(MenuToggleTest, AMenuRowCaptionFollowsTheInterfaceLanguageUnlikeOtherRowCaptions)
{
    // Translates the one key "Печать" and returns every other key unchanged.
    context.Localization().Translation = [](const std::string& key) { return key == "Печать" ? "Print" : key; };
    std::unique_ptr<Tamsel::UZiver> menuRow(Tamsel::MenuCaptions136::Ziver(context, "test.menu.print", "Печать"));
    std::unique_ptr<Tamsel::UZiver> dataRow(context.Ziver("test.row.print", "Печать", "", std::nullopt, "rowCaption"));
    EXPECT_EQ(menuRow->Text(), "Print");
    // Both captions are of the rowCaption family, so the different texts come from how each was
    // made and not from its style.
    EXPECT_EQ(menuRow->Binding().Descriptor().Family, "rowCaption");
    EXPECT_EQ(dataRow->Text(), "Печать");
}

}
