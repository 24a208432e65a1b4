// The printers window over the private cupsd, driven by real key and mouse events: the printers
// with their states, a stopped and a vanished queue, the settings form's limits and messages, the
// profile saved and read back, the test label arriving at the printer's socket with the operator's
// answer, the journal, and closing with unsaved changes.
#include "DialogTestSupport.h"
#include "LookSupport.h"
#include "ProgramLookFixture.h"
#include "support/CupsServerTest.h"
#include "support/TcpByteListener.h"
#include "support/TempFolder.h"
#include "support/UnreachableCupsServer.h"

#include "appcore/testlabel/PrinterTestZiver.h"
#include "appearance/builtin/UiDefaults.h"
#include "core/json/ValueRules.h"
#include "printers/PrintersWindow.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/controls/TruncatingText.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/fields/UField.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace PrintersWindowTest {

using namespace std::chrono_literals;
using DialogTestSupport::DialogFixture;
using Orvane::Print::MediaSensing;

// The id of a printer's row.
std::string RowId(const std::string& queue)
{
    // The hash gives ids of one shape whatever characters a queue name holds. The window has to
    // build its row ids by the same rule, or the lookups here find nothing.
    return "printers.list.q" + Orvane::Core::ValueRules::Hash(queue).substr(0, 12);
}

// Every text block inside the widget, in tree order.
std::vector<std::string> Texts(QWidget& widget)
{
    std::vector<std::string> texts;
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        auto* text = dynamic_cast<Tamsel::TruncatingText*>(child);
        // Visibility is judged relative to the given widget, so texts hidden inside it are left
        // out, while a hidden parent above it makes no difference.
        if (text && text->isVisibleTo(&widget)) {
            texts.push_back(text->Text().toStdString());
        }
    }
    return texts;
}

// Runs one printers window at a time against the test server. Open creates the window and stores
// its task in opened; Closed waits for that task. A test may open a second window after the first
// has closed, and because the store and journal belong to the fixture, it then sees what the first
// one saved.
class PrintersWindowCups : public CupsServerTest {
protected:
    void SetUp() override
    {
        CupsServerTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // asked for here before the server is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        editor.setWindowTitle("Этикетка — Ziver Quorin");
        editor.resize(1000, 760);
        context.Window(editor, "editor");
        editor.show();
        // Present in each test that is not skipped, so the expected number of rows is one plus the
        // queues the test adds. Its address is the listener's, which lets a test read what was
        // printed.
        Server().AddQueue("XP-420B", listener.SocketUri());
    }

    void TearDown() override
    {
        // A window left open goes without its questions.
        if (window && opened && !opened->isReady()) {
            window->done(0);
            // Lets the task finish while the store, journal and context still exist; they are
            // destroyed after TearDown.
            Closed();
        }
        for (const std::string& queue : queues) {
            Server().RemoveQueue(queue);
        }
        // After a skip SetUp returned before adding this queue, so there is nothing to remove.
        if (!IsSkipped()) {
            Server().RemoveQueue("XP-420B");
        }
    }

    // A queue whose driver tells neither a label language nor sheets: a printer of no known kind.
    void AddQueue(const std::string& name)
    {
        PrivateCupsServer::Ppd ppd;
        ppd.ModelName = ppd.NickName = "Generic Printer";
        ppd.Filters = {PrivateCupsServer::Ppd::PassThrough("application/vnd.cups-raster")};
        // No test prints to the queues added here, so the address needs no listener behind it.
        Server().AddPpdQueue(name, "socket://127.0.0.1:9", ppd);
        queues.push_back(name);
    }
    // A queue without a driver, as a label printer is set up on CUPS.
    void AddRawQueue(const std::string& name)
    {
        Server().AddQueue(name, "socket://127.0.0.1:9");
        queues.push_back(name);
    }

    // Opens the window and waits until every printer's link was checked once.
    Tamsel::DialogWindow& Open(std::size_t expectedRows)
    {
        printers = new Tamsel::PrintersWindow(context, store, journal);
        window = &printers->Window();
        // This replaces the task of an earlier window, so a second call has to wait until Closed
        // has returned true.
        opened.emplace(Tamsel::PrintersWindow::Open(printers, &editor));
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 2000));
        EXPECT_TRUE(ChecksDone(expectedRows));
        return *window;
    }

    // Every row there, none still "проверка состояния".
    bool ChecksDone(std::size_t rows)
    {
        return QTest::qWaitFor(
            [&] {
                // Counted afresh on each poll, because a refresh rebuilds the rows.
                std::size_t found = 0;
                for (QWidget* child : window->findChildren<QWidget*>()) {
                    auto* button = dynamic_cast<Tamsel::UButton*>(child);
                    if (button && button->isVisible() && button->Descriptor().Id.starts_with("printers.list.q")) {
                        ++found;
                        for (const std::string& text : Texts(*button)) {
                            // A single row still being checked settles this poll as not done; the
                            // wait then tries again.
                            if (text.ends_with("проверка состояния")) {
                                return false;
                            }
                        }
                    }
                }
                // The number has to match exactly: a row left over from a vanished queue keeps the
                // wait from succeeding just as a missing one does.
                return found == rows;
            },
            10000);
    }

    Tamsel::UButton* Button(const std::string& id) const
    {
        // Narrower than the fixture's Button it calls: a hidden button counts as absent. A null
        // result thus shows that the user cannot see the button, and a test that looks before the
        // event loop has run has to call DialogFixture::Button instead.
        auto* button = DialogFixture::Button(*window, id);
        return button && button->isVisible() ? button : nullptr;
    }

    // The button once it is shown (rebuilt rows show after the event loop has run).
    Tamsel::UButton* Visible(const std::string& id) const
    {
        return QTest::qWaitFor([&] { return Button(id) != nullptr; }, 2000) ? Button(id) : nullptr;
    }

    Tamsel::UField* Field(const std::string& key) const
    {
        // Null when the form has no such field. The tests dereference the result directly, so the
        // form has to be open.
        return dynamic_cast<Tamsel::UField*>(DialogFixture::Element(*window, "printers.detail.form." + key));
    }

    std::string Message(const std::string& key) const
    {
        auto* note = window->findChild<QWidget*>(QString::fromStdString("printers.detail.form." + key + ".message"));
        // A missing and a hidden note both read as an empty message, so comparing with "" means
        // that no error is shown.
        if (!note || !note->isVisible()) {
            return {};
        }
        const std::vector<std::string> texts = Texts(*note);
        return texts.empty() ? std::string() : texts.front();
    }

    std::string Status() const { return DialogFixture::Text(*window, "printers.status").toStdString(); }

    static void Type(Tamsel::UField& field, const QString& text)
    {
        // Selecting everything first makes the typed keys replace the old value. Real key events
        // take the same path as a user's typing, which setText would bypass.
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, text);
    }

    static void Click(QWidget* button)
    {
        // Takes a null button on purpose, so the result of Visible can be passed straight in and a
        // button that never appeared is reported here.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Opens the drop-down and clicks the choice with the title.
    static void Choose(Tamsel::UButton& dropdown, const QString& title)
    {
        QTest::mouseClick(&dropdown, Qt::LeftButton);
        // The menu is a popup of its own, not a child found below the window, so it is fetched as
        // the application's active popup once it is up.
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 2000));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu->actions()) {
            if (action->text() == title) {
                // The position is in the menu's own coordinates, so the click reaches the entry as
                // a user's would.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        // Reached only when no entry has the title; the title is printed to tell which choice was
        // absent.
        FAIL() << title.toStdString();
    }

    // The dialog with the id once it is shown.
    Tamsel::DialogWindow* Shown(const std::string& id) const
    {
        // Asked of the context by id, because these questions are windows of their own and not
        // part of the printers window.
        const auto open = [&] { return dynamic_cast<Tamsel::DialogWindow*>(context.VisibleWindow(id)); };
        return QTest::qWaitFor([&] { return open() != nullptr; }, 3000) ? open() : nullptr;
    }

    // Dereferences opened without a check, so a window must have been opened before.
    bool Closed() { return QTest::qWaitFor([&] { return opened->isReady(); }, 3000); }

    // The dispatcher, styles and context are each built from the one before, so their order must
    // stay; destruction runs the other way round.
    Tamsel::UiDispatcher dispatcher {Tamsel::UiClock::System()};
    Tamsel::InterfaceStyles styles {dispatcher, Tamsel::UiDefaults::Program()};
    Tamsel::UiContext context {styles};
    QWidget editor;
    // Declared before the store and the journal, whose paths lie in it. The tests rely on both
    // starting out empty.
    TempFolder folder;
    Tamsel::PrinterSettingsStore store {folder.Path("printer-settings.json")};
    Tamsel::PrintJournal journal {folder.Path("print-journal.jsonl")};
    TcpByteListener listener;
    // Queues added by the test itself, which TearDown removes. A test that removes one has to take
    // its name out of here.
    std::vector<std::string> queues;
    // QPointer owns nothing and turns null when its object is deleted, so the tests and TearDown
    // can ask whether the window is still there.
    QPointer<Tamsel::PrintersWindow> printers;
    QPointer<Tamsel::DialogWindow> window;
    std::optional<QCoro::Task<>> opened;
};


TEST_F(PrintersWindowCups, ListsThePrintersWithTheirStatesAndDropsAVanishedQueue)
{
    AddQueue("Stopped-Office");
    Server().StopQueue("Stopped-Office");
    AddQueue("Gone-Soon");
    // Without a label printer or a stored profile the system's default printer is chosen first.
    Server().SetDefault("Gone-Soon");
    Tamsel::DialogWindow& shown = Open(3);
    EXPECT_EQ(shown.windowTitle(), "Принтеры");

    struct Row {
        std::string Queue;
        std::vector<std::string> Texts;
    };
    // Each second text is connection, kind and state. The stopped state comes from the queue
    // itself; the other two still say that the link was not checked, since opening the window does
    // not try the printer's socket.
    for (const Row& row : {Row {"XP-420B", {"XP-420B", "Сеть, этикетки, связь не проверялась"}},
             Row {"Stopped-Office", {"Stopped-Office", "Сеть, тип не определён, остановлен"}},
             Row {"Gone-Soon", {"Gone-Soon", "Сеть, тип не определён, связь не проверялась"}}}) {
        SCOPED_TRACE(row.Queue);
        Tamsel::UButton* button = Button(RowId(row.Queue));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(Texts(*button), row.Texts);
    }
    EXPECT_EQ(printers->Selection(), std::optional<std::string>("Gone-Soon"));
    // A printer whose kind is not known gets no settings form, even when it is selected.
    EXPECT_EQ(printers->Form(), nullptr);

    // The selected queue vanishes: the rule chooses again, here the new default.
    Server().RemoveQueue("Gone-Soon");
    // Added last, so it is the last name in the list. TearDown must not remove it a second time.
    queues.pop_back();
    Server().SetDefault("XP-420B");
    Click(Visible("printers.refresh"));
    // Exactly two rows: the wait cannot succeed while the vanished queue is still listed.
    ASSERT_TRUE(ChecksDone(2));
    EXPECT_EQ(Button(RowId("Gone-Soon")), nullptr);
    EXPECT_EQ(printers->Selection(), std::optional<std::string>("XP-420B"));
    EXPECT_NE(printers->Form(), nullptr);

    // The stopped queue: its banner, and the caption in place of the form.
    Click(Visible(RowId("Stopped-Office")));
    // The selection follows the click only once the event loop has run, so it is waited for
    // instead of read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printers->Selection() == "Stopped-Office"; }, 2000));
    EXPECT_EQ(printers->Form(), nullptr);
    EXPECT_EQ(DialogFixture::Text(shown, "printers.detail.office").toStdString(),
        "Тип принтера не определён. Настройки — в системном окне печати");
    auto* banner = shown.findChild<QWidget*>("printers.detail.banner");
    ASSERT_NE(banner, nullptr);
    ASSERT_FALSE(Texts(*banner).empty());
    // Only the beginning and end are fixed here; the text between them is left open.
    EXPECT_TRUE(Texts(*banner).front().starts_with("Связь не прошла: ")) << Texts(*banner).front();
    EXPECT_TRUE(Texts(*banner).front().ends_with(" Затем нажмите «Проверить связь».")) << Texts(*banner).front();

    Click(Visible(RowId("XP-420B")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printers->Selection() == "XP-420B"; }, 2000));
    // "Проверить связь" probes the label printer's socket.
    Click(Visible("printers.detail.check"));
    // The listener accepts the connection, so the state goes from not checked to ready.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return DialogFixture::Text(shown, "printers.detail.status") == "Сеть, этикетки, готов"; }, 5000));
}

TEST_F(PrintersWindowCups, WithoutPrintersShowsTheEmptyStateUntilTheListIsRefreshed)
{
    std::optional<UnreachableCupsServer> away;
    // The server is out of reach for as long as this object lives. SetUp has already added its
    // queue by now, which is why the list can fill again later.
    away.emplace();
    // Built by hand because Open would wait for rows, and this case has none to wait for at first.
    printers = new Tamsel::PrintersWindow(context, store, journal);
    window = &printers->Window();
    opened.emplace(Tamsel::PrintersWindow::Open(printers, &editor));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<QWidget*>("printers.list.empty") != nullptr; }, 10000));
    EXPECT_EQ(Texts(*window->findChild<QWidget*>("printers.list.empty")),
        (std::vector<std::string> {"Принтеров нет",
            "Добавьте принтер в Параметрах Windows → Принтеры и сканеры и нажмите «Обновить список»."}));
    EXPECT_EQ(printers->Selection(), std::nullopt);
    // Ends the outage with the same window still open; the refresh alone has to bring the printer
    // back.
    away.reset();
    Click(Visible("printers.refresh"));
    EXPECT_TRUE(ChecksDone(1));
    EXPECT_EQ(printers->Selection(), std::optional<std::string>("XP-420B"));
}

TEST_F(PrintersWindowCups, AnotherWindowShowsTheEarlierListAtOnce)
{
    Open(1);
    window->close();
    // The first window has to be gone before its task is replaced below. The list it read outlives
    // it, which is what the new window shows.
    ASSERT_TRUE(Closed());
    printers = new Tamsel::PrintersWindow(context, store, journal);
    window = &printers->Window();
    opened.emplace(Tamsel::PrintersWindow::Open(printers, &editor));
    // Before the event loop has run, so before the spooler could answer again.
    EXPECT_NE(DialogFixture::Button(*window, RowId("XP-420B")), nullptr);
    EXPECT_EQ(printers->Selection(), std::optional<std::string>("XP-420B"));
}

TEST_F(PrintersWindowCups, FormShowsEveryLimitMessageAndSavesWhatWasTyped)
{
    Open(1);
    ASSERT_NE(printers->Form(), nullptr);
    // No stored profile: the default 58 × 40 mm profile with the printer's own media setting.
    EXPECT_EQ(Field("width")->text(), "58");
    EXPECT_EQ(Field("height")->text(), "40");
    EXPECT_EQ(Button("printers.detail.form.media")->Ziver(), "Как настроено в принтере");
    // The gap is disabled for this media setting but keeps its default of 2, ready for when the
    // media needs it.
    EXPECT_FALSE(Field("gap")->isEnabled());
    EXPECT_EQ(Field("gap")->text(), "2");
    EXPECT_EQ(Status(), "Настройки ещё не сохранены");
    EXPECT_EQ(DialogFixture::Text(*window, "printers.detail.route").toStdString(), "Настройки не сохранены");
    EXPECT_EQ(DialogFixture::Text(*window, "printers.detail.form.speed.ziver").toStdString(), "Скорость, от 1 до 6");

    struct Row {
        std::string Key;
        QString Text;
        std::string Message;
    };
    // The width limit has a little tolerance: 108,02 is refused, yet 108.005 is accepted further
    // down, although the message speaks of 108. The speed 4.5 lies in range but is not whole, and
    // 7, 16 and -1 are the first whole numbers outside their ranges.
    const std::vector<Row> rows {
        {"width", "108,02", "От 10 до 108 мм"},
        {"width", "1 000", "От 10 до 108 мм"},
        {"height", "4,9", "От 5 до 1000 мм"},
        {"speed", "4.5", "Целое число от 1 до 6"},
        {"speed", "7", "Целое число от 1 до 6"},
        {"density", "16", "Целое число от 0 до 15"},
        {"density", "-1", "Целое число от 0 до 15"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Key + " " + row.Text.toStdString());
        // Put back at the end of the round, so that one field at a time is invalid; otherwise the
        // save button would stay disabled for the next check.
        const QString was = Field(row.Key)->text();
        Type(*Field(row.Key), row.Text);
        EXPECT_EQ(Message(row.Key), row.Message);
        EXPECT_TRUE(Field(row.Key)->Invalid());
        EXPECT_FALSE(Button("printers.detail.save")->isEnabled());
        EXPECT_FALSE(Button("printers.detail.test")->isEnabled());
        EXPECT_EQ(Status(), "Есть несохранённые изменения");
        Type(*Field(row.Key), was);
        EXPECT_EQ(Message(row.Key), "");
        // Saving is possible although the value is back where it began, because no profile has
        // been stored yet.
        EXPECT_TRUE(Button("printers.detail.save")->isEnabled());
    }

    // The gap is checked only while the media has gaps or marks.
    Choose(*Button("printers.detail.form.media"), "По зазору между этикетками");
    EXPECT_TRUE(Field("gap")->isEnabled());
    Type(*Field("gap"), "0");
    EXPECT_EQ(Message("gap"), "Больше 0 и до 25,4 мм");
    // The invalid 0 is still in the field. The message goes because a continuous roll does not use
    // the gap.
    Choose(*Button("printers.detail.form.media"), "Сплошная лента без зазоров");
    EXPECT_FALSE(Field("gap")->isEnabled());
    EXPECT_EQ(Message("gap"), "");
    // The gap counts again with this choice, so the 0 has to be replaced before saving can work.
    Choose(*Button("printers.detail.form.media"), "По чёрной метке");
    Type(*Field("gap"), "3,5");

    // Surrounding spaces and a decimal point are accepted here, a decimal comma in the next field.
    Type(*Field("width"), " 108.005 ");
    Type(*Field("height"), "25,4");
    Type(*Field("speed"), "5");
    Type(*Field("density"), "10");
    // The model's default direction is 1: "top" is the other one.
    EXPECT_EQ(Button("printers.detail.form.exit")->Ziver(), "Низ этикетки выходит первым");
    Choose(*Button("printers.detail.form.exit"), "Верх этикетки выходит первым");
    EXPECT_EQ(Status(), "Есть несохранённые изменения");

    Click(Visible("printers.detail.save"));
    // A successful save closes the window, so the store is read only after that.
    ASSERT_TRUE(Closed());
    const Tamsel::PrinterSettings saved = store.Read();
    ASSERT_EQ(saved.Profiles().count("XP-420B"), 1U);
    const Orvane::Print::ZiverPrinterProfile& profile = saved.Profiles().at("XP-420B");
    EXPECT_DOUBLE_EQ(profile.ZiverWidthMm(), 108.005);
    EXPECT_DOUBLE_EQ(profile.ZiverHeightMm(), 25.4);
    EXPECT_EQ(profile.Media(), MediaSensing::BlackMark);
    EXPECT_DOUBLE_EQ(profile.GapMm(), 3.5);
    EXPECT_EQ(profile.SpeedIps(), 5);
    EXPECT_EQ(profile.Density(), 10);
    // The exit choice is stored as the direction: the model starts at 1, and "top first" makes it
    // 0.
    EXPECT_EQ(profile.Direction(), 0);
    EXPECT_EQ(profile.Revision(), 1);

    // Opened again, the stored profile is shown unchanged and a save raises its revision.
    Open(1);
    // Shown with two decimals at most, so the stored 108.005 appears as 108,01.
    EXPECT_EQ(Field("width")->text(), "108,01");
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(DialogFixture::Text(*window, "printers.detail.route").toStdString(),
        "Этикетки 108,01 × 25,4 мм печатаются с этими настройками");
    // The rounded text differs from the stored width, yet must not count as an edit.
    EXPECT_FALSE(printers->Form()->HasChanges());
    Type(*Field("density"), "9");
    Click(Visible("printers.detail.save"));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(store.Read().Profiles().at("XP-420B").Revision(), 2);
    // The width shown rounded was kept as stored, not rounded by this save.
    EXPECT_DOUBLE_EQ(store.Read().Profiles().at("XP-420B").ZiverWidthMm(), 108.005);
}

TEST_F(PrintersWindowCups, AQueueWithoutADriverIsSetUpWithItsLanguageAndResolution)
{
    AddRawQueue("Raw-Label");
    Open(2);
    Click(Visible(RowId("Raw-Label")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printers->Selection() == "Raw-Label"; }, 2000));
    ASSERT_NE(printers->Form(), nullptr) << "a raw queue takes the program's label jobs";
    Tamsel::UButton* row = Visible(RowId("Raw-Label"));
    ASSERT_NE(row, nullptr);
    // Settled before the second text is read by index, which would be out of bounds in a shorter
    // list.
    ASSERT_GE(Texts(*row).size(), 2U);
    EXPECT_TRUE(Texts(*row)[1].starts_with("Сеть, этикетки, ")) << Texts(*row)[1];
    // With no driver to tell them, the language and resolution start at these values and can be
    // chosen.
    EXPECT_EQ(Button("printers.detail.form.language")->Ziver(), "TSPL");
    EXPECT_EQ(Button("printers.detail.form.dpi")->Ziver(), "203 dpi");
    Choose(*Button("printers.detail.form.language"), "ZPL");
    Choose(*Button("printers.detail.form.dpi"), "300 dpi");
    EXPECT_EQ(Status(), "Есть несохранённые изменения");
    Choose(*Button("printers.detail.form.media"), "По зазору между этикетками");
    Click(Visible("printers.detail.save"));
    // Waits for the profile to appear in the store rather than for the window to close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.Read().Profiles().contains("Raw-Label"); }, 3000));
    const Orvane::Print::ZiverPrinterProfile saved = store.Read().Profiles().at("Raw-Label");
    EXPECT_EQ(saved.Language(), Orvane::Print::PrinterLanguage::Zpl);
    EXPECT_EQ(saved.Dpi(), 300);
    EXPECT_EQ(saved.Media(), Orvane::Print::MediaSensing::Gap);
    // Never typed: choosing the gap setting took over the default of 2 already in the disabled
    // field.
    EXPECT_DOUBLE_EQ(saved.GapMm(), 2);
}

TEST_F(PrintersWindowCups, AKnownModelNamesItsOwnLanguageAndResolution)
{
    Open(1);
    ASSERT_NE(printers->Form(), nullptr);
    // A null result means absent or hidden; for a known model there is nothing to choose, unlike
    // the queue without a driver.
    EXPECT_EQ(Button("printers.detail.form.language"), nullptr);
    EXPECT_EQ(Button("printers.detail.form.dpi"), nullptr);
}

TEST_F(PrintersWindowCups, TheTestLabelReachesThePrinterAndTheAnswerTurnsTheProfile)
{
    Open(1);
    Click(Visible("printers.detail.test"));
    Tamsel::DialogWindow* confirm = Shown("printers.test.confirm");
    ASSERT_NE(confirm, nullptr);
    // The test saved the profile first.
    const Orvane::Print::ZiverPrinterProfile profile = store.Read().Profiles().at("XP-420B");
    EXPECT_EQ(profile.Direction(), 1);
    Click(DialogFixture::Button(*confirm, "printers.test.confirm.actions.yes"));

    // Built from the profile just read from the store, so a match also shows that the label was
    // made with the saved settings.
    const std::vector<unsigned char> expected = Tamsel::PrinterTestZiver::Commands(profile);
    // The confirmation resumes the test through posted events: the loop runs while the label travels.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.WaitForDeliverySize(0, 0ms).has_value(); }, 30000));
    const std::optional<std::string> delivered = listener.WaitForDelivery(0, 0ms);
    ASSERT_TRUE(delivered.has_value());
    // Compared whole, never printed: the bytes are a bitmap.
    EXPECT_TRUE(*delivered == std::string(expected.begin(), expected.end())) << delivered->size() << " bytes";
    Tamsel::DialogWindow* result = Shown("printers.test.result");
    ASSERT_NE(result, nullptr);
    Click(DialogFixture::Button(*result, "printers.test.result.actions.flip"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Status() == "Напечатайте пробную этикетку ещё раз, чтобы проверить поворот."; }, 3000));
    // The answer turned 1 into 0 and stored it without a click on save.
    EXPECT_EQ(store.Read().Profiles().at("XP-420B").Direction(), 0);
    EXPECT_EQ(Button("printers.detail.form.exit")->Ziver(), "Верх этикетки выходит первым");

    // The journal tab counts the label and shows it; the link banner stays away while it is shown.
    Click(Visible("printers.tabs.journal"));
    // The button is looked up twice per poll and may be missing for a moment, so null is ruled out
    // before it is asked whether it is selected.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Button("printers.tabs.journal") && Button("printers.tabs.journal")->Selected(); }, 2000));
    // One entry: the flip answer changed the profile but printed nothing further.
    EXPECT_EQ(Button("printers.tabs.journal")->Ziver(), "Журнал печати, 1");
    EXPECT_EQ(window->findChild<QWidget*>("printers.detail.banner"), nullptr);
    EXPECT_EQ(DialogFixture::Text(*window, "printers.journal.row.0.what").toStdString(), "Пробная этикетка");
    EXPECT_EQ(DialogFixture::Text(*window, "printers.journal.row.0.copies").toStdString(), "1");
    EXPECT_EQ(DialogFixture::Text(*window, "printers.journal.row.0.result").toStdString(), "Передано принтеру");
    // The journal takes the place of the form, so there is no form while this tab is selected.
    EXPECT_EQ(printers->Form(), nullptr);
}

TEST_F(PrintersWindowCups, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindow)
{
    Open(1);
    Type(*Field("density"), "12");
    // The order matters: cancel has to leave the window open, or the second round would have
    // nothing to send Escape to.
    for (const std::string answer : {"cancel", "discard"}) {
        SCOPED_TRACE(answer);
        QTest::keyClick(window, Qt::Key_Escape);
        Tamsel::DialogWindow* question = Shown("printers.unsaved");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->windowTitle(), "Настройки принтера");
        Click(DialogFixture::Button(*question, "printers.unsaved.actions." + answer));
        if (answer == "cancel") {
            // A window staying open gives no event to wait for, so a short pause gives it the
            // chance to close wrongly.
            QTest::qWait(100);
            EXPECT_TRUE(window && window->isVisible());
        }
    }
    ASSERT_TRUE(Closed());
    // Neither the typed density nor the default profile was stored: discarding writes nothing.
    EXPECT_TRUE(store.Read().Profiles().empty());
}

TEST_F(PrintersWindowCups, TheLabelPrinterCheckBoxMovesTheStar)
{
    // Added with the generic driver, yet this queue offers the check box as well.
    AddQueue("XP-420B-2");
    Open(2);
    Click(Visible("printers.detail.form.default"));
    // The choice reaches the store from the click alone; the save button is not used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.Read().ZiverPrinter() == "XP-420B"; }, 2000));
    // The row may be rebuilt to show the star, so each poll looks the button up again and allows
    // for its absence.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button(RowId("XP-420B")) && Button(RowId("XP-420B"))->Ziver() == "XP-420B  ★"; }, 2000));
    Click(Visible(RowId("XP-420B-2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printers->Selection() == "XP-420B-2"; }, 2000));
    Click(Visible("printers.detail.form.default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.Read().ZiverPrinter() == "XP-420B-2"; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Button(RowId("XP-420B-2")) && Button(RowId("XP-420B-2"))->Ziver() == "XP-420B-2  ★"; }, 2000));
    // One printer at a time carries the star: marking the second takes it from the first.
    EXPECT_EQ(Button(RowId("XP-420B"))->Ziver(), "XP-420B");
    EXPECT_TRUE(Button("printers.detail.form.default")->Selected());
}

TEST_F(PrintersWindowCups, LooksInEveryTheme)
{
    AddQueue("Stopped-Office");
    Server().StopQueue("Stopped-Office");
    Open(2);
    // Selected explicitly, so that the form is on view whichever printer the window chose on
    // opening.
    Click(Visible(RowId("XP-420B")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printers->Selection() == "XP-420B"; }, 2000));
    for (const char* theme : ProgramLookFixture::Themes) {
        styles.SetTheme(theme);
        // Gives the event loop time to restyle and repaint before the look is taken.
        QTest::qWait(50);
        LookSupport::Look(*window, QString("printers-window-") + theme);
    }
    // The whole form, its preview included, beyond the scroller's view.
    LookSupport::Look(*printers->Form(), "printers-form-Gray");
    // The looks from here on keep the theme the loop set last.
    Click(Visible(RowId("Stopped-Office")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printers->Selection() == "Stopped-Office"; }, 2000));
    QTest::qWait(50);
    LookSupport::Look(*window, "printers-window-stopped");
    Click(Visible("printers.tabs.journal"));
    QTest::qWait(50);
    LookSupport::Look(*window, "printers-window-journal");
}

}
