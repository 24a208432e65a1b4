// The source menu: its items for each kind of source, and in the main window with real clicks the
// menu of a table row (a missing file's refresh disabled, watching switched off), detaching a main
// table, codes refused while a field shows them, a table removed from the program and from the
// labels that used it as main, and a failed save that is never reported as done.
#include "../datapanel/DataPanelFixture.h"

#include "data/TableReader.h"
#include "datapanel/DataStatus.h"
#include "sources/LabelSources.h"
#include "sources/SourceMenu.h"
#include "toolkit/dialogs/formkit/WindowKit.h"

#include <QAction>
#include <QMenu>

#include <filesystem>
#include <span>

namespace {

using Tamsel::SourceMenu;

// In the expected keys a leading "!" stands for an item that is shown but disabled: the window
// tests below find the same item as "honest-refresh", without the mark, and see it disabled. A key
// of "-" with no text is a separator line. Items works from the kind and the facts alone, so this
// test needs no window.
TEST(SourceMenuItems, EachKindOffersWhatItAllows)
{
    using Items = std::vector<SourceMenu::Item>;
    const SourceMenu::Item detach {"detach", "Открепить от этикетки"};
    const SourceMenu::Item separator {"-", ""};
    // This is the codes menu with no facts set: opening the codes works, while refresh and reprint
    // are shown disabled. Three cases share it, "codes", "byrow" and the made-up "other", so a
    // kind that Items does not know falls back to the codes menu.
    const Items codes {{"!honest-refresh", "Обновить коды из файлов"}, {"codes", "Открыть коды маркировки"},
        {"!reprint", "Повторить печать испорченных этикеток"}, separator, detach};
    // A fact left out of a case's initializer keeps its default, so a case names just the facts
    // that set it apart.
    struct Case {
        const char* Name;
        std::string Kind;
        SourceMenu::Facts Facts;
        Items Expected;
    };
    // Neighbouring cases differ by one fact, which shows its effect. A missing file disables
    // file-refresh and leaves relinking and watching usable; a watched file swaps watch-on for
    // watch-off. A Google table has neither relinking nor watching. The shop menus put detach
    // straight after their own items, with no separator, and it stays enabled even when there are
    // no shops to work with.
    const std::vector<Case> cases = {
        {"google table", "table", {.GoogleLink = true},
            {{"open", "Открыть таблицу"}, {"file-refresh", "Обновить из Google Таблицы"}, separator, detach}},
        {"local file", "table", {.LocalFile = true},
            {{"open", "Открыть таблицу"}, {"file-refresh", "Обновить из файла"}, {"file-relink", "Связать с другим файлом"},
                {"watch-on", "Обновлять, когда файл изменится"}, separator, detach}},
        {"missing file", "table", {.LocalFile = true, .FileMissing = true},
            {{"open", "Открыть таблицу"}, {"!file-refresh", "Обновить из файла"}, {"file-relink", "Связать с другим файлом"},
                {"watch-on", "Обновлять, когда файл изменится"}, separator, detach}},
        {"watched file", "table", {.LocalFile = true, .Watched = true},
            {{"open", "Открыть таблицу"}, {"file-refresh", "Обновить из файла"}, {"file-relink", "Связать с другим файлом"},
                {"watch-off", "✓ Обновлять, когда файл изменится"}, separator, detach}},
        {"stored table without a file", "table", {}, {{"open", "Открыть таблицу"}, separator, detach}},
        {"codes nothing to re-read", "codes", {}, codes},
        {"codes by row", "byrow", {}, codes},
        {"an unknown kind", "other", {}, codes},
        {"codes re-readable with reprints", "codes", {.HonestRefreshable = true, .ReprintOffered = true},
            {{"honest-refresh", "Обновить коды из файлов"}, {"codes", "Открыть коды маркировки"},
                {"reprint", "Повторить печать испорченных этикеток"}, separator, detach}},
        {"shop without marketplaces", "market", {},
            {{"!fields", "Выбрать поля"}, {"!refresh", "Обновить"}, {"!rename", "Переименовать"}, detach}},
        {"shop", "market", {.ShopsAvailable = true},
            {{"fields", "Выбрать поля"}, {"refresh", "Обновить"}, {"rename", "Переименовать"}, detach}},
    };
    // The trace puts the case's name into a failure, and EXPECT lets the remaining cases run after
    // one fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SourceMenu::Items(c.Kind, c.Facts), c.Expected);
    }
    // Reasons are looked up by the bare key, without the "!" that Items puts before a disabled
    // one. The first text is also the tooltip expected on the disabled item in the codes test
    // below.
    EXPECT_EQ(SourceMenu::Reasons().at("honest-refresh"),
        "Нет файлов с кодами для обновления. Откройте коды маркировки и добавьте файл.");
    EXPECT_EQ(SourceMenu::Reasons().at("rename"), "Переименовать — В разработке");
}

// Runs the menu inside a main window made anew for each test, over a library and labels that the
// helpers below fill in.
class SourceMenuTest : public DataPanelFixture {
protected:
    void SetUp() override
    {
        DataPanelFixture::SetUp();
        shell_ = Shell();
    }
    // The window is destroyed before the base fixture cleans up, the reverse of SetUp, so it does
    // not outlive what it was built on.
    void TearDown() override
    {
        shell_.reset();
        DataPanelFixture::TearDown();
    }

    // Puts a one-row table into the window's library and returns its id. The path is just recorded
    // with the table: the rows come from the text here and nothing is read from or written to the
    // path, so it may be empty or name a file that does not exist.
    std::string Table(const std::string& name, const std::string& path)
    {
        const std::string csv = "Артикул,Название\nA-1,Молоко\n";
        const Tamsel::TableData table
            = Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
        return shell_->Data().Library().Put(table, path, name)["id"].get<std::string>();
    }
    // Adds the label and gives it its sources. The order matters: the choice is stored under the
    // id of the active label, so the label has to be added first, and Changed with Settle then
    // lets the data panel show the rows that OpenRowMenu looks for.
    void Label(const Json& document, const std::string& main, const std::vector<std::string>& extra,
        const std::vector<std::string>& codeFiles = {})
    {
        AddLabel(*shell_, document);
        shell_->Sources().SetZiverSources(LabelId(*shell_), main, extra, codeFiles);
        shell_->Data().Changed();
        Settle();
    }

    // The row's "Ещё" clicked; the menu that opened under it.
    QMenu* OpenRowMenu(const std::string& id)
    {
        Tamsel::UButton* more
            = DialogTestSupport::DialogFixture::Button(*shell_, "editor.left.data.source.more." + Tamsel::WindowKit::Short(id));
        // EXPECT and a null return are used because ASSERT cannot be used in a function that
        // returns a value. Callers check the pointer themselves.
        EXPECT_NE(more, nullptr) << id;
        if (more == nullptr) {
            return nullptr;
        }
        EXPECT_TRUE(more->isEnabled());
        QTest::qWait(300);
        Click(more);
        QMenu* menu = nullptr;
        // The lambda looks the menu up again at each poll, as it may be created some time after
        // the click. On a timeout the EXPECT has already failed the test, and the result may be
        // null or a menu that is not visible yet.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (menu = more->findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000));
        return menu;
    }
    // The action's object name is the menu id, a dot and the bare key, without "!". Returns null
    // when the menu has no such item.
    static QAction* Item(QMenu& menu, const std::string& key)
    {
        return menu.findChild<QAction*>(QString::fromStdString(std::string(SourceMenu::MenuId) + "." + key));
    }
    // Clicks the middle of the item's rectangle instead of triggering the action, so the choice
    // goes through the menu's own mouse handling. A missing item ends this helper and fails the
    // test, but the calling test still runs on.
    static void Choose(QMenu& menu, const std::string& key)
    {
        QAction* item = Item(menu, key);
        ASSERT_NE(item, nullptr) << key;
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
        Settle();
    }
    // Answers for the label that is active at the moment of the call, so adding another label
    // changes what it returns.
    std::optional<Tamsel::ZiverChoice> Stored() { return shell_->Sources().ZiverSources(LabelId(*shell_)); }
    QString Message() { return shell_->Data().Status().Message(); }

    std::unique_ptr<TamselShell> shell_;
};

TEST_F(SourceMenuTest, AMissingFilesRefreshIsDisabledAndAWatchedTableIsSwitchedOff)
{
    const std::string path = Csv("Товары.csv", "Артикул,Название\nA-1,Молоко\n");
    const std::string watched = Table("Товары", path);
    // Nothing writes this file, unlike the watched table's above, and that is what makes its
    // refresh disabled.
    const std::string missing = Table("Пропавшие", files.Path("Пропавшие.csv"));
    // Watching is switched on before the row menu opens, so the menu offers watch-off. The problem
    // text on the next line is planted so that its removal can be seen at the end.
    shell_->Sources().SetLive(watched, true, false);
    shell_->Sources().TableProblems()[watched] = "Ожидание записи файла";
    Label(BoundLabel(), watched, {missing});

    QMenu* menu = OpenRowMenu(missing);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(Item(*menu, "file-refresh"), nullptr);
    EXPECT_FALSE(Item(*menu, "file-refresh")->isEnabled());
    EXPECT_TRUE(Item(*menu, "file-relink")->isEnabled());
    menu->close();
    Settle();

    menu = OpenRowMenu(watched);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(Item(*menu, "watch-off"), nullptr);
    // The tick is part of the item's text, so the whole string is compared.
    EXPECT_EQ(Item(*menu, "watch-off")->text(), QStringLiteral("✓ Обновлять, когда файл изменится"));
    Choose(*menu, "watch-off");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shell_->Sources().Watched(watched); }, 2000));
    EXPECT_FALSE(shell_->Sources().TableProblems().contains(watched)) << "the problem text is cleared";
}

TEST_F(SourceMenuTest, DetachingTheMainMakesTheFirstExtraMainAndAFailedSaveIsNotReportedAsDone)
{
    const std::string main = Table("Главная", "");
    const std::string first = Table("Первая", "");
    const std::string second = Table("Вторая", "");
    Label(BoundLabel(), main, {first, second});
    shell_->Data().Watcher().Problem(main, "Ожидание записи файла");

    QMenu* menu = OpenRowMenu(main);
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "detach");
    // With main and extras {first, second}, detaching main moves first up and leaves {second}.
    // Stored() is tested before it is dereferenced, and the ASSERT keeps the lines below from
    // using an empty choice.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Stored() && Stored()->Main == first; }, 2000));
    EXPECT_EQ(Stored()->Extra, std::vector<std::string> {second});
    EXPECT_FALSE(shell_->Sources().TableProblems().contains(main)) << "the watcher forgot the detached table";
    EXPECT_EQ(Message(), QStringLiteral("Источник откреплён от этикетки"));

    // The label data cannot be written: the failure stays in the message line.
    const std::string dataPath = shell_->Sources().ZiverDataPath();
    std::filesystem::remove(dataPath);
    // A folder with something in it now stands where the data file was. A file can neither be
    // written over it nor renamed onto it, so the next save has to fail.
    std::filesystem::create_directories(dataPath + "/blocked");
    menu = OpenRowMenu(second);
    ASSERT_NE(menu, nullptr);
    Choose(*menu, "detach");
    // Just the start of the message is compared, as the text after it is not fixed by this test.
    // The earlier success message must have been replaced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Message().startsWith(QStringLiteral("Выбор источников не сохранён")); }, 2000))
        << Message().toStdString();
}

TEST_F(SourceMenuTest, CodesShownByAFieldAreNotDetachedAndOtherwiseTheLabelKeepsNoCodeFile)
{
    Json matrix = TestSupport::NewElement("gs1DataMatrix");
    matrix["id"] = TestSupport::Guid(3);
    // The braces refer to the label variable named "Код" below, whose kind is honestSign. This
    // element is what makes the codes count as shown on the label.
    matrix["barcodeValue"] = "{Код}";
    matrix["xMM"] = 10;
    matrix["yMM"] = 10;
    Json label = TestSupport::Label(58, 40, {matrix});
    label["id"] = "22222222-2222-4222-8222-222222222222";
    label["variables"] = Json::array({{{"id", "8b2e3d4c-5f6a-4b7c-9d8e-0f1a2b3c4d5e"}, {"name", "Код"}, {"kind", "honestSign"},
        {"gtin", "04607012345677"}}});
    const std::string main = Table("Главная", "");
    Label(label, main, {}, {"0123456789abcdef0123456789abcdef"});
    auto* anchor = DialogTestSupport::DialogFixture::Button(*shell_, "editor.left.data.sources.add");
    ASSERT_NE(anchor, nullptr);

    // The menu is opened directly with the kind "codes" and hung on the add button, where
    // findChild then looks for it. The task is kept because it ends only after the chosen action
    // has, here once the refusal message is closed.
    QCoro::Task<> opening = shell_->Data().Menu().Open(anchor, "codes", "");
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = anchor->findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000));
    ASSERT_NE(Item(*menu, "honest-refresh"), nullptr);
    EXPECT_FALSE(Item(*menu, "honest-refresh")->isEnabled()) << "no file of the label can be read again";
    EXPECT_EQ(Item(*menu, "honest-refresh")->toolTip(),
        QStringLiteral("Нет файлов с кодами для обновления. Откройте коды маркировки и добавьте файл."));
    Choose(*menu, "detach");
    QWidget* message = WaitForWindow(*shell_, "message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*message, "message.text"),
        QStringLiteral("Коды используются полем «Код Честного знака». Уберите поле с этикетки, затем открепите коды"));
    EXPECT_EQ(message->windowTitle(), QStringLiteral("Открепить"));
    ClickAndWaitClosed(*shell_, *message, "message.close", "message");
    EXPECT_EQ(FailureOf(std::move(opening)), "");
    EXPECT_EQ(Stored()->Files, std::vector<std::string> {"0123456789abcdef0123456789abcdef"});

    // Without an object showing the field the label's code files go.
    Json bare = label;
    bare["id"] = "33333333-3333-4333-8333-333333333333";
    // The variable stays in the label and just the element goes, so it is the element showing the
    // codes that blocks detaching, not the variable. The new id gives this label a stored choice
    // of its own.
    bare["elements"] = Json::array();
    Label(bare, main, {}, {"0123456789abcdef0123456789abcdef"});
    // The panel was built again with the label: its button is a new one.
    anchor = DialogTestSupport::DialogFixture::Button(*shell_, "editor.left.data.sources.add");
    ASSERT_NE(anchor, nullptr);
    opening = shell_->Data().Menu().Open(anchor, "codes", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = anchor->findChild<QMenu*>()) != nullptr && menu->isVisible(); }, 2000));
    Choose(*menu, "detach");
    EXPECT_EQ(FailureOf(std::move(opening)), "");
    // Detaching codes clears the label's code files and leaves its main table alone.
    EXPECT_TRUE(Stored()->Files.empty());
    EXPECT_EQ(Stored()->Main, main);
}

// Two labels use the same pair of tables in opposite roles, so one removal shows both what happens
// to a main and what happens to an extra.
TEST_F(SourceMenuTest, ARemovedTableIsNoLabelsMainAnyMoreAndStaysAmongTheirExtras)
{
    const std::string gone = Table("Уходящая", "");
    const std::string kept = Table("Остающаяся", "");
    Label(BoundLabel(), gone, {kept});
    // Taken now because Stored() will answer for the second label once that one is added.
    const std::string firstLabel = LabelId(*shell_);
    Json second = BoundLabel();
    second["id"] = "44444444-4444-4444-8444-444444444444";
    Label(second, kept, {gone});

    QCoro::Task<bool> removing = shell_->Data().Menu().RemoveSource(gone, nullptr);
    QWidget* question = WaitForWindow(*shell_, "data-remove-source");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*question, "data-remove-source.message"),
        QStringLiteral("Удалить «Уходящая» из библиотеки данных?"));
    Answer(*shell_, "data-remove-source", "yes");
    EXPECT_TRUE(QCoro::waitFor(std::move(removing)));
    EXPECT_FALSE(shell_->Sources().LibraryItem(gone));
    EXPECT_EQ(Message(), QStringLiteral("«Уходящая» удалена из библиотеки"));
    const std::optional<Tamsel::ZiverChoice> first = shell_->Sources().ZiverSources(firstLabel);
    ASSERT_TRUE(first);
    // The main is left empty and kept is not moved up to it, unlike detaching a main from the row
    // menu, which promotes the first extra.
    EXPECT_EQ(first->Main, "");
    EXPECT_EQ(first->Extra, std::vector<std::string> {kept});
    EXPECT_EQ(Stored()->Main, kept);
    EXPECT_EQ(Stored()->Extra, std::vector<std::string> {gone}) << "extras are left as they are";

    // An id no longer in the library asks nothing.
    EXPECT_FALSE(QCoro::waitFor(shell_->Data().Menu().RemoveSource(gone, nullptr)));
}

}
