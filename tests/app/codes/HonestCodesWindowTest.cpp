// The marking-codes window over a real store in a temporary folder, driven by clicks and keys: the
// empty state laid out whole, a code file loaded into the list with its grouped counts and report, a file removed with its
// question, a product renamed within 120 characters, the organisation chosen, the store's message
// in place of the list, and a write from outside the window redrawing it.
#include "../DialogTestSupport.h"
#include "../../appcore/CodeStoreTestSupport.h"
#include "../../appcore/PoolStandIn.h"

#include "appcore/pool/HonestPool.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "codes/HonestCodes.h"
#include "codes/HonestCodesWindow.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"
#include "toolkit/kit/DesignKit.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

namespace HonestCodesWindowTests {

using CodeStoreTests::StoreCodeText;
using CodeStoreTests::StoreFixture;
using CodeStoreTests::StoreGtin;
using DialogTestSupport::Settle;
using Tamsel::DialogWindow;
using Tamsel::HonestCodesWindow;

// The organisation that most tests select before the window opens, so that files loaded there
// belong to it.
constexpr const char* WindowOrganisation = "7707083893";
// The two-owner test imports a file under a longer owner text ending in these digits, and after
// the choice expects the store to give back the digits alone.
constexpr const char* OtherInn = "500100732259";

// Drives the window over a store made anew for each test. The shell's callbacks end in the
// fixture's own fields: a test sets the path to be picked before it clicks load, then reads the
// status text the window wrote. Work started by a click finishes later on the event loop, so
// results are polled for and not read straight after the click.
class HonestCodesWindowTest : public DialogTestSupport::DialogFixture {
protected:
    // The window opened over the editor, drawn once.
    DialogWindow& OpenCodes()
    {
        // The callbacks keep a pointer to the fixture and read its fields at the time of the call,
        // so a test may change the picked file or the status while the window is open.
        codes = std::make_unique<Tamsel::HonestCodes>(context, store.store,
            Tamsel::HonestCodes::Shell {.Window = &editor,
                .StatusText = [this] { return status; },
                .ShowStatus = [this](const QString& text) { status = text; },
                .Reprint = {},
                .PickFile = [this](QWidget*, std::string title) -> QCoro::Task<std::optional<std::string>> {
                    // The answer comes at once, without a dialog. While no path has been set the
                    // optional is empty, which stands for a cancelled choice.
                    titles.push_back(title);
                    co_return picked;
                }});
        codes->ShowHonestCodes(&editor);
        // Two waits, because the window can exist before its list has been read. A test that
        // looked at texts or rows after the first one alone could meet a window with nothing drawn
        // in it yet.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Open("honest-codes") != nullptr; }, 2000));
        DialogWindow& window = *Open("honest-codes");
        EXPECT_TRUE(QTest::qWaitFor([&] { return Shows(window, "honest-codes.root") && Drawn(window); }, 3000));
        return window;
    }

    void TearDown() override
    {
        // Closes a window the test left open while the fixture's fields still exist, since the
        // shell's callbacks use them. The fields are destroyed only after this method has
        // returned.
        if (DialogWindow* window = Open("honest-codes")) {
            window->done(0);
            Settle();
        }
    }

    // The list shows the table, the empty state or the store's message.
    static bool Drawn(QWidget& window)
    {
        // The row and the damaged message count as drawn once their elements exist, hidden or not,
        // while the empty state counts only when its title is visible.
        return Element(window, "honest-codes.row.0") != nullptr || Element(window, "honest-codes.damaged") != nullptr
            || Texts(window).contains(QStringLiteral("Коды не загружены"));
    }
    // The first row's caption as drawn now.
    static QString RowName(QWidget& window)
    {
        // The button is looked up again on each call, so a caller that polls also sees a row
        // rebuilt between two checks. The last visible match wins, and the string stays null when
        // there is none.
        QString shown;
        for (QWidget* child : window.findChildren<QWidget*>()) {
            auto* row = dynamic_cast<Tamsel::UButton*>(child);
            if (row && row->isVisibleTo(&window) && row->Binding().Descriptor().Id == "honest-codes.row.0") {
                shown = row->Ziver();
            }
        }
        return shown;
    }
    static bool Shows(QWidget& window, const std::string& id)
    {
        // Visibility is asked relative to the window: an element that exists but is hidden, by
        // itself or by a parent below the window, gives false, and so does a missing one.
        QWidget* element = Element(window, id);
        return element != nullptr && element->isVisibleTo(&window);
    }
    static QStringList Texts(QWidget& window)
    {
        QStringList texts;
        for (QWidget* child : window.findChildren<QWidget*>()) {
            // Hidden texts are left out, so a title that is kept but not shown cannot satisfy a
            // test that looks for it.
            if (auto* text = dynamic_cast<Tamsel::TruncatingText*>(child); text && text->isVisibleTo(&window)) {
                texts.push_back(text->Text());
            }
        }
        return texts;
    }
    // A code file of the codes 1 … count in the folder; its path.
    std::string CodeFile(const std::string& name, int count, const std::string& extra = {})
    {
        // Each code ends with its own line break, so the extra text starts a new line. A count of
        // 2 with the extra "x" gives three lines: code 1, code 2 and x. A count of 0 leaves just
        // the extra text.
        std::string text;
        for (int n = 1; n <= count; ++n) {
            text += StoreCodeText(n) + "\r\n";
        }
        return store.folder.Write(name, text + extra);
    }
    static void Click(QWidget& window, const std::string& id)
    {
        // A failed assertion here leaves this helper only, and the calling test goes on to its
        // next line. The enabled check matters because Qt drops a click on a disabled button
        // without a word, and the test would then fail later with a less telling message.
        Tamsel::UButton* button = Button(window, id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        Settle();
    }
    // Runs the event loop while it polls and returns as soon as the condition holds, so the five
    // seconds are spent in full only on a failure.
    static bool Waits(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 5000); }

    // Declared before the codes object that works on it, so it is destroyed after that object.
    StoreFixture store;
    std::unique_ptr<Tamsel::HonestCodes> codes;
    std::optional<std::string> picked;
    std::vector<std::string> titles;
    QString status;
};

TEST_F(HonestCodesWindowTest, ALoadedFileShowsItsProductWithGroupedCountsAndReportsItsSkippedLines)
{
    // The organisation is set before the window opens, so opening has no need to choose one, and
    // the loaded file is expected under it at the end.
    store.store.SelectOrganisation(WindowOrganisation);
    DialogWindow& window = OpenCodes();
    EXPECT_TRUE(Texts(window).contains(QStringLiteral("Коды не загружены")));
    EXPECT_FALSE(Button(window, "honest-codes.remove")->isEnabled()) << "no file of the organisation yet";
    EXPECT_EQ(Button(window, "honest-codes.remove")->toolTip(), QStringLiteral("Нет загруженных файлов кодов: убирать нечего"))
        << "a disabled control says why";
    EXPECT_FALSE(Shows(window, "honest-codes.organisation")) << "one organisation: no row";
    // The part links the code orders.
    EXPECT_TRUE(Button(window, "honest-codes.order")->isEnabled());

    // The file has 1001 lines: 1000 codes and one line that is no code. One thousand is also the
    // smallest count that shows the group separator, a no-break space.
    picked = CodeFile("codes.csv", 1000, "не код\r\n");
    Click(window, "honest-codes.load");
    ASSERT_TRUE(Waits([&] { return Shows(window, "honest-codes.row.0"); }));
    EXPECT_EQ(Text(window, "honest-codes.row.0.gtin"), QString(StoreGtin));
    EXPECT_EQ(Text(window, "honest-codes.row.0.free"), QStringLiteral("1\u00A0000"));
    EXPECT_EQ(Text(window, "honest-codes.row.0.printed"), QStringLiteral("0"));
    EXPECT_EQ(Text(window, "honest-codes.summary"), QStringLiteral("Товаров: 1 · свободных кодов: 1\u00A0000"));
    EXPECT_TRUE(Button(window, "honest-codes.remove")->isEnabled());
    EXPECT_TRUE(Button(window, "honest-codes.remove")->toolTip().isEmpty());
    EXPECT_FALSE(Shows(window, "honest-codes.wait"));
    // Only the start of the report is compared. The next two checks then hold the note in the
    // window and the last report to this same text, so the three places cannot drift apart.
    EXPECT_TRUE(status.startsWith(QStringLiteral("Пропущена 1 строка"))) << status.toStdString();
    EXPECT_EQ(Text(window, "honest-codes.file-note"), status);
    EXPECT_EQ(codes->LastReport(), status.toStdString());
    const auto files = store.store.AllFiles();
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].Name, "codes.csv");
    EXPECT_EQ(files[0].Organisation, WindowOrganisation);
}

TEST_F(HonestCodesWindowTest, TheEmptyStateShowsItsIconAboveItsTitleAndBothTextsWholeInsideTheList)
{
    store.store.SelectOrganisation(WindowOrganisation);
    DialogWindow& window = OpenCodes();
    Settle();
    // Widgets with different parents have geometries in different coordinates. Mapping each corner
    // to the window makes the rectangles comparable.
    const auto inWindow = [&](const QWidget* widget) { return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()); };
    // The toolkit's controls carry no meta-object of their own: found by their C++ type.
    const Tamsel::DesignKit::TokenIcon* icon = nullptr;
    std::vector<const Tamsel::TruncatingText*> lines;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<Tamsel::DesignKit::TokenIcon*>(child); found && found->isVisibleTo(&window)) {
            icon = found;
        }
    }
    ASSERT_NE(icon, nullptr);
    // The search starts at the icon's parent, not at the window, so texts of the header or the
    // summary do not add to the expected two.
    for (QWidget* child : icon->parentWidget()->findChildren<QWidget*>()) {
        if (auto* text = dynamic_cast<Tamsel::TruncatingText*>(child); text && text->isVisibleTo(&window)) {
            lines.push_back(text);
        }
    }
    ASSERT_EQ(lines.size(), 2U) << "the title and the explanation";
    EXPECT_EQ(lines[0]->Text(), QStringLiteral("Коды не загружены"));
    const QRect title = inWindow(lines[0]);
    EXPECT_FALSE(inWindow(icon).intersects(title)) << "the icon is drawn over the title";
    // The list's frame clips what it holds: both texts sit whole inside it, at their full height.
    const QWidget* frame = icon->parentWidget();
    // Climbs from the icon's parent to the nearest enclosing box, which may be that parent itself.
    // Reaching the top without a box leaves null, and the assertion below catches it.
    while (frame != nullptr && dynamic_cast<const Tamsel::DesignKit::TokenBox*>(frame) == nullptr) {
        frame = frame->parentWidget();
    }
    ASSERT_NE(frame, nullptr);
    for (const Tamsel::TruncatingText* line : lines) {
        SCOPED_TRACE(line->Text().toStdString());
        // The height a wrapped text needs depends on the width it was given, so the need is asked
        // for at the present width. A smaller height would cut off the lower lines.
        EXPECT_GE(line->height(), line->heightForWidth(line->width()));
        EXPECT_TRUE(inWindow(frame).contains(inWindow(line))) << "cut by the list's frame";
    }
}

TEST_F(HonestCodesWindowTest, RemovingTheOnlyFileAsksNoPickQuestionButConfirmsLosingItsFreeCodes)
{
    store.store.SelectOrganisation(WindowOrganisation);
    DialogWindow& window = OpenCodes();
    // The three codes are all still free when the file is removed, which is what makes the window
    // ask before it drops them.
    picked = CodeFile("codes.txt", 3);
    Click(window, "honest-codes.load");
    ASSERT_TRUE(Waits([&] { return Shows(window, "honest-codes.row.0"); }));

    Click(window, "honest-codes.remove");
    ASSERT_TRUE(Waits([&] { return Open("honest-codes.remove.confirm") != nullptr; }));
    // Checked while the confirmation is already open, so a pick menu standing before or beside it
    // would show up here.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "one file: no pick menu";
    DialogWindow* question = Open("honest-codes.remove.confirm");
    EXPECT_TRUE(Texts(*question).contains(QStringLiteral("Убрать файл «codes.txt»?")));
    Click(*question, "honest-codes.remove.confirm.actions.yes");
    ASSERT_TRUE(Waits([&] { return Texts(window).contains(QStringLiteral("Коды не загружены")); }));
    EXPECT_TRUE(store.store.AllFiles().empty());
    EXPECT_FALSE(Button(window, "honest-codes.remove")->isEnabled());
}

// The window over the store the profile's pool serves: opening it binds the store to the
// workspace and gives the pool its codes; a removed file is asked of the pool first, which wants it
// confirmed, and the user's yes goes to the pool too.
TEST_F(HonestCodesWindowTest, OpeningBindsTheStoreToItsWorkspaceAndARemovedFileGoesThroughThePool)
{
    // The pool's own store over the same file: a background exchange may outlive the test's.
    struct PoolStore {
        explicit PoolStore(std::string path) : store(std::move(path), services) {}
        // The order of these members matters: the services are built from the vault and the rules,
        // and the store from the services. Members are constructed in the order they are declared,
        // whatever the constructor's list says.
        CodeStoreTests::FramingVault vault;
        CodeStoreTests::Gs1Rules rules;
        Tamsel::HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC-1"); }};
        Tamsel::HonestCodeStore store;
    };
    const WorkspaceTests::DefaultPoolScope restore;
    WorkspaceTests::PoolStandIn service;
    WorkspaceTests::WorkspaceStandIn standIn {service.Operations()};
    // The same device id that the pool's identity callback returns below. The two have to be kept
    // equal.
    standIn.devices["dev-b"] = {};
    Tamsel::WorkspaceSettings::Configure(standIn.Settings());
    store.store.SelectOrganisation(WindowOrganisation);
    const auto owned = std::make_shared<PoolStore>(store.store.Path());
    // The pointer given to the pool aims at the store inside the struct but shares ownership of
    // the whole struct. The vault and the rules therefore live as long as anyone holds the store,
    // even after this test has returned.
    Tamsel::HonestPool::ReplaceDefault(std::make_shared<Tamsel::HonestPool>(
        std::shared_ptr<const Tamsel::HonestCodeStore>(owned, &owned->store),
        Tamsel::WorkspaceClient::Services {
            [] { return std::optional<Orvane::Core::Json>(Orvane::Core::Json {{"deviceId", "dev-b"}, {"fingerprint", "fp-b"}, {"name", "PC-b"}}); },
            {}}));

    DialogWindow& window = OpenCodes();
    // The load has to wait for this, because the test goes on to expect that the loaded codes
    // reach the pool as an "add".
    ASSERT_TRUE(Waits([] { return Tamsel::HonestPool::Active(); })) << "the first tick binds the store";
    // The pool's feed reports the stock its counts come from once the codes are given to it.
    const auto digest = [](std::string_view text) { return Tamsel::HonestCodeStore::PoolDigest(WorkspaceTests::WorkspaceOffer().salt, text); };
    // The feed names the organisation and the tag by digests made with the workspace's salt, while
    // the product code stands as it is. Three free codes match the file loaded just below.
    service.products = nlohmann::json::array({nlohmann::json {{"org", digest(WindowOrganisation)}, {"g", StoreGtin},
        {"tag", digest("regular")}, {"free", 3}, {"issued", 0}}});
    service.seq = 1;
    picked = CodeFile("codes.txt", 3);
    Click(window, "honest-codes.load");
    ASSERT_TRUE(Waits([&] { return Shows(window, "honest-codes.row.0"); })) << "shown after the exchange the load starts";
    // The call is looked for anywhere in the list, because the exchange may make others before and
    // after it.
    const std::vector<std::string> names = service.Names();
    EXPECT_NE(std::find(names.begin(), names.end(), "add"), names.end()) << "the loaded codes went to the pool";

    // The pool wants the removal confirmed; its feed has no stock left after it.
    service.confirmRemoval = true;
    service.products = nlohmann::json::array();
    // The number goes up together with the changed product list: 1 for the stock after the load, 2
    // for the empty stock after the removal.
    service.seq = 2;
    Click(window, "honest-codes.remove");
    ASSERT_TRUE(Waits([&] { return Open("honest-codes.remove.confirm") != nullptr; }));
    Click(*Open("honest-codes.remove.confirm"), "honest-codes.remove.confirm.actions.yes");
    ASSERT_TRUE(Waits([&] { return Texts(window).contains(QStringLiteral("Коды не загружены")); })) << "the counts read after the removal";
    EXPECT_TRUE(store.store.AllFiles().empty());
    std::vector<bool> removals;
    // Other calls are skipped and the order kept, so the list tells the whole course of the
    // removal: one request without confirmation, then exactly one more after the user's yes.
    for (const auto& [name, body] : service.Received()) {
        if (name == "remove") {
            removals.push_back(body.at("confirmed").get<bool>());
        }
    }
    EXPECT_EQ(removals, (std::vector<bool> {false, true}));
}

TEST_F(HonestCodesWindowTest, RemovingOneOfSeveralFilesPicksItFromTheMenu)
{
    store.store.SelectOrganisation(WindowOrganisation);
    DialogWindow& window = OpenCodes();
    picked = CodeFile("a.txt", 2);
    Click(window, "honest-codes.load");
    ASSERT_TRUE(Waits([&] { return Shows(window, "honest-codes.row.0"); }));
    // Code 7 is not among the codes 1 and 2 of the first file, so the second file brings a code of
    // its own.
    picked = store.folder.Write("b.txt", StoreCodeText(7));
    Click(window, "honest-codes.load");
    // The first row has been visible since the first load and says nothing about the second one.
    // The window's own count of files does.
    ASSERT_TRUE(Waits([&] { return codes && HonestCodesWindow::Of(window)->Files().size() == 2; }));

    Click(window, "honest-codes.remove");
    ASSERT_TRUE(Waits([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const auto actions = menu->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("a.txt"));
    // The entry is made active and taken by key, so the test does not depend on where the menu is
    // drawn. Index 1 is the later file, b.txt, which leaves a.txt in the store.
    menu->setActiveAction(actions[1]);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(Waits([&] { return Open("honest-codes.remove.confirm") != nullptr; }));
    Click(*Open("honest-codes.remove.confirm"), "honest-codes.remove.confirm.actions.yes");
    ASSERT_TRUE(Waits([&] { return HonestCodesWindow::Of(window)->Files().size() == 1; }));
    EXPECT_EQ(store.store.AllFiles().at(0).Name, "a.txt");
}

TEST_F(HonestCodesWindowTest, ARenameTakesUpTo120CharactersAndRefusesLongerOrBlankNames)
{
    store.store.SelectOrganisation(WindowOrganisation);
    // Written straight into the store before the window opens, so the row is there from the first
    // drawing and no load is needed.
    store.store.Import("codes.txt", std::vector<std::string> {StoreCodeText(1)}, {});
    DialogWindow& window = OpenCodes();
    ASSERT_TRUE(Waits([&] { return Shows(window, "honest-codes.row.0"); }));

    Click(window, "honest-codes.row.0");
    ASSERT_TRUE(Waits([&] { return Open("honest-codes-name") != nullptr; }));
    DialogWindow& form = *Open("honest-codes-name");
    auto* field = dynamic_cast<Tamsel::UField*>(Element(form, "honest-codes-name.fields.name"));
    ASSERT_NE(field, nullptr);
    // The field starts with the product's name, or with its code when the store has no name for
    // it.
    EXPECT_EQ(field->text().toStdString(), store.store.NameOf(StoreGtin).value_or(StoreGtin)) << "the store's name of it";
    // One text is a single character over the limit, the other is not empty but holds only spaces.
    // The Cyrillic letter takes two bytes in UTF-8, so 120 of them make 240 bytes: a limit counted
    // in bytes would refuse the name accepted further down.
    for (const QString& refused : {QString(121, QChar(u'я')), QStringLiteral("   ")}) {
        field->setFocus();
        // The refused text stays in the field, so it is cleared before the next one is typed.
        // Otherwise the second round would test the two texts joined.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        DialogTestSupport::Type(field, refused);
        QTest::mouseClick(Button(form, "honest-codes-name.apply"), Qt::LeftButton);
        Settle();
        EXPECT_EQ(Open("honest-codes-name"), &form) << "still open";
        EXPECT_TRUE(Texts(form).contains(QStringLiteral("Введите название — не длиннее 120 символов.")));
    }
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    DialogTestSupport::Type(field, QString(120, QChar(u'я')));
    QTest::mouseClick(Button(form, "honest-codes-name.apply"), Qt::LeftButton);
    ASSERT_TRUE(Waits([&] { return RowName(window) == QString(120, QChar(u'я')); }));
    EXPECT_EQ(QString::fromStdString(*store.store.NameOf(StoreGtin)), QString(120, QChar(u'я')));
}

TEST_F(HonestCodesWindowTest, AnUnknownStoreOrganisationSwitchesToAKnownOneWrittenOnceAndTwoOwnersGetAChoice)
{
    Tamsel::HonestFile mine = Tamsel::HonestFiles::Source("mine.txt", WindowOrganisation, "/x/mine.txt");
    Tamsel::HonestFile other = Tamsel::HonestFiles::Source("other.txt", std::string("ООО Другое, ИНН ") + OtherInn, "/x/other.txt");
    Tamsel::HonestCodeStore::ImportOptions options;
    // The same options serve both imports, and only the file with its owner is replaced between
    // them.
    options.File = mine;
    store.store.Import("mine.txt", std::vector<std::string> {StoreCodeText(1)}, options);
    options.File = other;
    store.store.Import("other.txt", std::vector<std::string> {StoreCodeText(2)}, options);
    store.store.SelectOrganisation("0000000000");
    // Taken after the unknown organisation was selected, so a difference found later comes from
    // opening the window and not from that selection.
    const std::string before = store.FileText();

    DialogWindow& window = OpenCodes();
    ASSERT_TRUE(Waits([&] { return Shows(window, "honest-codes.organisation"); }));
    EXPECT_EQ(store.store.Organisation(), WindowOrganisation) << "the first known owner, written";
    EXPECT_NE(store.FileText(), before);
    EXPECT_EQ(HonestCodesWindow::Of(window)->Files().size(), 1U) << "only the organisation's own files";

    Click(window, "honest-codes.organisation");
    ASSERT_TRUE(Waits([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(menu->actions().size(), 2);
    menu->setActiveAction(menu->actions()[1]);
    QTest::keyClick(menu, Qt::Key_Return);
    // The count alone would prove nothing, as it was 1 for the first organisation too. The file's
    // name shows that the list now belongs to the other one.
    ASSERT_TRUE(Waits([&] { return store.store.Organisation() == OtherInn && HonestCodesWindow::Of(window)->Files().size() == 1
        && HonestCodesWindow::Of(window)->Files()[0].Name == "other.txt"; }));
}

TEST_F(HonestCodesWindowTest, TheStoresMessageTakesTheListsPlaceAndAWriteFromOutsideRedrawsIt)
{
    store.store.SelectOrganisation(WindowOrganisation);
    DialogWindow& window = OpenCodes();
    EXPECT_TRUE(Texts(window).contains(QStringLiteral("Коды не загружены")));

    // Another copy of the program imports: the change check sees the file's new time.
    store.store.Import("codes.txt", std::vector<std::string> {StoreCodeText(1), StoreCodeText(2)}, {});
    ASSERT_TRUE(Waits([&] { return Shows(window, "honest-codes.row.0"); }));
    EXPECT_EQ(Text(window, "honest-codes.row.0.free"), QStringLiteral("2"));

    // Replaces the store's file with text that is not JSON while the window is open, and nothing
    // tells the window: it has to notice the change by itself.
    store.Plain("{ not json");
    ASSERT_TRUE(Waits([&] { return Shows(window, "honest-codes.damaged"); }));
    EXPECT_FALSE(Text(window, "honest-codes.damaged").isEmpty());
    EXPECT_TRUE(Text(window, "honest-codes.summary").isEmpty());
}

TEST_F(HonestCodesWindowTest, ClosingDuringALoadLeavesNoReportAndTheStoreWholeOrUntouched)
{
    store.store.SelectOrganisation(WindowOrganisation);
    DialogWindow& window = OpenCodes();
    // The size keeps the import running after the click has been handled, so that the wait line
    // can be seen and the window closed in the middle of it.
    picked = CodeFile("large.csv", 200'000, "не код\r\n");
    Click(window, "honest-codes.load");
    ASSERT_TRUE(Shows(window, "honest-codes.wait")) << "the spinner line while loading";
    EXPECT_FALSE(Button(window, "honest-codes.remove")->isEnabled());
    window.close();
    // The import on its worker ends in its own time; nothing of the window answers it.
    QTest::qWait(3000);
    Settle();
    // The file ends with a line that is no code, so a load answered as usual would have left a
    // report. An empty status therefore shows that the result was dropped, not that there was
    // nothing to say.
    EXPECT_TRUE(status.isEmpty()) << status.toStdString();
    EXPECT_EQ(codes->LastReport(), "");
    const auto files = store.store.AllFiles();
    // Closing does not settle whether the import finishes, so no file and one file are both
    // accepted.
    EXPECT_LE(files.size(), 1U);
}

TEST_F(HonestCodesWindowTest, ASecondShowBringsTheOpenWindowForwardAndAnEmptyReportClearsOnlyItsOwnLine)
{
    DialogWindow& window = OpenCodes();
    codes->ShowHonestCodes(&editor);
    Settle();
    // The addresses are compared: the second call must leave the very same window and not put a
    // new one in its place.
    EXPECT_EQ(context.VisibleWindow("honest-codes"), &window);

    codes->ReportCodesFile("Пропущена 1 строка (2): не код GS1.");
    EXPECT_EQ(status, QStringLiteral("Пропущена 1 строка (2): не код GS1."));
    EXPECT_TRUE(Shows(window, "honest-codes.file-note"));
    // An empty report clears the status line here because the line still holds the report set
    // above. Once "Сохранено" has taken its place, the same call must leave the line alone.
    codes->ReportCodesFile("");
    EXPECT_TRUE(status.isEmpty()) << "the line still showed the report";
    EXPECT_FALSE(Shows(window, "honest-codes.file-note"));
    status = QStringLiteral("Сохранено");
    codes->ReportCodesFile("");
    EXPECT_EQ(status, QStringLiteral("Сохранено")) << "another message stays";
}

}
