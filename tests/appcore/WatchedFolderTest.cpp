// The watched folder's passes with a print function of the test: when a dropped file is claimed,
// where it ends up, what is retried, and two copies of the program sharing one folder.
#include "appcore/autoprint/AutoPrintFiles.h"
#include "appcore/autoprint/AutoPrintSettings.h"
#include "appcore/autoprint/WatchedFolder.h"

#include "support/ChildProcess.h"
#include "support/Files.h"
#include "support/TempFolder.h"

#include "documents/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Tamsel::AutoPrintFiles;
using Tamsel::AutoPrintResult;
using Tamsel::AutoPrintSettings;
using Tamsel::AutoPrintStatus;
using Tamsel::WatchedFolder;

// Drives WatchedFolder one Pass at a time over a temporary folder and checks what reaches the
// print function, where the files end up, and what the log and status say. Settings go through the
// saved settings file, so a test switches auto-print by writing them again before the next pass.
// The print function records a Call and then asks the replaceable `answer` for the outcome, and
// the clock always gives Now, so times in log and status are constant. The last test instead
// starts two child processes that serve one folder together.
constexpr const char* WatchedLabel = "/labels/Товар 58x40.ov";
constexpr const char* WatchedQueue = "xp365b";
constexpr const char* QueueTitle = "Xprinter XP-365B";
// 05.03.2026 09:07:03 local time.
const std::chrono::local_seconds Now
    = std::chrono::local_days {std::chrono::year {2026} / 3 / 5} + 9h + 7min + 3s;

// The message holds only the bare number, while the tests expect "1 этикетка" or "3 этикетки" in
// log and status: the folder words those from the label count, not from this text.
AutoPrintResult Printed(std::int32_t labels = 1)
{
    return AutoPrintResult::Of(Tamsel::AutoPrinted, "Отправлено на печать: " + std::to_string(labels) + ".", labels);
}

// One call of the print function, as the folder made it.
struct Call {
    std::string label;
    // The path of the claimed file, which begins with the claim prefix, not the path it was
    // dropped under.
    std::string data;
    std::string printer;
    std::int32_t copies = 0;
    // Equal to the claim path for a CSV file or a damaged JSON file; a readable JSON file that has
    // a jobId gives its own.
    std::optional<std::string> jobId;
    // The dropped name of the claimed file, to tell the calls apart.
    std::string name;
};

// A watched folder in a fresh folder, auto-print on, printing through `answer`.
class WatchedFolderTest : public ::testing::Test {
protected:
    // All members, the watcher included, are constructed before this body runs, so the settings
    // are saved only after the watcher exists but before its first pass.
    WatchedFolderTest() { Settings(true).Write(); }
    // The settings lie in the program's private folder, not in the temporary one, and would
    // otherwise stay behind for the next test.
    ~WatchedFolderTest() override { fs::remove(Tamsel::Paths::At("runtime/profile/autoprint.json")); }

    AutoPrintSettings Settings(bool enabled) const { return {enabled, folder.Path(), WatchedLabel, WatchedQueue}; }

    std::string Drop(const std::string& name, const std::string& content = "Артикул\nA-1\n") const
    {
        return folder.Write(name, content);
    }

    // A subfolder that does not exist yet counts as empty, and an empty name means the watched
    // folder itself. Names are sorted by bytes, which puts "заказ (2).json" before "заказ.json",
    // since a space is below a dot.
    std::vector<std::string> Names(const std::string& subfolder) const
    {
        std::vector<std::string> names;
        if (fs::exists(folder.Path(subfolder))) {
            for (const auto& entry : fs::directory_iterator(folder.Path(subfolder))) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Sent() const { return Names(AutoPrintFiles::SentFolder()); }
    std::vector<std::string> Errors() const { return Names(AutoPrintFiles::ErrorsFolder()); }
    std::string Log() const { return TempFolder::Read(folder.Path(AutoPrintFiles::LogName())); }
    std::set<std::string> Claimed() const { return AutoPrintFiles::OwnedClaims(folder.Path()); }

    TempFolder folder;
    std::vector<Call> calls;
    std::function<AutoPrintResult(const Call&)> answer = [](const Call&) { return Printed(); };
    // Declared last, because its print function uses the calls and the answer above: they exist
    // before it and are destroyed after it.
    WatchedFolder watched {
        [this](const std::string& label, const std::string& data, const std::string& printer, std::int32_t copies,
            const std::optional<std::string>& jobId) {
            // The call is recorded before the answer runs, so an answer can tell from calls.size()
            // which call it is serving.
            calls.push_back({label, data, printer, copies, jobId, AutoPrintFiles::OriginalName(data)});
            return answer(calls.back());
        },
        [](const std::string& queue) { return queue == WatchedQueue ? QueueTitle : queue; }, [] { return Now; }};
};

TEST_F(WatchedFolderTest, AFileIsClaimedOnlyWhenTwoPassesInARowSeeItUnchanged)
{
    struct Case {
        const char* what;
        std::function<void(const std::string& file)> between;
        // The pass (1-based) that prints it.
        int printedAt;
    };
    // The last row changes only the modification time, by one second, so a comparison by size
    // alone would claim that file a pass too early.
    const Case cases[] {
        {"left alone", [](const std::string&) {}, 2},
        {"still being written", [](const std::string& file) { std::ofstream(file, std::ios::app) << "A-2\n"; }, 3},
        {"rewritten with the same size",
            [](const std::string& file) { fs::last_write_time(file, fs::last_write_time(file) + 1s); }, 3},
    };
    int row = 0;
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        calls.clear();
        const std::string name = "заказ-" + std::to_string(++row) + ".csv";
        const std::string file = Drop(name);
        watched.Pass();
        item.between(file);
        // Covers the passes that must not print yet. With printedAt 2 the loop does not run and
        // the pass after it prints; with printedAt 3 it runs once, for pass 2, and the third pass
        // prints.
        for (int pass = 2; pass < item.printedAt; ++pass) {
            watched.Pass();
            EXPECT_TRUE(calls.empty()) << "pass " << pass;
            EXPECT_TRUE(fs::exists(file));
        }
        watched.Pass();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, name);
        EXPECT_EQ(calls[0].label, WatchedLabel);
        EXPECT_EQ(calls[0].printer, WatchedQueue);
        EXPECT_EQ(calls[0].copies, 1);
        // A CSV file is known by its claim: the claimed file's own path, not the dropped one.
        EXPECT_EQ(calls[0].jobId, calls[0].data);
        EXPECT_TRUE(calls[0].data.starts_with(folder.Path(AutoPrintFiles::ClaimPrefix()))) << calls[0].data;
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(Sent(), (std::vector<std::string> {"заказ-1.csv", "заказ-2.csv", "заказ-3.csv"}));
    EXPECT_TRUE(Claimed().empty());
    EXPECT_EQ(watched.Status(), (AutoPrintStatus {"Включено · последний файл: заказ-3.csv, 1 этикетка, 09:07", false}));
    EXPECT_EQ(Log(),
        "05.03.2026 09:07:03  заказ-1.csv  Отправлено на печать: 1 этикетка → Отправлено на печать\r\n"
        "05.03.2026 09:07:03  заказ-2.csv  Отправлено на печать: 1 этикетка → Отправлено на печать\r\n"
        "05.03.2026 09:07:03  заказ-3.csv  Отправлено на печать: 1 этикетка → Отправлено на печать\r\n");
}

TEST_F(WatchedFolderTest, OnlyDataFilesAreTouchedAndAJsonFileCarriesItsOwnJobId)
{
    // The first four must stay where they are: another extension, a leading dot, the "~$" prefix
    // and a file inside a subfolder. Заказ.CSV is taken, so the case of the extension does not
    // matter.
    Drop("заказ.txt");
    Drop(".скрытый.csv");
    Drop("~$заказ.csv");
    Drop("вложенная/заказ.csv");
    Drop("Заказ.CSV");
    Drop("с-номером.json", R"({"jobId": "заказ-17", "rows": [{"Артикул": "A-1"}]})");
    // The text breaks off after a complete jobId, yet "заказ-18" must not be used: a file that
    // does not parse falls back to its claim path.
    Drop("повреждён.json", R"({"jobId": "заказ-18", "rows": [)");
    watched.Pass();
    watched.Pass();

    std::map<std::string, std::optional<std::string>> jobs;
    for (const Call& call : calls) {
        // Claim paths are not known in advance, so a job that equals its claim is replaced by a
        // constant text that the map can be compared with.
        jobs[call.name] = call.jobId == call.data ? std::optional<std::string>("claim path") : call.jobId;
    }
    // A damaged file is still printed: its print tells what is wrong with it.
    EXPECT_EQ(jobs, (std::map<std::string, std::optional<std::string>> {
        {"Заказ.CSV", "claim path"}, {"повреждён.json", "claim path"}, {"с-номером.json", "заказ-17"}}));
    EXPECT_EQ(Names(""), (std::vector<std::string> {".скрытый.csv", "~$заказ.csv", AutoPrintFiles::LogName(),
        AutoPrintFiles::SentFolder(), "вложенная", "заказ.txt"}));
}

TEST_F(WatchedFolderTest, AFileThatCannotBePrintedGoesToErrorsWithItsNoteAndLogLine)
{
    const std::string message = "Файл не читается: В JSON каждая строка должна быть объектом.";
    answer = [&](const Call&) { return AutoPrintResult::Of(Tamsel::AutoMissingFile, message); };
    Drop("заказ.json", "[1, 2]");
    // Occupies the name in the errors folder, so the new file must become "заказ (2).json" and its
    // note must follow the new name. Log and status still use the name the file was dropped under.
    Drop(AutoPrintFiles::ErrorsFolder() + "/заказ.json", "из прошлого раза");
    watched.Pass();
    watched.Pass();

    EXPECT_EQ(Errors(), (std::vector<std::string> {"заказ (2).json", "заказ (2).json.txt", "заказ.json"}));
    EXPECT_EQ(TempFolder::Read(folder.Path(AutoPrintFiles::ErrorsFolder() + "/заказ (2).json")), "[1, 2]");
    EXPECT_EQ(TempFolder::Read(folder.Path(AutoPrintFiles::ErrorsFolder() + "/заказ (2).json.txt")), message + "\r\n");
    EXPECT_EQ(Log(), "05.03.2026 09:07:03  заказ.json  ошибка: " + message + " → Ошибки\r\n");
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Claimed().empty());
    EXPECT_EQ(watched.Status(),
        (AutoPrintStatus {"заказ.json: файл не читается: В JSON каждая строка должна быть объектом. Файл перемещён в «Ошибки».",
            true}));
}

TEST_F(WatchedFolderTest, AFileRemovedBeforeItIsClaimedLeavesNothingBehind)
{
    // Between two passes.
    const std::string early = Drop("a-ушёл.csv");
    // Sees the file for the first time; the second pass would claim it if it were still there
    // unchanged.
    watched.Pass();
    fs::remove(early);
    watched.Pass();
    EXPECT_TRUE(calls.empty());

    // After the pass looked at the folder, while an earlier file of the same pass prints.
    Drop("b-первый.csv");
    // The test needs the pass to reach the file with b before the one with c, so that the answer
    // for the first can remove the second after both were seen.
    const std::string late = Drop("c-ушёл-позже.csv");
    answer = [&](const Call&) {
        fs::remove(late);
        return Printed();
    };
    watched.Pass();
    watched.Pass();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "b-первый.csv");
    EXPECT_EQ(Sent(), std::vector<std::string> {"b-первый.csv"});
    EXPECT_TRUE(Claimed().empty());
    // Other claims may have records here as well, so the text of each record is searched for the
    // lost name instead of counting the records.
    for (const auto& record : fs::directory_iterator(Tamsel::Paths::At("runtime/profile/automation/jobs/claims"))) {
        EXPECT_EQ(TempFolder::Read(record.path().string()).find("c-ушёл-позже.csv"), std::string::npos)
            << "the lost claim kept its record";
    }
}

TEST_F(WatchedFolderTest, APrinterProblemKeepsTheFileClaimedUntilThePrinterIsBack)
{
    // Unlike in the next test, the result does not say that labels may have gone out, so the file
    // can be tried again without printing twice.
    answer = [](const Call&) {
        return AutoPrintResult::Of(Tamsel::AutoPrinterProblem, "Печать не начата: принтер не отвечает.");
    };
    Drop("заказ.csv");
    watched.Pass();
    watched.Pass();
    ASSERT_EQ(calls.size(), 1u);
    const std::string claim = calls[0].data;
    EXPECT_EQ(Claimed(), std::set<std::string> {claim});
    EXPECT_TRUE(fs::exists(claim));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(Errors().empty());
    // A waiting file is not logged; a line is written once its outcome is final.
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(watched.Status(),
        (AutoPrintStatus {"Принтер «Xprinter XP-365B» недоступен. Файлы остаются в очереди.", true}));

    // Every later pass tries the same claim again, under the same job; turned off, none does.
    watched.Pass();
    // One pass was enough: a file already claimed does not need two more sightings before it is
    // tried again.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].data, claim);
    EXPECT_EQ(calls[1].jobId, claim);
    // Turning auto-print off stops the printing but does not release the claim, so the same file
    // can go on when it is turned on again.
    Settings(false).Write();
    watched.Pass();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(Claimed(), std::set<std::string> {claim});

    Settings(true).Write();
    answer = [](const Call&) { return Printed(); };
    watched.Pass();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].data, claim);
    EXPECT_EQ(Sent(), std::vector<std::string> {"заказ.csv"});
    EXPECT_TRUE(Claimed().empty());
}

TEST_F(WatchedFolderTest, APrinterProblemAfterLabelsMayHaveGoneOutIsNotRetried)
{
    const std::string message = "Печать прервана во время передачи принтеру.";
    // The last argument marks that labels may have gone out. With it a printer problem ends in the
    // errors folder after one call, because another try could print the same labels twice.
    answer = [&](const Call&) { return AutoPrintResult::Of(Tamsel::AutoPrinterProblem, message, 0, true); };
    Drop("заказ.csv");
    watched.Pass();
    watched.Pass();
    // One pass more than printing needs: if the file were still claimed, this pass would make a
    // second call.
    watched.Pass();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(Errors(), (std::vector<std::string> {"заказ.csv", "заказ.csv.txt"}));
    EXPECT_TRUE(Claimed().empty());
}

TEST_F(WatchedFolderTest, FilesDroppedWhilePrintingWaitForTheirOwnTwoPasses)
{
    Drop("заказ.csv", "Артикул\nпервый\n");
    answer = [&](const Call& call) {
        // True only during the first call, which is already in the list. Both texts have the same
        // number of bytes, so the second file differs from the first in content and time but not
        // in size.
        if (calls.size() == 1) {
            // The same name again, and a new one, while the first is with the printer.
            Drop("заказ.csv", "Артикул\nвторой\n");
            Drop("ещё.csv");
        }
        return Printed(call.name == "ещё.csv" ? 3 : 1);
    };
    // The first pass sees the file and the second prints it, during which the two new ones are
    // dropped. The third sees those for the first time, and the fourth prints both.
    watched.Pass();
    watched.Pass();
    ASSERT_EQ(calls.size(), 1u);
    watched.Pass();
    EXPECT_EQ(calls.size(), 1u) << "a file seen once is not claimed";
    watched.Pass();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].name, "ещё.csv");
    EXPECT_EQ(calls[2].name, "заказ.csv");
    // The job is the claim path, so a second claim of the same name needs a path of its own; with
    // a repeated one the two drops would count as one job.
    EXPECT_NE(calls[2].jobId, calls[0].jobId) << "a name dropped again is a new job";

    EXPECT_EQ(Sent(), (std::vector<std::string> {"ещё.csv", "заказ (2).csv", "заказ.csv"}));
    EXPECT_EQ(TempFolder::Read(folder.Path(AutoPrintFiles::SentFolder() + "/заказ (2).csv")), "Артикул\nвторой\n");
    EXPECT_EQ(watched.Status(), (AutoPrintStatus {"Включено · последний файл: заказ.csv, 1 этикетка, 09:07", false}));
    EXPECT_NE(Log().find("ещё.csv  Отправлено на печать: 3 этикетки → Отправлено на печать\r\n"), std::string::npos);
}

TEST_F(WatchedFolderTest, AFolderThatIsGoneIsReportedUntilItIsBack)
{
    AutoPrintSettings elsewhere = Settings(true);
    elsewhere.Folder = folder.Path("ещё нет");
    elsewhere.Write();
    watched.Pass();
    EXPECT_EQ(watched.Status(), (AutoPrintStatus {WatchedFolder::Unavailable(), true}));

    folder.Folder("ещё нет");
    watched.Pass();
    // Nothing has been printed yet, so the status returns to a default one without a last file.
    EXPECT_EQ(watched.Status(), (AutoPrintStatus {}));
}

// Two copies of the program, each with its own private data, serve one shared folder: a file is
// claimed by whichever copy first sees it twice unchanged, and the other loses the rename.
struct RootAlreadyFixed : std::runtime_error {
    RootAlreadyFixed() : std::runtime_error("the private root was fixed before the fork") {}
};
// Tells the parent that the child could not get a private folder of its own, which leads to a
// skipped test and not to a failure.
constexpr int RootFixedCode = 3;

void ServeAsOneCopy(const std::string& shared, const std::string& home, const std::string& printedList)
{
    // Must come before the first use of Paths in this process, since a root that is already
    // settled no longer follows the variable. A child inherits such a root from its parent, which
    // the next check detects.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    if (Tamsel::Paths::Root() != home + "/Ziver Quorin") {
        throw RootAlreadyFixed();
    }
    AutoPrintSettings {true, shared, WatchedLabel, WatchedQueue}.Write();
    std::ofstream printed(printedList);
    WatchedFolder watched(
        [&printed](const std::string&, const std::string& data, const std::string&, std::int32_t,
            const std::optional<std::string>&) {
            // Long enough for the other copy to look at the folder meanwhile.
            std::this_thread::sleep_for(2ms);
            // Flushed after each name, so the list on disk is complete up to the last print even
            // if this copy ends early.
            printed << AutoPrintFiles::OriginalName(data) << '\n' << std::flush;
            return Printed();
        },
        [](const std::string& queue) { return queue; }, [] { return Now; });
    // Until the folder has stayed empty for a few passes of this copy.
    for (int quiet = 0; quiet < 5;) {
        watched.Pass();
        const bool empty = AutoPrintFiles::LookAt(shared).Files.empty() && AutoPrintFiles::OwnedClaims(shared).empty();
        // A single sighting of a dropped file or of an own claim starts the count again, for
        // example from 3 back to 0, so a copy does not stop while it still has a file to finish.
        quiet = empty ? quiet + 1 : 0;
        std::this_thread::sleep_for(1ms);
    }
}

TEST(WatchedFolderCopies, TwoCopiesPrintEveryFileOfASharedFolderExactlyOnce)
{
    TempFolder shared;
    TempFolder homes;
    std::set<std::string> dropped;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "заказ-" + std::to_string(100 + i) + ".csv";
        shared.Write(name, "Артикул\n" + std::to_string(i) + "\n");
        dropped.insert(name);
    }
    // Rethrows the exception being handled to sort it by type, so it may only be called from
    // within a catch block; without an active exception a bare throw ends the process.
    const TestSupport::ChildProcess::FailureCode failureCode = [] {
        try {
            throw;
        } catch (const RootAlreadyFixed&) {
            return RootFixedCode;
        } catch (...) {
            return TestSupport::ChildProcess::Failed;
        }
    };
    std::vector<pid_t> copies;
    for (const char* copy : {"a", "b"}) {
        const std::string home = homes.Folder(copy);
        const std::string list = homes.Path(std::string(copy) + ".printed");
        copies.push_back(TestSupport::ChildProcess::Start(
            [&shared, home, list] { ServeAsOneCopy(shared.Path(), home, list); }, failureCode));
    }
    std::vector<int> outcomes;
    // Both children are waited for before any check can leave the test, so neither is still using
    // the temporary folders when they are removed.
    for (const pid_t copy : copies) {
        outcomes.push_back(TestSupport::ChildProcess::Outcome(copy));
    }
    // One outcome is enough, as both children inherit the same root from this process.
    if (outcomes[0] == RootFixedCode) {
        GTEST_SKIP() << "the private root of this process was fixed by an earlier test; run this test alone";
    }
    ASSERT_EQ(outcomes, (std::vector<int> {0, 0}));

    // A multiset keeps repeated names, so a file printed by both copies shows up as two entries
    // where a set would hide it.
    std::multiset<std::string> printed;
    for (const char* copy : {"a", "b"}) {
        for (const std::string& name : TestSupport::ReadLines(homes.Path(std::string(copy) + ".printed"))) {
            printed.insert(name);
        }
    }
    EXPECT_EQ(printed, std::multiset<std::string>(dropped.begin(), dropped.end()));
    const fs::path sent = fs::path(shared.Path()) / AutoPrintFiles::SentFolder();
    std::set<std::string> moved;
    for (const auto& entry : fs::directory_iterator(sent)) {
        moved.insert(entry.path().filename().string());
    }
    EXPECT_EQ(moved, dropped);
    // Both copies write to the one log in the shared folder, so 40 files must give 40 lines: a
    // lost line or a second one for the same file changes the count.
    EXPECT_EQ(TestSupport::ReadLines(shared.Path(AutoPrintFiles::LogName())).size(), dropped.size());
}

}
