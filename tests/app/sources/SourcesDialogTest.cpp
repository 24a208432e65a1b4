// "Источники данных" in the main window, driven with real clicks over the profile's own library
// and code store: ticking tables moves the main source and the earlier part, a new table comes
// back ticked as main, code files are chosen one at a time, marking-system rows ignore clicks,
// nothing is kept until "Готово", and an unreadable or oddly named table is still offered.
#include "../datapanel/DataPanelFixture.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/integrations/IntegrationStatusStore.h"
#include "data/TableReader.h"
#include "documents/paths/Paths.h"
#include "sources/ChoiceMark.h"
#include "sources/LabelSources.h"
#include "sources/SourcesDialog.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/rows/HoverRow.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <span>
#include <thread>

namespace {

TEST(SourcesDialogTexts, CodeFileAndConnectionHints)
{
    // Digits grouped with no-break spaces, the word by the Russian plural rule.
    EXPECT_EQ(Tamsel::SourcesDialog::CodeFileHint(3, 1200, 2000, "14.12"), "загружен 14.12 · 3 товара · свободно 1\u00a0200 из 2\u00a0000");
    // Eleven ends in 1 but takes the form "товаров", while 21 below takes the singular "товар" and
    // 3 above takes "товара". An empty date drops the whole "загружен" part with its separator.
    EXPECT_EQ(Tamsel::SourcesDialog::CodeFileHint(11, 0, 5, ""), "11 товаров · свободно 0 из 5");
    EXPECT_EQ(Tamsel::SourcesDialog::CodeFileHint(21, 1, 1, ""), "21 товар · свободно 1 из 1");
    Tamsel::IntegrationStatus status;
    // A status with nothing set gives the plain text. The fields are then added one at a time to
    // the same object.
    EXPECT_EQ(Tamsel::SourcesDialog::ConnectionHint(status), "подключено");
    status.ExpiresAt = Tamsel::OffsetDateTime::Parse("2027-03-05T12:00:00+00:00");
    EXPECT_EQ(Tamsel::SourcesDialog::ConnectionHint(status), "подключено до 05.03.2027");
    // The expiry date set above is still there, so this shows that test mode takes precedence over
    // the date.
    status.Test = true;
    EXPECT_EQ(Tamsel::SourcesDialog::ConnectionHint(status), "тестовый режим");
}

// Drives the sources dialog for one bound label. The helpers look widgets up by object name on
// each call, because a click rebuilds the list and a pointer kept from before it may no longer be
// valid.
class SourcesDialogTest : public DataPanelFixture {
protected:
    static constexpr const char* Gtin = "04607004650642";

    void SetUp() override
    {
        DataPanelFixture::SetUp();
        shell_ = Shell();
        AddLabel(*shell_, BoundLabel());
    }
    // The window goes before the base fixture cleans up. The integration status file, which one
    // test writes, is deleted here so that it cannot add a row to the next test; removing a file
    // that does not exist is not an error.
    void TearDown() override
    {
        shell_.reset();
        std::filesystem::remove(Tamsel::Paths::At(Tamsel::IntegrationStatusStore::MainFile));
        DataPanelFixture::TearDown();
    }

    // Puts a parsed table into the library under a path that is merely recorded: no file is
    // written there. Returns the library id, which is also the end of the row's object name.
    std::string Table(const std::string& name, const std::string& csv = "Артикул,Название\nA-1,Молоко\n")
    {
        const Tamsel::TableData table
            = Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
        return shell_->Data().Library().Put(table, files.Path(name + ".csv"), name)["id"].get<std::string>();
    }

    // A code file of `count` codes in the window's store; its id.
    std::string CodeFile(const std::string& name, int first, int count)
    {
        const Tamsel::HonestStoreCodeRules rules;
        const Tamsel::HonestCodeStore::Services codeServices {Tamsel::HonestCodeVault::Object(), rules, nullptr,
            [] { return std::string("PC-1"); }};
        // A second store object over the same file the window uses, so what is imported here is
        // what the dialog lists when it next reads the store.
        const Tamsel::HonestCodeStore store(shell_->ProfileFolder() + "/honest-codes.json", codeServices);
        std::vector<std::string> codes;
        for (int i = first; i < first + count; ++i) {
            // The two letters before the final "r" count through i: 0 gives "Aa", 27 gives "Bb"
            // (27 / 26 = 1, 27 % 26 = 1). Files made in one test need ranges of i that do not
            // overlap, or they would hold the same codes. The first letter stays a capital for i
            // below 676.
            const std::string serial = "5GjdOJ+X1a" + std::string(1, static_cast<char>('A' + i / 26)) + static_cast<char>('a' + i % 26) + "r";
            // Laid out as a GS1 string: 01 with the GTIN, 21 with the serial, the group separator,
            // then 93 with its value. The separator is a literal of its own because a hex escape
            // takes in all hex digits after it, and "93Ab1c" consists of nothing else.
            codes.push_back("01" + std::string(Gtin) + "21" + serial + "\x1d" + "93Ab1c");
        }
        Tamsel::HonestCodeStore::ImportOptions options;
        options.File = Tamsel::HonestFiles::Source(name, "", files.Path(name));
        EXPECT_EQ(store.Import(name, codes, options).AcceptedTotal(), count);
        // The id is found by the file's name, so names have to differ within a test. An empty id
        // comes back if the store does not list the file.
        for (const Tamsel::HonestFile& file : store.AllFiles()) {
            if (file.Name == name) {
                return file.Id;
            }
        }
        return {};
    }

    // Starts a round of choosing. The caller keeps the task while it clicks, then passes it to
    // FailureOf, where an empty text means that the round ended without an error.
    QCoro::Task<> Open() { return shell_->Data().Chooser().ChooseZiverSources(); }
    QWidget* Dialog() { return WaitForWindow(*shell_, "data-sources"); }
    // Does not wait: null means that the dialog is not visible or has no such row at this moment.
    // ClickRow and Mark poll it for rows that appear late.
    Tamsel::HoverRow* Row(const std::string& id)
    {
        QWidget* dialog = shell_->Context().VisibleWindow("data-sources");
        QWidget* row = dialog == nullptr ? nullptr : dialog->findChild<QWidget*>(QString::fromStdString("data-sources.opt." + id));
        return dynamic_cast<Tamsel::HoverRow*>(row);
    }
    // The row clicked as a person would, and the list's rebuild after the click let run.
    void ClickRow(const std::string& id)
    {
        SCOPED_TRACE(id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Row(id) != nullptr && Row(id)->isVisible(); }, 2000));
        Click(Row(id));
        Settle();
    }
    // Checked, unchecked, or none when the row shows no mark. The long lists make their rows once
    // laid out, so the row is waited for.
    std::optional<bool> Mark(const std::string& id)
    {
        // A row that does not appear gives the same empty result as a row without a mark.
        // Comparing with true or false fails in both cases, but a test that expects no mark has to
        // check first that the row exists.
        if (!QTest::qWaitFor([&] { return Row(id) != nullptr; }, 2000)) {
            return std::nullopt;
        }
        Tamsel::HoverRow* row = Row(id);
        // No meta-object of its own: findChild would take any widget for it.
        for (QWidget* child : row == nullptr ? QList<QWidget*>() : row->findChildren<QWidget*>()) {
            if (auto* mark = dynamic_cast<Tamsel::ChoiceMark*>(child)) {
                return mark->Checked();
            }
        }
        return std::nullopt;
    }
    // Null when the dialog or the button is absent, which the tests use to tell whether an action
    // is offered.
    Tamsel::UButton* Action(const std::string& key)
    {
        QWidget* dialog = shell_->Context().VisibleWindow("data-sources");
        return dialog == nullptr ? nullptr : DialogTestSupport::DialogFixture::Button(*dialog, "data-sources.act." + key);
    }
    // Clicks the dialog's button and waits until the window is gone. The dialog must be open, as
    // the result of Dialog() is dereferenced unchecked.
    void Finish(const std::string& button)
    {
        ClickAndWaitClosed(*shell_, *Dialog(), "data-sources." + button, "data-sources");
    }
    std::optional<Tamsel::ZiverChoice> Stored() { return shell_->Sources().ZiverSources(LabelId(*shell_)); }

    std::unique_ptr<TamselShell> shell_;
};

TEST_F(SourcesDialogTest, TickingTablesMovesTheMainToTheFirstTickedInLibraryOrderAndGoneTablesToTheEarlierPart)
{
    const std::string a = Table("Первая");
    const std::string b = Table("Вторая");
    const std::string c = Table("Третья");
    QCoro::Task<> choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->windowTitle(), QStringLiteral("Источники данных"));
    for (const std::string& id : {a, b, c}) {
        EXPECT_EQ(Mark(id), false);
        // The remove button shows which part a table is in: present in the earlier part, absent
        // once the table is chosen.
        EXPECT_NE(Action("remove." + id), nullptr) << "an earlier table can be removed";
    }
    // The third table is ticked first and so becomes the main one, although it comes last in the
    // library. The other two join as extras.
    ClickRow(c);
    ClickRow(a);
    ClickRow(b);
    for (const std::string& id : {a, b, c}) {
        EXPECT_EQ(Mark(id), true);
        EXPECT_TRUE(Row(id)->Selected()) << "a ticked row is highlighted";
        EXPECT_EQ(Action("remove." + id), nullptr) << "a chosen table is not offered for removal";
    }
    // The main, c, unticked: a is first in library order among those left.
    ClickRow(c);
    EXPECT_EQ(Mark(c), false);
    EXPECT_NE(Action("remove." + c), nullptr) << "back in the earlier part with its remove button";
    Finish("done");
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
    ASSERT_TRUE(Stored());
    // With the main gone from {a, b, c}, a takes its place and b remains the single extra.
    EXPECT_EQ(Stored()->Main, a);
    EXPECT_EQ(Stored()->Extra, std::vector<std::string> {b});

    // Unticking everything leaves no main; hiding the earlier part shows its count.
    choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    // A new round starts from the stored choice, so a and b are already ticked and a click on
    // either clears it.
    EXPECT_EQ(Mark(a), true);
    ClickRow(a);
    ClickRow(b);
    Click(Action("earlier"));
    Settle();
    // A hidden part has no row widgets at all, so the lookup gives null and not an invisible row.
    EXPECT_EQ(Row(a), nullptr);
    ASSERT_NE(Action("earlier"), nullptr);
    // The count is 3 because a and b were just unticked and c was unticked in the round before.
    EXPECT_EQ(Action("earlier")->Ziver(), QStringLiteral("Загруженные раньше (3)"));
    Finish("done");
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
    EXPECT_EQ(Stored()->Main, "");
    EXPECT_TRUE(Stored()->Extra.empty());
}

// Several rounds run over one label, and the stored choice is compared with the copy taken at the
// start until the last round is finished with "done".
TEST_F(SourcesDialogTest, ClosingOrSwitchingTabsStoresNothingAndANewTableComesBackTickedAsMain)
{
    const std::string old = Table("Старая");
    shell_->Sources().SetZiverSources(LabelId(*shell_), old, {}, {});
    const std::optional<Tamsel::ZiverChoice> before = Stored();

    QCoro::Task<> choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Mark(old), true);
    // Clears the main. If cancel kept the choice, the stored main would now be empty and the
    // comparison below would fail.
    ClickRow(old);
    Finish("cancel");
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
    EXPECT_EQ(Stored(), before);

    // Another tab made active meanwhile: "Готово" drops the choice.
    const std::string firstId = LabelId(*shell_);
    Json other = BoundLabel();
    other["id"] = "11111111-1111-4111-8111-111111111111";
    AddLabel(*shell_, other);
    // Adding the second label made its tab active, so the first has to be brought back before the
    // dialog opens for it.
    ASSERT_TRUE(QCoro::waitFor(shell_->Tabs().Switch(shell_->Tabs().All().front())));
    Settle();
    ASSERT_EQ(LabelId(*shell_), firstId);
    choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    ClickRow(old);
    // The tab changes while the dialog is open. The task is kept and waited for after the dialog
    // has closed.
    QCoro::Task<bool> switching = shell_->Tabs().Switch(shell_->Tabs().All().back());
    Settle();
    ASSERT_NE(LabelId(*shell_), firstId);
    ASSERT_NE(shell_->Context().VisibleWindow("data-sources"), nullptr) << "the dialog stays over the other tab";
    Finish("done");
    EXPECT_TRUE(QCoro::waitFor(std::move(switching)));
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
    // Stored() reads the active label, so the first tab must be active again before its choice can
    // be compared.
    ASSERT_TRUE(QCoro::waitFor(shell_->Tabs().Switch(shell_->Tabs().All().front())));
    Settle();
    EXPECT_EQ(Stored(), before);

    // "Выбрать файл" ends the round; the connected table returns ticked as the main one, and an
    // earlier round's untick is lost when a later round is closed.
    const std::string path = Csv("Новая.csv", "Артикул,Цена\nB-1,5\n");
    // Has to come before the click on "table", so that the file picker it opens is one the test
    // can type a path into.
    UseTypeablePickers();
    choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    Click(Action("table"));
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);
    TypeIntoPicker(*picker, path);
    ASSERT_NE(WaitForWindow(*shell_, "data-connect"), nullptr) << shell_->ErrorText().toStdString();
    ClickAndWaitClosed(*shell_, *shell_->Context().VisibleWindow("data-connect"), "data-connect.ok", "data-connect");
    // Connecting the table closes the connect window, after which the sources dialog comes up
    // again by itself within the same round of choosing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell_->Context().VisibleWindow("data-sources") != nullptr; }, 3000));
    std::string added;
    // The test did not create this table itself, so it finds the id by the name, which is the
    // file's name without its extension.
    for (const Json& item : shell_->Data().Tables().Library()) {
        if (item["name"] == "Новая") {
            added = item["id"].get<std::string>();
        }
    }
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(Mark(added), true);
    EXPECT_EQ(Mark(old), true);
    EXPECT_EQ(Stored(), before) << "connecting stores only the table";
    Finish("done");
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
    // The new table takes the main place, and the old main stays chosen as an extra.
    EXPECT_EQ(Stored()->Main, added);
    EXPECT_EQ(Stored()->Extra, std::vector<std::string> {old});
}

TEST_F(SourcesDialogTest, OneCodeFileAtATimeAndTheCodesWindowTicksWhatItLoaded)
{
    const std::string first = CodeFile("первые.txt", 0, 3);
    QCoro::Task<> choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    // Code file rows carry "file." before the id, while table rows use the bare id.
    ClickRow("file." + first);
    EXPECT_EQ(Mark("file." + first), true);
    ClickRow("file." + first);
    EXPECT_EQ(Mark("file." + first), false) << "a second click clears it";

    // Two files loaded in the codes window are both ticked when the dialog comes back.
    Click(Action("codes"));
    ASSERT_NE(WaitForWindow(*shell_, "honest-codes"), nullptr);
    // The files go straight into the store while the codes window is open. When that window
    // closes, the dialog ticks what was added in the meantime; the ranges 10 to 11 and 20 keep the
    // codes distinct from the first file's 0 to 2.
    const std::string second = CodeFile("вторые.txt", 10, 2);
    const std::string third = CodeFile("третьи.txt", 20, 1);
    shell_->Context().VisibleWindow("honest-codes")->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shell_->Context().VisibleWindow("data-sources") != nullptr; }, 3000));
    Settle();
    // The first file was cleared before the codes window opened and was not loaded during it, so
    // it comes back unticked.
    EXPECT_EQ(Mark("file." + first), false);
    EXPECT_EQ(Mark("file." + second), true);
    EXPECT_EQ(Mark("file." + third), true);
    // The next click leaves one.
    ClickRow("file." + first);
    // A click on an unticked file ticks it and clears the others, even when two were ticked. That
    // leaves one id to store.
    for (const auto& [id, checked] : {std::pair {first, true}, {second, false}, {third, false}}) {
        EXPECT_EQ(Mark("file." + id), checked) << id;
    }
    Finish("done");
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
    EXPECT_EQ(Stored()->Files, std::vector<std::string> {first});
}

TEST_F(SourcesDialogTest, AMarkingSystemRowShowsNoMarkAndIgnoresClicks)
{
    Tamsel::IntegrationStatus status;
    status.Shop = "  ООО Ромашка ";
    status.Test = true;
    // Written before the dialog opens, so that the row is there when the list is built. The spaces
    // around the shop's name must be gone from the row's accessible name below.
    Tamsel::IntegrationStatusStore(Tamsel::Paths::At(Tamsel::IntegrationStatusStore::MainFile)).Write("honest-sign", status);
    QCoro::Task<> choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    Tamsel::HoverRow* row = Row("honest.honest-sign");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Честный знак · ООО Ромашка"));
    // The row was found above, so an empty result here does mean that it has no mark.
    EXPECT_EQ(Mark("honest.honest-sign"), std::nullopt);
    ClickRow("honest.honest-sign");
    EXPECT_NE(shell_->Context().VisibleWindow("data-sources"), nullptr) << "the click ends nothing";
    EXPECT_FALSE(Row("honest.honest-sign")->Selected());
    ASSERT_NE(Action("honest.honest-sign"), nullptr);
    EXPECT_FALSE(Action("honest.honest-sign")->isEnabled()) << "until the integrations window exists";
    Finish("cancel");
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
}

TEST_F(SourcesDialogTest, AnUnreadableOrOddlyNamedTableIsStillOfferedAndARemovedOneLeavesTheProgram)
{
    // Ten thousand letters, then a right-to-left override and a control character, then ordinary
    // text: a name that tests both the row's width and characters that cannot be shown as they
    // are.
    const std::string odd = Table(std::string(10'000, 'x') + "\u202e\x01" + "Таблица");
    const std::string broken = Table("Сломанная");
    // The library item names the file that holds the table's data, which is cut to 3 bytes below.
    // The library entry itself is left intact, so the table is still listed.
    const std::optional<Json> item = shell_->Sources().LibraryItem(broken);
    ASSERT_TRUE(item);
    // Its stored data set damaged on disk.
    std::filesystem::resize_file(profile.Path("data/" + (*item)["file"].get<std::string>()), 3);
    QCoro::Task<> choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    ClickRow(broken);
    EXPECT_EQ(Mark(broken), true) << "an unreadable table can still be chosen";
    ClickRow(odd);
    EXPECT_EQ(Mark(odd), true);
    EXPECT_LE(Dialog()->width(), 1000) << "a long name is cut, never widens the window";

    // Unticked first, because a chosen table has no remove button.
    ClickRow(odd);
    Click(Action("remove." + odd));
    ASSERT_NE(WaitForWindow(*shell_, "data-remove-source"), nullptr);
    Answer(*shell_, "data-remove-source", "yes");
    // The row goes some time after the answer, so its absence is polled for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(odd) == nullptr; }, 2000));
    EXPECT_FALSE(shell_->Sources().LibraryItem(odd));
    Finish("done");
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
    // The broken table was ticked before the odd one and stays the main after the removal, though
    // its data cannot be read.
    EXPECT_EQ(Stored()->Main, broken);
}


TEST_F(SourcesDialogTest, TheWindowOpensWhileTheStoreIsBusyKeepsTheLabelsFilesAndADamagedStoreEndsTheRound)
{
    // The first round stores this file as the label's choice, which the busy store and the damaged
    // store must then leave unchanged.
    const std::string file = CodeFile("первые.txt", 0, 3);
    QCoro::Task<> choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    ClickRow("file." + file);
    Finish("done");
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
    ASSERT_EQ(Stored()->Files, std::vector<std::string> {file});

    // A new load makes the next opening read the store again.
    const std::string other = CodeFile("вторые.txt", 10, 2);
    // Every store operation waits for the store's monitor: held here, a read of the store on the UI
    // thread would keep the window from opening until the holder lets go.
    std::promise<void> held;
    std::promise<void> release;
    // Holds the store's monitor from another thread until released. The wait ends by itself after
    // 5 seconds, so a window that did block on the store would make the test fail on time and not
    // hang.
    std::thread holder([&held, released = release.get_future()] {
        const std::lock_guard monitor(Tamsel::HonestCodeStore::Monitor());
        held.set_value();
        released.wait_for(std::chrono::seconds(5));
    });
    // The dialog must not open before the monitor is really held, or it could read the store at
    // once and the test would prove nothing.
    held.get_future().wait();
    const auto start = std::chrono::steady_clock::now();
    choosing = Open();
    ASSERT_NE(Dialog(), nullptr);
    // The limit is below the holder's 5 seconds, so a dialog that waited for the monitor could not
    // pass it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "the window waited for the store";
    EXPECT_EQ(Row("file." + other), nullptr) << "no code file before the store answers";
    // "Готово" before the answer waits for it: the label's files are known only then.
    Click(DialogTestSupport::DialogFixture::Button(*Dialog(), "data-sources.done"));
    Settle();
    // The click on "done" was taken but the window stays, as the round cannot end while the store
    // is held.
    EXPECT_NE(shell_->Context().VisibleWindow("data-sources"), nullptr);
    release.set_value();
    holder.join();
    // No second click is made: once the monitor is free, the earlier "done" completes the round.
    EXPECT_EQ(FailureOf(std::move(choosing)), "");
    EXPECT_EQ(Stored()->Files, std::vector<std::string> {file}) << "the label keeps its code file";

    // The JSON breaks off inside an open array, so the store cannot be parsed and the next round
    // has to end with an error.
    std::ofstream(shell_->ProfileFolder() + "/honest-codes.json", std::ios::binary | std::ios::trunc) << "{\"version\": 2, \"products\": [";
    choosing = Open();
    EXPECT_NE(FailureOf(std::move(choosing)), "") << "a store that cannot list its files ends the round";
    EXPECT_EQ(shell_->Context().VisibleWindow("data-sources"), nullptr);
    // The failed round stores nothing, so the label still has the file chosen at the start.
    EXPECT_EQ(Stored()->Files, std::vector<std::string> {file});
}

}
