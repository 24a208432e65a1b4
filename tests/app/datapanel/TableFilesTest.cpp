// Connected tables' files in the main window: which have a file, a table read again from its
// workbook sheet, a refusal kept as the table's problem with the stored table unchanged, a deleted
// file and a removed set; the damaged list of tables, its row, its repair and the start-up offer
// asked on an injected clock.
#include "DataPanelFixture.h"

#include "../ManualUiClock.h"
#include "data/TableReader.h"
#include "datapanel/TableFiles.h"
#include "sources/LabelSources.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/kit/DesignKit.h"

#include <chrono>
#include <filesystem>
#include <span>

namespace {

using namespace std::chrono_literals;

// Tests put a table into the library with a source path, refresh it, and tell by its first cell
// whether the stored data was replaced. The damaged library has to be written before the window is
// made, since the window loads the list.
class TableFilesTest : public DataPanelFixture {
protected:
    static Tamsel::TableData CsvTable(const std::string& text)
    {
        return Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
    }
    // Records the path without needing a file there. The default table starts with the cell
    // "старый", so a refresh that changed nothing can be told from one that read the file.
    static std::string Store(TamselShell& shell, const std::string& sourcePath, const std::string& name,
        const std::string& csv = "Артикул,Название\nстарый,прежний\n")
    {
        return shell.Data().Library().Put(CsvTable(csv), sourcePath, name)["id"].get<std::string>();
    }
    static void Refresh(TamselShell& shell, const std::string& id)
    {
        // Runs the event loop until the task is done, so the worker's result is stored before the
        // test goes on.
        QCoro::waitFor(shell.Data().Files().RefreshTableFile(id, false));
        Settle();
    }
    static std::vector<std::string> Columns(TamselShell& shell, const std::string& id)
    {
        const std::optional<Json> entry = shell.Sources().LibraryItem(id);
        return entry ? shell.Data().Library().Read(*entry).Columns() : std::vector<std::string>();
    }
    static std::string FirstCell(TamselShell& shell, const std::string& id)
    {
        // Needs an id that exists and a table with at least one row: the optional is used
        // unchecked, and at() throws on an empty table. The header is not among the rows.
        return shell.Data().Library().Read(*shell.Sources().LibraryItem(id)).Rows().at(0).at(0);
    }
    // Two generations of the index, then the current one spoilt.
    void DamagedLibrary(bool withPrevious) const
    {
        {
            // The inner block ends the library before the index is spoilt, so the object cannot
            // write over the damaged text afterwards.
            Tamsel::DataLibrary library(profile.Path());
            library.Put(CsvTable("a\n1\n"), "/x/a.csv", "Первая");
            if (withPrevious) {
                // The second Put leaves the index of the first as the backup, which therefore
                // holds one table. With a single Put there is no earlier index to go back to.
                library.Put(CsvTable("b\n2\n"), "/x/b.csv", "Вторая");
            }
        }
        profile.Write("data/index.json", "{ damaged");
    }
    static QString DamagedRowText(QWidget* row)
    {
        auto* text = row == nullptr ? nullptr : row->findChild<Tamsel::TruncatingText*>();
        return text == nullptr ? QString() : text->Text();
    }
};

TEST_F(TableFilesTest, OnlyAnAbsoluteLocalPathIsATableFile)
{
    auto shell = Shell();
    Tamsel::TableFiles& tableFiles = shell->Data().Files();
    // The path is never written to, so this one table serves two checks: it counts as having a
    // file, and that file is reported missing.
    const std::string local = Store(*shell, files.Path("a.csv"), "Локальная");
    EXPECT_EQ(tableFiles.TableFilePath(local), files.Path("a.csv"));
    // A relative path, a plain word, an empty text and a web address: each is stored as a source,
    // but none is an absolute path on this computer.
    for (const std::string source : {"folder/a.csv", "integrations", "", "https://docs.google.com/spreadsheets/d/abc/edit"}) {
        EXPECT_FALSE(tableFiles.TableFilePath(Store(*shell, source, "Таблица " + source))) << source;
    }
    EXPECT_EQ(tableFiles.TableFileMissing(local), "Файл не найден: a.csv");
    EXPECT_FALSE(tableFiles.TableFilePath("нет такой"));
}

TEST_F(TableFilesTest, AWorkbookTableIsReadAgainFromTheSheetItsNameEndsWithAndTwoSheetsWithoutOneRefuse)
{
    auto shell = Shell();
    // The second sheet's articles start with "B-", so the first cell shows which sheet was read.
    const std::string path = Workbook("Книга.xlsx", {Goods(1), Goods(2, "B-")});
    const std::string named = Store(*shell, path, "Книга — Лист2");
    Refresh(*shell, named);
    EXPECT_FALSE(shell->Data().Files().TableFileProblem(named));
    EXPECT_EQ(FirstCell(*shell, named), "B-1");

    // The same workbook, but the name ends with no sheet. Taking the first sheet silently could
    // replace the data with the wrong goods, so a refusal is expected.
    const std::string unnamed = Store(*shell, path, "Книга");
    Refresh(*shell, unnamed);
    EXPECT_EQ(shell->Data().Files().TableFileProblem(unnamed),
        "Не удалось прочитать «Книга.xlsx»: В файле несколько листов. Свяжите таблицу с файлом заново и выберите лист. "
        "Таблица осталась прежней.");
    EXPECT_EQ(FirstCell(*shell, unnamed), "старый") << "the stored table stays";
}

TEST_F(TableFilesTest, ADeletedFileIsMissingNotUnreadableAndARemovedSetStoresNothing)
{
    auto shell = Shell();
    const std::string path = Csv("Остатки.csv", "Артикул,Название\nA-1,Молоко\n");
    const std::string id = Store(*shell, path, "Остатки");
    Refresh(*shell, id);
    EXPECT_EQ(FirstCell(*shell, id), "A-1");
    std::filesystem::remove(path);
    Refresh(*shell, id);
    EXPECT_EQ(shell->Data().Files().TableFileProblem(id), "Файл не найден: Остатки.csv");
    // A missing file is reported by TableFileProblem() but not recorded among the stored problems,
    // which are for files that were there and could not be taken.
    EXPECT_FALSE(shell->Sources().TableProblems().contains(id));

    Csv("Остатки.csv", "Артикул\nA-2\n");
    // Removed while the worker reads the file: a worker done before the task first waits has read
    // it whole already, so the refresh is started again until the removal comes first.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // The task is kept instead of awaited, so that the table can be removed between the start
        // of the reading and the storing of its result.
        QCoro::Task<> refreshing = shell->Data().Files().RefreshTableFile(id, false);
        // Already finished means the new data was stored before the removal could come in between.
        // The table still exists then, and another attempt can start from it.
        if (refreshing.isReady()) {
            continue;
        }
        shell->Data().Library().RemoveMany({id});
        QCoro::waitFor(std::move(refreshing));
        break;
    }
    // Also fails when none of the 50 attempts caught the task unfinished, so the test cannot pass
    // without having met the case.
    ASSERT_TRUE(shell->Sources().TableProblems().contains(id));
    EXPECT_NE(shell->Sources().TableProblems().at(id).find("Таблицы уже нет в программе"), std::string::npos);
    EXPECT_TRUE(StoredEntries().empty());
}

TEST_F(TableFilesTest, ADamagedListWithoutABackupTellsToAskSupportAndNoQuestionIsAsked)
{
    DamagedLibrary(false);
    auto shell = Shell();
    Tamsel::TableFiles& tableFiles = shell->Data().Files();
    EXPECT_FALSE(tableFiles.LibraryCanRecover());
    // The row is handed over without a parent, so the test has to own and delete it.
    std::unique_ptr<QWidget> row(tableFiles.LibraryDamagedRow());
    EXPECT_EQ(DamagedRowText(row.get()),
        QStringLiteral("Список таблиц повреждён. Резервной копии нет. Для восстановления обратитесь в поддержку."));
    EXPECT_EQ(DialogTestSupport::DialogFixture::Button(*row, "editor.left.data.source.library-recover"), nullptr);

    auto clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher(clock);
    tableFiles.AskLibraryRecovery(dispatcher);
    Settle();
    // Longer than the one second after which the question comes when there is a backup, so its
    // absence is no matter of timing.
    clock->Pass(3s);
    Settle();
    EXPECT_EQ(shell->Context().VisibleWindow("data-recover"), nullptr);
}

TEST_F(TableFilesTest, TheStartUpOfferAsksAgainUntilSeenAndRecoveringRestoresTheBackup)
{
    DamagedLibrary(true);
    auto shell = Shell();
    Tamsel::TableFiles& tableFiles = shell->Data().Files();
    ASSERT_TRUE(tableFiles.LibraryCanRecover());
    std::unique_ptr<QWidget> row(tableFiles.LibraryDamagedRow());
    EXPECT_EQ(DamagedRowText(row.get()),
        QStringLiteral("Список таблиц повреждён. Нажмите «Восстановить», чтобы открыть резервную копию."));
    EXPECT_NE(DialogTestSupport::DialogFixture::Button(*row, "editor.left.data.source.library-recover"), nullptr);

    // Time on this clock moves only through Pass(), so the delays below are exact and cost no real
    // waiting.
    auto clock = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher(clock);
    tableFiles.AskLibraryRecovery(dispatcher);
    Settle();
    EXPECT_EQ(shell->Context().VisibleWindow("data-recover"), nullptr) << "a second passes first";
    clock->Pass(1s);
    // Closed at once: it could not have been seen, so the next round asks again.
    Answer(*shell, "data-recover", "cancel");
    // No time passed between the first window and its answer, so that answer does not count as a
    // refusal and a second round follows.
    clock->Pass(1s);
    ASSERT_NE(WaitForWindow(*shell, "data-recover"), nullptr);
    // Keeps the window open for 700 ms before the answer. This time it counts as seen, and the
    // same "cancel" now ends the asking.
    clock->Pass(700ms);
    Answer(*shell, "data-recover", "cancel");
    clock->Pass(5s);
    Settle();
    EXPECT_EQ(shell->Context().VisibleWindow("data-recover"), nullptr) << "seen and declined: asked no more";
    EXPECT_TRUE(tableFiles.LibraryCanRecover()) << "the row keeps offering it";

    // Asked for by hand, the recovery opens the same question even after the offer was declined.
    // The task is started first because it waits for the answer given below.
    QCoro::Task<bool> recovering = tableFiles.RecoverLibrary(shell.get());
    Answer(*shell, "data-recover", "yes");
    EXPECT_TRUE(QCoro::waitFor(std::move(recovering)));
    EXPECT_FALSE(shell->Data().Library().Store().LoadError());
    EXPECT_EQ(shell->Data().Status().Message(), QStringLiteral("Список таблиц восстановлен"));
    // The backup dates from before the second table was added, so the restored list has the first
    // table alone.
    ASSERT_EQ(shell->Data().Tables().Library().size(), 1u);
    EXPECT_EQ(shell->Data().Tables().Library()[0]["name"], "Первая");
}

}
