// The watcher of table files over real files changed by other processes, its passes on a stepped
// UI clock: every watched file read once at start, a file written over several passes read two
// passes after its last change, a failed read kept as the panel words it and tried again 10 s
// later, and the problems of folders, deleted files, links, pipes and files over 64 MiB.
#include "../datapanel/DataPanelFixture.h"

#include "../ManualUiClock.h"
#include "appcore/sources/FileLook.h"
#include "data/TableReader.h"
#include "datapanel/TableFiles.h"
#include "sources/LabelSources.h"
#include "sources/ShellWatcher.h"
#include "support/ChildProcess.h"
#include "toolkit/context/UiDispatcher.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <span>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Connects a real watcher to the shell's sources and data panel, while the test decides when time
// moves. The callbacks count reads and rebuilds, so tests can check that something was not done as
// well as that it was.
class ShellWatcherTest : public DataPanelFixture {
protected:
    void SetUp() override
    {
        DataPanelFixture::SetUp();
        shell_ = Shell();
    }
    void TearDown() override
    {
        // The watcher was built on the shell's sources and context and calls the panel back
        // through shell_, so it has to go before the shell does.
        watcher_.reset();
        shell_.reset();
        DataPanelFixture::TearDown();
    }

    // A table stored from the file, watched; with `stamped` it has an update time.
    std::string Watch(const std::string& path, bool stamped = false)
    {
        // The stored table deliberately differs from the file: FirstCell gives "прежний" until the
        // watcher has actually read the file. The file is not opened here, so any path can be
        // watched, even a pipe or a folder.
        const std::string csv = "Артикул\nпрежний\n";
        const Tamsel::TableData table
            = Tamsel::TableReader::CSV(std::span(reinterpret_cast<const unsigned char*>(csv.data()), csv.size()));
        // The counter makes the names distinct: "Таблица 1", "Таблица 2" and so on.
        const std::string id = shell_->Data().Library().Put(table, path, "Таблица " + std::to_string(++stored_))["id"].get<std::string>();
        shell_->Sources().SetLive(id, true, stamped);
        return id;
    }
    Tamsel::ShellWatcher& Watcher()
    {
        // Built on first use and kept, so later passes continue with what the watcher remembers
        // about the files.
        if (!watcher_) {
            watcher_ = std::make_unique<Tamsel::ShellWatcher>(shell_->Sources(), shell_->Context(), dispatcher_,
                Tamsel::ShellWatcher::Panel {.Refresh =
                                                 [this](std::string id) {
                                                     // Counted before the refresh starts, so reads_ holds
                                                     // attempts, including those that fail.
                                                     ++reads_[id];
                                                     return shell_->Data().Files().RefreshTableFile(std::move(id), false);
                                                 },
                    .Missing = [this](const std::string& id) { return shell_->Data().Files().TableFileMissing(id); },
                    .Changed = [this] { ++rebuilds_; }});
        }
        return *watcher_;
    }
    // Moves the clock by one interval and then runs the pass directly, so no timer is needed.
    // Waiting for the pass and settling the UI means problems and counts are final on return.
    void Pass()
    {
        clock_->Pass(Tamsel::ShellWatcher::Interval);
        QCoro::waitFor(Watcher().PollWatched());
        Settle();
    }
    // A table without an entry has no problem and reads as an empty string.
    std::string Problem(const std::string& id) const
    {
        const auto& problems = shell_->Sources().TableProblems();
        const auto found = problems.find(id);
        return found == problems.end() ? std::string() : found->second;
    }
    std::string FirstCell(const std::string& id) const
    {
        return shell_->Data().Library().Read(*shell_->Sources().LibraryItem(id)).Rows().at(0).at(0);
    }
    // Another program appends to the file.
    static void AppendElsewhere(const std::string& path, const std::string& text)
    {
        // Appending from a child process makes the change come from outside, and the stream is
        // closed before the child ends. The assertion leaves this helper alone, not the test that
        // called it.
        ASSERT_EQ(TestSupport::ChildProcess::Run([&] {
            std::ofstream(path, std::ios::app | std::ios::binary) << text;
        }),
            TestSupport::ChildProcess::Succeeded);
    }

    std::unique_ptr<TamselShell> shell_;
    // Declared before dispatcher_, which is built from it; members are initialized in declaration
    // order.
    std::shared_ptr<ManualUiClock> clock_ = std::make_shared<ManualUiClock>();
    Tamsel::UiDispatcher dispatcher_ {clock_};
    std::unique_ptr<Tamsel::ShellWatcher> watcher_;
    // Indexing an id that was never read inserts it with 0, so a comparison of the whole map has
    // to come before such lookups.
    std::map<std::string, int> reads_;
    int rebuilds_ = 0;
    int stored_ = 0;
};

TEST_F(ShellWatcherTest, EveryWatchedFileIsReadAtTheFirstPassAndAFileWrittenOverPassesTwoPassesAfterItsLastChange)
{
    const std::string first = Csv("Остатки.csv", "Артикул\nA-1\n");
    const std::string second = Csv("Цены.csv", "Артикул\nB-1\n");
    const std::string a = Watch(first);
    const std::string b = Watch(second);
    const std::string unwatched = Watch(Csv("Другое.csv", "Артикул\nC-1\n"));
    shell_->Sources().SetLive(unwatched, false, false);

    Pass();
    EXPECT_EQ(FirstCell(a), "A-1");
    EXPECT_EQ(FirstCell(b), "B-1");
    // Comparing the whole map also proves that the table whose watching was switched off has no
    // entry at all.
    EXPECT_EQ(reads_, (std::map<std::string, int> {{a, 1}, {b, 1}}));
    Pass();
    EXPECT_EQ(reads_[a], 1) << "a file read and unchanged is left alone";

    std::vector<std::string> problems;
    std::vector<int> reads;
    // One step per pass, an empty string meaning no write. The last write comes before pass 2;
    // pass 3 finds the file unchanged once and still waits, pass 4 finds it unchanged a second
    // time and reads it. The count therefore goes 1, 1, 1, 2, 2.
    for (const char* change : {"A-2\n", "A-3\n", "", "", ""}) {
        if (*change != '\0') {
            AppendElsewhere(first, change);
        }
        Pass();
        problems.push_back(Problem(a));
        reads.push_back(reads_[a]);
    }
    EXPECT_EQ(problems, (std::vector<std::string> {"Ожидание записи файла", "Ожидание записи файла", "Ожидание записи файла", "", ""}));
    EXPECT_EQ(reads, (std::vector {1, 1, 1, 2, 2}));
    EXPECT_EQ(shell_->Data().Library().Read(*shell_->Sources().LibraryItem(a)).Rows().size(), 3U);
    EXPECT_EQ(reads_[b], 1);
}

TEST_F(ShellWatcherTest, OnePassRunsAtATimeAndTheTimerTicksEveryThreeSecondsOnTheClock)
{
    const std::string id = Watch(Csv("Остатки.csv", "Артикул\nA-1\n"));
    // The second pass is requested while the first is still held as a task. Waiting for them in
    // reverse order has to finish too, and the file is read once between them.
    QCoro::Task<> one = Watcher().PollWatched();
    QCoro::Task<> two = Watcher().PollWatched();
    QCoro::waitFor(std::move(two));
    QCoro::waitFor(std::move(one));
    EXPECT_EQ(reads_[id], 1);

    AppendElsewhere(files.Path("Остатки.csv"), "A-2\n");
    Watcher().StartWatching();
    // Starting again must not add a second timer, which would speed up the looks at the file.
    Watcher().StartWatching();
    // Two seconds fall short of the first tick, so the appended line goes unnoticed; one more
    // second completes the three.
    clock_->Pass(2s);
    Settle();
    EXPECT_EQ(Problem(id), "");
    clock_->Pass(1s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Problem(id) == "Ожидание записи файла"; }, 2000));
    for (int tick = 0; tick < 2; ++tick) {
        clock_->Pass(3s);
        QCoro::waitFor(Watcher().PollWatched());
        Settle();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return reads_[id] == 2; }, 2000)) << "one timer, read at its second tick after the change";
}

TEST_F(ShellWatcherTest, AFailedReadKeepsThePanelsTextAndIsTriedAgainTenSecondsLater)
{
    // The length is given explicitly because the first byte is zero; without it the string would
    // end there and the file would be empty.
    const std::string path = Csv("Сломанный.csv", std::string("\x00\x01\x02\x03", 4));
    const std::string id = Watch(path);
    Pass();
    EXPECT_TRUE(Problem(id).starts_with("Не удалось прочитать «Сломанный.csv»: ")) << Problem(id);
    EXPECT_TRUE(Problem(id).ends_with(". Таблица осталась прежней.")) << Problem(id);
    // At three seconds a pass these make 9 seconds, still short of the retry; the next one makes
    // 12.
    for (int pass = 0; pass < 3; ++pass) {
        Pass();
    }
    EXPECT_EQ(reads_[id], 1) << "not before 10 seconds";
    Pass();
    EXPECT_EQ(reads_[id], 2);

    std::ofstream(path, std::ios::trunc) << "Артикул\nA-9\n";
    Pass();
    EXPECT_EQ(Problem(id), "Ожидание записи файла") << "a change is seen while a retry waits";
    // Takes the clock past any retry still pending. The two passes that follow are the two
    // unchanged looks a rewritten file needs before it is read.
    clock_->Pass(Tamsel::ShellWatcher::RetryDelay);
    Pass();
    Pass();
    EXPECT_EQ(Problem(id), "");
    EXPECT_EQ(FirstCell(id), "A-9");
}

TEST_F(ShellWatcherTest, AFolderGoneAndBackADeletedFileAndEveryEntryThatCannotBeLookedAt)
{
    const std::string path = files.Write("Склад/Остатки.csv", "Артикул\nA-1\n");
    // Watched with an update time, so the problem text ends with the "Показаны данные от" part
    // checked below.
    const std::string id = Watch(path, true);
    Pass();
    std::filesystem::rename(files.Path("Склад"), files.Path("Склад-старый"));
    Pass();
    const std::string since = shell_->Sources().ShownSince(id);
    ASSERT_TRUE(since.starts_with(" Показаны данные от ")) << since;
    EXPECT_EQ(Problem(id), "Папка недоступна." + since);
    const int rebuilt = rebuilds_;
    Pass();
    EXPECT_EQ(rebuilds_, rebuilt) << "the same problem again rebuilds nothing";
    // The rename brings back the same file, unchanged. It is read again because its table shows a
    // problem, which takes the count from 1 to 2.
    std::filesystem::rename(files.Path("Склад-старый"), files.Path("Склад"));
    Pass();
    EXPECT_EQ(Problem(id), "") << "the stable file is read again while its table shows a problem";
    EXPECT_EQ(reads_[id], 2);

    // With the folder still there, a missing file is not a table problem: the text comes from the
    // panel's own check instead, and no read is attempted.
    std::filesystem::remove(path);
    Pass();
    EXPECT_EQ(Problem(id), "");
    EXPECT_EQ(shell_->Data().Files().TableFileMissing(id), "Файл не найден: Остатки.csv");
    EXPECT_EQ(reads_[id], 2);

    const std::string large = files.Write("Большой.csv", "");
    // One byte over the limit; the size is set without writing the content.
    std::filesystem::resize_file(large, Tamsel::FileLook::MostBytes + 1);
    const std::string fifo = files.Path("Канал.csv");
    // Opening a pipe that nobody writes to would block the reader, so it has to be refused before
    // any attempt to open it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(files.Path("Склад"), files.Path("Ссылка"));
    std::filesystem::create_directory(files.Path("Папка.csv"));
    const std::string refused[] = {large, fifo, files.Path("Ссылка/Остатки.csv"), files.Path("Папка.csv")};
    // The file is put back so that the path through the linked folder leads to a real, readable
    // file: its refusal is then due to the link and not to absence.
    std::ofstream(path) << "Артикул\nA-1\n";
    std::vector<std::string> ids;
    for (const std::string& entry : refused) {
        ids.push_back(Watch(entry, true));
    }
    Pass();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(Problem(ids[i]), "Файл недоступен для чтения." + shell_->Sources().ShownSince(ids[i])) << refused[i];
        // None of these entries got as far as the refresh callback, so nothing tried to open them
        // as tables.
        EXPECT_EQ(reads_[ids[i]], 0) << refused[i];
    }
}

TEST_F(ShellWatcherTest, RightsTakenAwayBetweenTheLookAndTheReadAskToCheckTheFolder)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root is never refused";
    }
    const std::string path = Csv("Закрытый.csv", "Артикул\nA-1\n");
    const std::string id = Watch(path);
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // Calls the read step directly, skipping the look a pass makes first. This reproduces a file
    // that lost its rights between the two; the ordinary pass below meets the same file at the
    // look and words it differently.
    EXPECT_FALSE(QCoro::waitFor(Watcher().ReadWatched(id, path)));
    EXPECT_EQ(Problem(id), "Нет доступа к файлу. Проверьте права на папку.");
    EXPECT_EQ(reads_[id], 0);
    Pass();
    EXPECT_EQ(Problem(id), "Файл недоступен для чтения.");
}

}
