// Connecting a table from the main window with real files: the dialog's sheet row, column heads,
// banners and footer driven by clicks, what is stored on "Подключить" (the whole table, the hidden
// columns, the live record, the label's main source) and nothing before it.
#include "DataPanelFixture.h"

#include "appcore/sources/LiveTablesFile.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/ButtonCaption.h"
#include "toolkit/kit/DesignKit.h"

#include <QMenu>

namespace {

// Runs the connect dialog from its opening to the stored table. A test starts the command as a
// coroutine task, waits for the "data-connect" window, works its controls by id and then confirms
// or cancels. The task is awaited only after the dialog has been answered, because awaiting it
// sooner would wait for a click the test has yet to make. StartConnect's task ends with the new
// table's id, or with nothing after a cancel, and the stored entries are then read back and
// compared.
class ConnectTableTest : public DataPanelFixture {
protected:
    // An empty string stands for an absent banner, a widget of another type and a hidden banner
    // alike, so callers can poll it until a text appears or check that none is shown.
    static QString BannerText(TamselShell& shell, const std::string& id)
    {
        auto* banner = dynamic_cast<Tamsel::DesignKit::Banner*>(DialogElement(shell, id));
        if (banner == nullptr || !banner->isVisible()) {
            return QString();
        }
        // Shown means on screen: not cut off by the part below the table that holds it.
        QCoreApplication::processEvents();
        // isVisible() stays true for a widget that its parent clips, so the size of the region
        // really on screen is compared with the whole banner. The check doesn't end the helper:
        // the text is still returned.
        EXPECT_EQ(banner->visibleRegion().boundingRect().size(), banner->size()) << id;
        return banner->TextPart().Text();
    }
    // ASSERT_NE needs a function that returns void; when it fails it leaves this helper, not the
    // test that called it.
    static void WaitForDialog(TamselShell& shell) { ASSERT_NE(WaitForWindow(shell, "data-connect"), nullptr); }
    // The open window is dereferenced without a check, so WaitForDialog has to come first. Returns
    // once the window has closed; the command's task is awaited separately by the test.
    static void Confirm(TamselShell& shell)
    {
        ClickAndWaitClosed(shell, *shell.Context().VisibleWindow("data-connect"), "data-connect.ok", "data-connect");
    }
};

TEST_F(ConnectTableTest, ACsvFileIsStoredWholeUnderItsNameAndBecomesTheLabelsMainTable)
{
    auto shell = Shell();
    AddLabel(*shell, BoundLabel());
    const std::string path = Csv("Товары.csv", "Артикул;Название;Штрихкод\nA-1;Молоко;4600000000001\nA-2;Кефир;4600000000002\n");
    // Comes before the command that opens the picker, since the test has to find it as a
    // QFileDialog and select the file in it.
    UseTypeablePickers();
    // As "Импорт таблицы" of the File menu runs it.
    QCoro::Task<> connecting = StartCommand(*shell, "data");
    QFileDialog* picker = DialogTestSupport::OpenFileDialog();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Подключить таблицу: CSV или XLSX"));
    picker->selectFile(QString::fromStdString(path));
    Accept(*picker);
    WaitForDialog(*shell);
    EXPECT_EQ(DialogText(*shell, "data-connect.file.ziver"), QStringLiteral("Файл"));
    EXPECT_EQ(DialogButton(*shell, "data-connect.sheet"), nullptr) << "a CSV file has no sheets";
    EXPECT_NE(DialogButton(*shell, "data-connect.watch"), nullptr);
    // The heading line isn't counted: three lines of text make 2 rows, and all 3 columns start out
    // connected.
    EXPECT_EQ(DialogText(*shell, "data-connect.counts"), QStringLiteral("Строк: 2 · подключено столбцов: 3 из 3"));
    EXPECT_TRUE(StoredEntries().empty()) << "nothing is stored before «Подключить»";
    Confirm(*shell);
    // Awaited after the dialog has closed. An empty string means that the command ended without an
    // error.
    EXPECT_EQ(FailureOf(std::move(connecting)), "");
    const std::vector<Json> entries = StoredEntries();
    ASSERT_EQ(entries.size(), 1u);
    // The menu command's task carries no id, unlike that of StartConnect, so the id is taken from
    // the stored entry.
    const std::optional<std::string> id = entries[0]["id"].get<std::string>();
    // The name is the file's name without its extension.
    EXPECT_EQ(entries[0]["name"], "Товары");
    EXPECT_EQ(entries[0]["sourcePath"], path);
    EXPECT_EQ(shell->Sources().ZiverSources(LabelId(*shell))->Main, *id);
    EXPECT_TRUE(shell->Sources().Watched(*id));
    EXPECT_EQ(shell->Data().Status().Message(), QStringLiteral("Таблица «Товары» подключена"));
    EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*shell, "editor.status.data.position"), QStringLiteral("Строка 1 из 2"));
}

TEST_F(ConnectTableTest, AWorkbookOfOneSheetHasNoSheetRowAndThreeSheetsNameTheShownSheet)
{
    auto shell = Shell();
    const std::string single = Workbook("Одна.xlsx", {Goods(2)});
    QCoro::Task<std::optional<std::string>> first = StartConnect(*shell, single);
    WaitForDialog(*shell);
    EXPECT_EQ(DialogButton(*shell, "data-connect.sheet"), nullptr);
    Confirm(*shell);
    // An id in the result means the table was connected; a cancelled dialog would give an empty
    // optional.
    ASSERT_TRUE(QCoro::waitFor(std::move(first)));

    // The sheets differ in row count and in the prefix of their first column, so both the counts
    // and the first cell tell which one is shown: "Лист2" has 2 rows and starts with B-1.
    const std::string three = Workbook("Товары.xlsx", {Goods(3), Goods(2, "B-"), Goods(1, "C-")});
    QCoro::Task<std::optional<std::string>> second = StartConnect(*shell, three);
    WaitForDialog(*shell);
    ASSERT_NE(DialogButton(*shell, "data-connect.sheet"), nullptr);
    EXPECT_EQ(DialogButton(*shell, "data-connect.sheet")->Text().Text(), QStringLiteral("Лист1"));
    PickSheet(*shell, "Лист2");
    // The rows in view are filled again a turn after the counts.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The space after the number matters: without it "Строк: 2" would also match 20 or 25
        // rows.
        return DialogText(*shell, "data-connect.counts").startsWith("Строк: 2 ")
            && DialogText(*shell, "data-connect.rows.r0.c0") == QStringLiteral("B-1");
    }, 3000)) << DialogText(*shell, "data-connect.rows.r0.c0").toStdString();
    Confirm(*shell);
    ASSERT_TRUE(QCoro::waitFor(std::move(second)));
    const std::vector<Json> entries = StoredEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["name"], "Одна");
    // The sheet's name is added for the workbook of three sheets, while the single sheet above
    // leaves the plain file name "Одна".
    EXPECT_EQ(entries[1]["name"], "Товары — Лист2");
}

TEST_F(ConnectTableTest, UncheckingEveryColumnBlocksConnectingAndTwoOfFiveHideTheOtherThreeInOrder)
{
    auto shell = Shell();
    const std::string path = Csv("Пять.csv", "a,b,c,d,e\n1,2,3,4,5\n");
    QCoro::Task<std::optional<std::string>> connecting = StartConnect(*shell, path);
    WaitForDialog(*shell);
    // A click on a head flips its column. All five start connected, so one click each leaves none.
    for (int column = 0; column < 5; ++column) {
        Click(DialogButton(*shell, "data-connect.head.c" + std::to_string(column)));
    }
    EXPECT_EQ(BannerText(*shell, "data-connect.none"), QStringLiteral("Выберите хотя бы один столбец."));
    EXPECT_FALSE(DialogButton(*shell, "data-connect.ok")->isEnabled());
    // Clicking again connects the column again: c1 and then c3 bring back "b" and "d", which
    // leaves "a", "c" and "e" hidden.
    Click(DialogButton(*shell, "data-connect.head.c1"));
    EXPECT_TRUE(BannerText(*shell, "data-connect.none").isEmpty());
    EXPECT_TRUE(DialogButton(*shell, "data-connect.ok")->isEnabled());
    Click(DialogButton(*shell, "data-connect.head.c3"));
    EXPECT_EQ(DialogText(*shell, "data-connect.counts"), QStringLiteral("Строк: 1 · подключено столбцов: 2 из 5"));
    Confirm(*shell);
    const std::optional<std::string> id = QCoro::waitFor(std::move(connecting));
    ASSERT_TRUE(id);
    // Hiding a column doesn't take it out of the table: all five are stored in the file's order,
    // and the hidden ones are kept as a separate list.
    EXPECT_EQ(StoredColumns(StoredEntries().at(0)), (std::vector<std::string> {"a", "b", "c", "d", "e"}));
    EXPECT_EQ(shell->Sources().HiddenColumns(*id), (std::vector<std::string> {"a", "c", "e"}));
}

TEST_F(ConnectTableTest, AGivenFileShowsItsSourceHasNoWatchBoxAndIsStoredWithItsLinkUnwatched)
{
    auto shell = Shell();
    const std::string path = Csv("download.csv", "Артикул\nA-1\n");
    const std::string link = "https://docs.google.com/spreadsheets/d/abc/edit";
    // The link and the name given here take the place of the local path and of the file name
    // "download" in what is stored.
    QCoro::Task<std::optional<std::string>> connecting = StartConnect(*shell, path, link, "Google: Остатки");
    WaitForDialog(*shell);
    EXPECT_EQ(DialogButton(*shell, "data-connect.watch"), nullptr);
    EXPECT_EQ(DialogText(*shell, "data-connect.file.ziver"), QStringLiteral("Источник"));
    Confirm(*shell);
    const std::optional<std::string> id = QCoro::waitFor(std::move(connecting));
    ASSERT_TRUE(id);
    EXPECT_EQ(StoredEntries().at(0)["sourcePath"], link);
    EXPECT_EQ(StoredEntries().at(0)["name"], "Google: Остатки");
    // With no watch box there is nothing to switch on, and the table is stored unwatched, whereas
    // the file picked in the first test is watched.
    EXPECT_FALSE(Tamsel::LiveTablesFile::Watch(shell->Sources().Live(*id)));
}

TEST_F(ConnectTableTest, AFailingSheetShowsItsErrorAndKeepsTheRowsAndTheLaterOfTwoQuickChangesWins)
{
    auto shell = Shell();
    // The nullopt makes the second sheet one that can't be read, between two good ones of 3 rows
    // and 1 row.
    const std::string path = Workbook("Книга.xlsx", {Goods(3), std::nullopt, Goods(1, "C-")});
    QCoro::Task<std::optional<std::string>> connecting = StartConnect(*shell, path);
    WaitForDialog(*shell);
    PickSheet(*shell, "Лист2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !BannerText(*shell, "data-connect.error").isEmpty(); }, 3000));
    EXPECT_EQ(DialogText(*shell, "data-connect.rows.r0.c0"), QStringLiteral("A-1")) << "the first sheet's rows stay";
    // The rows still shown belong to the first sheet, not to the one chosen, so connecting is
    // blocked until a sheet can be read again.
    EXPECT_FALSE(DialogButton(*shell, "data-connect.ok")->isEnabled());

    PickSheet(*shell, "Лист1");
    // Picked without waiting for "Лист1", so two changes are under way at once. Only the later one
    // may decide what is shown.
    PickSheet(*shell, "Лист3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return DialogText(*shell, "data-connect.counts").startsWith("Строк: 1 "); }, 3000));
    // Gives a late result of "Лист1" time to arrive. If it were applied, the first cell would go
    // back to A-1 and the check below would fail.
    for (int i = 0; i < 20; ++i) {
        Settle();
    }
    EXPECT_EQ(DialogText(*shell, "data-connect.rows.r0.c0"), QStringLiteral("C-1"));
    EXPECT_TRUE(BannerText(*shell, "data-connect.error").isEmpty());
    EXPECT_TRUE(DialogButton(*shell, "data-connect.ok")->isEnabled());
    ClickAndWaitClosed(*shell, *shell->Context().VisibleWindow("data-connect"), "data-connect.cancel", "data-connect");
    EXPECT_FALSE(QCoro::waitFor(std::move(connecting)));
    EXPECT_TRUE(StoredEntries().empty()) << "cancelling stores nothing";
}

TEST_F(ConnectTableTest, FormulaCellsWithoutValuesShowTheNoteAndAnOldFormatGetsItsMessage)
{
    auto shell = Shell();
    // The formula cell is written without a computed value, and this one cell is the 1 in the
    // banner.
    const std::string path = Workbook("Формулы.xlsx", {Rows {{"Артикул", "Цена"}, {"A-1", "=B1*2"}}});
    QCoro::Task<std::optional<std::string>> connecting = StartConnect(*shell, path);
    WaitForDialog(*shell);
    EXPECT_EQ(BannerText(*shell, "data-connect.formulas"),
        QStringLiteral("Формулы без значений: 1, ячейки пусты. Откройте книгу в Excel и сохраните её."));
    ClickAndWaitClosed(*shell, *shell->Context().VisibleWindow("data-connect"), "data-connect.cancel", "data-connect");
    EXPECT_FALSE(QCoro::waitFor(std::move(connecting)));

    // The extension is in capitals and the content is a mere "x", so the format is told from the
    // name, whatever its case.
    QCoro::Task<std::optional<std::string>> old = StartConnect(*shell, Csv("Старая.XLS", "x"));
    QWidget* message = WaitForWindow(*shell, "message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(DialogTestSupport::DialogFixture::Text(*message, "message.text"),
        QStringLiteral("Формат .xls и .ods не поддерживается. Сохраните файл как .xlsx"));
    ClickAndWaitClosed(*shell, *message, "message.close", "message");
    // An unsupported format ends as a cancel does, with an empty result once its message is
    // closed, not as an error of the task.
    EXPECT_FALSE(QCoro::waitFor(std::move(old)));
}

TEST_F(ConnectTableTest, AFileThatCannotBeReadFailsBeforeTheDialogOpens)
{
    auto shell = Shell();
    const std::string missing = files.Path("нет.csv");
    // A missing file, by contrast, comes out as the task's own error, so FailureOf returns a text.
    EXPECT_FALSE(FailureOf(StartConnect(*shell, missing)).empty());
    EXPECT_EQ(shell->Context().VisibleWindow("data-connect"), nullptr);
}

}
