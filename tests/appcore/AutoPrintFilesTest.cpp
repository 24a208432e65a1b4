// The watched folder's files: the scan, claims racing each other and vanished files, the claim
// records after a crash, finishing with numbering, note and log, job ids, and request renames.
#include "appcore/autoprint/AutoPrintFiles.h"

#include "appcore/autoprint/AutomationFolder.h"
#include "documents/paths/Paths.h"
#include "platform/IoError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <latch>
#include <set>
#include <thread>

namespace {

using Tamsel::AutoPrintFiles;
using Tamsel::AutoPrintResult;
namespace AutomationFolder = Tamsel::AutomationFolder;
namespace fs = std::filesystem;

// A folder that does not exist gives an empty list, so a test can look into the claims folder
// before anything has made it. Directory iteration promises no order, so the names are sorted by
// their bytes: "заказ (2).csv" comes before "заказ.csv" because a space is lower than a dot.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// 16.12.2026 09:05:07, the local time the caller passes.
const std::chrono::local_seconds FinishedAt
    = std::chrono::local_days(std::chrono::year(2026) / 12 / 16) + std::chrono::hours(9) + std::chrono::minutes(5)
    + std::chrono::seconds(7);

// GoogleTest builds a new fixture object for each test, so the watched folder and the claim
// records start afresh and the tests can compare whole listings and whole logs.
class AutoPrintFilesTest : public testing::Test {
protected:
    // Writes a file into the watched folder and claims it in one step. A failed claim is reported
    // at once but does not stop the test; the empty string returned then makes the later checks on
    // the claim fail instead of reading an empty optional.
    std::string Claim(const std::string& name, const std::string& content = "a;b\r\n")
    {
        const auto claim = AutoPrintFiles::ClaimForRecovery(watched.Write(name, content));
        EXPECT_TRUE(claim) << name;
        return claim.value_or("");
    }

    // A record lives outside the watched folder, in the claims folder, under a file name that Key
    // derives from the full path of the claimed file.
    static std::string RecordOf(const std::string& claimPath)
    {
        return AutomationFolder::Claims() + "/" + AutoPrintFiles::Key(claimPath);
    }

    // The log lies in the watched folder itself, beside the result folders. Tests compare its
    // whole text, so a line too many or too few also fails.
    std::string Log() const { return TempFolder::Read(watched.Path(AutoPrintFiles::LogName())); }

    // The jobs folder of the program's data root, fresh for each test and removed with its claims.
    const TempFolder jobs {AutomationFolder::Jobs(),
        {AutomationFolder::Requests(), Tamsel::Paths::At("runtime/profile"), Tamsel::Paths::At("runtime"),
            Tamsel::Paths::At("")}};
    // Declared after the jobs folder, so it is destroyed before it.
    const TempFolder watched;
};

}

TEST_F(AutoPrintFilesTest, TheScanListsDataFilesDirectlyInTheFolderInOrdinalOrder)
{
    // The files are created out of order, so the order checked below has to come from the scan.
    // The extension counts in either case: "Заказ.CSV" is listed too, after the Latin names
    // because Cyrillic letters have higher code units.
    watched.Write("b.json", "{}");
    watched.Write("a.csv", "12345");
    watched.Write("Заказ.CSV", "1");
    // UTF-16 order puts a surrogate pair (D83D) before U+FF21, UTF-8 byte order the other way round.
    watched.Write("\uFF21.csv", "1");
    watched.Write("\U0001F600.csv", "1");
    // Each of these misses the list for its own reason: a leading dot, the "~$" prefix, a foreign
    // extension, a name that has no extension at all, and a place in a subfolder.
    for (const char* other : {".hidden.csv", "~$заказ.csv", "заказ.txt", "csv", "sub/inner.csv"}) {
        watched.Write(other, "1");
    }
    // A data file's extension is not enough: neither a folder nor a link to a listed file may
    // appear, or the same data could be printed twice.
    watched.Folder("folder.csv");
    watched.Link("link.csv", watched.Path("a.csv"));
    // A claimed file stays in the watched folder under its claim name and keeps its .csv ending,
    // so the scan has to pass it over by its prefix.
    AutoPrintFiles::ClaimForRecovery(watched.Write("claimed.csv", "1"));

    const AutoPrintFiles::Look look = AutoPrintFiles::LookAt(watched.Path());
    EXPECT_FALSE(look.Unavailable);
    std::vector<std::string> names;
    for (const AutoPrintFiles::Entry& entry : look.Files) {
        names.push_back(fs::path(entry.Path).filename().string());
        // The scan must build a path as folder, slash and name, with the folder's text unchanged,
        // since claims and records later compare paths as plain text.
        EXPECT_EQ(entry.Path, watched.Path(names.back()));
        EXPECT_EQ(entry.Size, static_cast<std::int64_t>(fs::file_size(entry.Path)));
        // The file clock has its own epoch, so the time is converted to the system clock before
        // the two are compared.
        EXPECT_EQ(entry.LastWrite, std::chrono::file_clock::to_sys(fs::last_write_time(entry.Path)));
    }
    EXPECT_EQ(names, (std::vector<std::string> {"a.csv", "b.json", "Заказ.CSV", "\U0001F600.csv", "\uFF21.csv"}));
    EXPECT_EQ(look.Files.front().Size, 5);
}

TEST_F(AutoPrintFilesTest, AFolderThatIsNotThereIsUnavailable)
{
    // Unavailable is set and the list is empty. A caller needs the flag, because an empty list
    // alone also describes a folder that simply has no files.
    const AutoPrintFiles::Look unavailable {true, {}};
    const std::string file = watched.Write("заказ.csv", "1");
    // The four inputs are no folder at all, an empty text, the path of a file and a path where
    // nothing exists. They must give the same answer, and none may throw.
    for (const std::optional<std::string>& folder :
        {std::optional<std::string>(), std::optional<std::string>(""), std::optional(file),
            std::optional(watched.Path("missing"))}) {
        SCOPED_TRACE(folder.value_or("(none)"));
        EXPECT_EQ(AutoPrintFiles::LookAt(folder), unavailable);
    }
    EXPECT_EQ(AutoPrintFiles::LookAt(watched.Folder("empty")), AutoPrintFiles::Look {});
}

TEST_F(AutoPrintFilesTest, AClaimHidesTheFileUnderItsClaimNameAndRecordsIt)
{
    const std::string path = watched.Write("заказ.csv", "a;b\r\n");
    const std::optional<std::string> claim = AutoPrintFiles::ClaimForRecovery(path);

    ASSERT_TRUE(claim);
    const std::string name = fs::path(*claim).filename().string();
    EXPECT_EQ(fs::path(*claim).parent_path(), watched.Path());
    EXPECT_TRUE(name.starts_with(AutoPrintFiles::ClaimPrefix())) << name;
    // After the prefix come exactly eight lowercase hexadecimal digits, then a space and the
    // original name. The digits are cut out by position, so a change in their number has to be
    // made here and in the check of the rest of the name.
    const std::string digits = name.substr(AutoPrintFiles::ClaimPrefix().size(), 8);
    EXPECT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << digits;
    EXPECT_EQ(name.substr(AutoPrintFiles::ClaimPrefix().size() + 8), " заказ.csv");
    EXPECT_EQ(AutoPrintFiles::OriginalName(*claim), "заказ.csv");
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(TempFolder::Read(*claim), "a;b\r\n");
    EXPECT_TRUE(AutoPrintFiles::LookAt(watched.Path()).Files.empty());

    // Exactly one record exists, and its file name is the key of the claim's new path, not of the
    // path the file had before.
    EXPECT_EQ(NamesIn(AutomationFolder::Claims()), std::vector<std::string> {AutoPrintFiles::Key(*claim)});
    EXPECT_EQ(TempFolder::Read(RecordOf(*claim)), *claim) << "the path alone, no byte-order mark";
    EXPECT_EQ(AutoPrintFiles::OwnedClaims(watched.Path()), std::set<std::string> {*claim});

    // Only the record goes. Without it the claimed file no longer counts as owned, although it
    // still lies in the folder.
    AutoPrintFiles::ForgetClaim(*claim);
    EXPECT_TRUE(AutoPrintFiles::OwnedClaims(watched.Path()).empty());
    EXPECT_TRUE(fs::exists(*claim)) << "forgetting a claim leaves the file";
}

TEST_F(AutoPrintFilesTest, AClaimOnAVanishedFileLeavesNoRecord)
{
    // The record is made before the rename, so a rename that finds no file has to take the record
    // away again; otherwise each vanished file would leave one behind.
    EXPECT_EQ(AutoPrintFiles::ClaimForRecovery(watched.Path("gone.csv")), std::nullopt);
    EXPECT_TRUE(NamesIn(AutomationFolder::Claims()).empty());
}

TEST_F(AutoPrintFilesTest, OfTwoClaimersOfOneFileExactlyOneWins)
{
    // A race shows itself only now and then, so it is run fifty times. Each round uses a new file
    // name, because the winners' claims and records of the earlier rounds stay in place and are
    // counted.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const std::string path = watched.Write("заказ" + std::to_string(round) + ".csv", "1");
        std::optional<std::string> claims[2];
        // Both threads wait here until the other has arrived, so the two claims start as close
        // together as possible.
        std::latch start(2);
        {
            // A jthread joins in its destructor, so the end of the inner block is where both
            // threads are done. Only after it may the test read the two results without a data
            // race.
            std::jthread first([&] {
                start.arrive_and_wait();
                claims[0] = AutoPrintFiles::ClaimForRecovery(path);
            });
            std::jthread second([&] {
                start.arrive_and_wait();
                claims[1] = AutoPrintFiles::ClaimForRecovery(path);
            });
        }
        // The two has_value results differ only when exactly one claim succeeded. The assertion is
        // fatal because the next line dereferences the second result whenever the first is empty.
        ASSERT_NE(claims[0].has_value(), claims[1].has_value());
        const std::string& winner = claims[0] ? *claims[0] : *claims[1];
        EXPECT_TRUE(fs::exists(winner));
        EXPECT_TRUE(AutoPrintFiles::OwnedClaims(watched.Path()).contains(winner));
        // Each round adds one record: after round 0 there is one, after round 49 there are fifty.
        // A record left by a loser would make the count too high from that round on.
        EXPECT_EQ(NamesIn(AutomationFolder::Claims()).size(), static_cast<std::size_t>(round + 1))
            << "the loser's record is gone";
    }
}

TEST_F(AutoPrintFilesTest, OwnedClaimsAreTheRecordsOfExistingFilesInExactlyThisFolder)
{
    EXPECT_TRUE(AutoPrintFiles::OwnedClaims(watched.Path()).empty()) << "no claims folder yet";

    const std::string kept = Claim("kept.csv");
    // A crash between the record and the rename leaves a record of a file that is not there.
    const std::string vanished = Claim("vanished.csv");
    fs::remove(vanished);
    // A second folder and a subfolder hold claims too. All records share one claims folder, so
    // each query has to pick its own by the folder part of the recorded path, without descending
    // into subfolders.
    const TempFolder other;
    const std::string elsewhere = *AutoPrintFiles::ClaimForRecovery(other.Write("elsewhere.csv", "1"));
    const std::string nested = *AutoPrintFiles::ClaimForRecovery(watched.Write("sub/nested.csv", "1"));

    EXPECT_EQ(AutoPrintFiles::OwnedClaims(watched.Path()), std::set<std::string> {kept});
    EXPECT_EQ(AutoPrintFiles::OwnedClaims(other.Path()), std::set<std::string> {elsewhere});
    EXPECT_EQ(AutoPrintFiles::OwnedClaims(watched.Path("sub")), std::set<std::string> {nested});
    // The extra slash names the same folder on disk but is a different text, so no claim matches.
    // Callers have to pass the folder in the same spelling they claimed under.
    EXPECT_TRUE(AutoPrintFiles::OwnedClaims(watched.Path() + "/").empty()) << "folders compare as exact texts";
}

TEST_F(AutoPrintFilesTest, TheOriginalNameFollowsTheClaimPrefixAndItsDigits)
{
    const std::string prefix = AutoPrintFiles::ClaimPrefix();
    EXPECT_EQ(prefix, ".~ov-печать ");
    // The prefix has 12 characters, and 8 digits and a space make 21. What follows the first 21
    // characters is the original name, provided that something follows. The nine characters after
    // the prefix are not checked: "абвгдеёжз" is skipped like digits would be. They are counted as
    // characters, not bytes, since each Cyrillic letter takes two bytes in UTF-8. A name whose
    // prefix differs, such as one with X for the space, comes back whole.
    const struct {
        std::string path;
        std::string name;
    } cases[] = {
        {"/w/" + prefix + "0a1b2c3d заказ.csv", "заказ.csv"},
        {prefix + "0a1b2c3d a", "a"},
        // 21 characters in all: the prefix alone, however it goes on.
        {"/w/" + prefix + "0a1b2c3d ", prefix + "0a1b2c3d "},
        {"/w/" + prefix + "ааааааааа", prefix + "ааааааааа"},
        {"/w/" + prefix + "абвгдеёжз" + "я.csv", "я.csv"},
        {"/w/заказ.csv", "заказ.csv"},
        {"/w/.~ov-печатьX0a1b2c3d заказ.csv", ".~ov-печатьX0a1b2c3d заказ.csv"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(AutoPrintFiles::OriginalName(row.path), row.name);
    }
}

TEST_F(AutoPrintFilesTest, AJsonFileNamesItsOwnJobIdOfOneTo256Characters)
{
    const std::string units256(256, 'x');
    std::string smiles128;
    for (int i = 0; i < 128; ++i) {
        // This character is one code point but two UTF-16 units, so 128 of them reach the limit of
        // 256 exactly, and one more letter makes 257.
        smiles128 += "\U0001F600";
    }
    const struct {
        std::string name;
        std::string content;
        std::optional<std::string> jobId; // none: the path is the id
    } cases[] = {
        {"a.json", R"({"rows":[],"jobId":"A-1"})", "A-1"},
        {"b.JSON", R"({"jobId":"заказ 7"})", "заказ 7"},
        {"bom.json", "\xEF\xBB\xBF{\"jobId\":\"B\"}", "B"},
        {"c.json", R"({"jobId":")" + units256 + R"("})", units256},
        {"d.json", R"({"jobId":")" + std::string(256, 'y') + "y" + R"("})", std::nullopt},
        // Characters are UTF-16 units: 128 characters outside the BMP are 256 of them.
        {"e.json", R"({"jobId":")" + smiles128 + R"("})", smiles128},
        {"f.json", R"({"jobId":")" + smiles128 + "x" + R"("})", std::nullopt},
        {"g.json", R"({"jobId":""})", std::nullopt},
        {"h.json", R"({"jobId":17})", std::nullopt},
        {"i.json", R"({"JobId":"A"})", std::nullopt},
        {"j.json", R"([{"jobId":"A"}])", std::nullopt},
        {"k.json", R"({"jobId":"A","jobId":"B"})", std::nullopt},
        {"l.json", R"({"jobId":"A")", std::nullopt},
        {"m.json", R"({"jobId":"A"} {})", std::nullopt},
        {"n.csv", R"({"jobId":"A"})", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string path = watched.Write(row.name, row.content);
        EXPECT_EQ(AutoPrintFiles::OrderId(path), row.jobId.value_or(path));
    }

    // Over 64 MiB the file is not read at all: zeros that are no JSON still give the path.
    const std::string large = watched.Write("large.json", "");
    // 67,108,865 is 64 × 1024 × 1024 + 1, one byte over the limit. Resizing fills the file with
    // zeros without building its content in memory.
    fs::resize_file(large, 67'108'865);
    EXPECT_EQ(AutoPrintFiles::OrderId(large), large);

    // A JSON file has to be opened for its id, so a missing one throws. A CSV file is not opened
    // for this, so its path is returned even when nothing is there.
    EXPECT_THROW(AutoPrintFiles::OrderId(watched.Path("missing.json")), Orvane::Platform::IoError);
    EXPECT_EQ(AutoPrintFiles::OrderId(watched.Path("missing.csv")), watched.Path("missing.csv"));
}

TEST_F(AutoPrintFilesTest, OnlyAPrinterProblemOrACodeShortageBeforeAnythingPrintedIsRetried)
{
    // Of the fourteen combinations only codes 4 and 6 without an interruption are retried. An
    // interrupted print may already have put labels on paper, and a retry could print them again.
    for (std::int32_t code = 0; code <= 6; ++code) {
        for (const bool interrupted : {false, true}) {
            SCOPED_TRACE(std::to_string(code) + (interrupted ? " interrupted" : ""));
            EXPECT_EQ(AutoPrintFiles::Retry(AutoPrintResult::Of(code, "x", 0, interrupted)),
                (code == 4 || code == 6) && !interrupted);
        }
    }
}

TEST_F(AutoPrintFilesTest, APrintedFileTakesTheFirstFreeNumberAndIsLogged)
{
    // The plain name and number 2 are occupied, so the next free name is "заказ (3).csv". The old
    // files must keep their content.
    watched.Write("Отправлено на печать/заказ.csv", "old");
    watched.Write("Отправлено на печать/заказ (2).csv", "old");
    const std::string claim = Claim("заказ.csv", "new");

    EXPECT_EQ(AutoPrintFiles::Finish(watched.Path(), claim, AutoPrintResult::Of(0, "Готово", 3), FinishedAt), std::nullopt);

    EXPECT_FALSE(fs::exists(claim));
    EXPECT_EQ(TempFolder::Read(watched.Path("Отправлено на печать/заказ (3).csv")), "new");
    EXPECT_EQ(NamesIn(watched.Path("Отправлено на печать")),
        (std::vector<std::string> {"заказ (2).csv", "заказ (3).csv", "заказ.csv"}))
        << "no note for a printed file";
    EXPECT_FALSE(fs::exists(watched.Path("Ошибки")));
    // The log names the original file, not the claim, and ends the line with CR LF. The amount is
    // the third argument of the result; its message "Готово" does not appear.
    EXPECT_EQ(Log(), "16.12.2026 09:05:07  заказ.csv  Отправлено на печать: 3 этикетки → Отправлено на печать\r\n");

    // The log grows by a line per file; the word for label follows the count.
    const struct {
        // The Russian plural depends on the last digits: 1 and 21 take the singular, but 11 takes
        // the same form as 0.
        std::int32_t labels;
        const char* words;
    } counts[] = {{1, "1 этикетка"}, {11, "11 этикеток"}, {21, "21 этикетка"}, {0, "0 этикеток"}};
    std::string expected = Log();
    for (const auto& count : counts) {
        SCOPED_TRACE(count.labels);
        const std::string next = Claim("z.json", "{}");
        ASSERT_EQ(AutoPrintFiles::Finish(watched.Path(), next, AutoPrintResult::Of(0, "", count.labels), FinishedAt), std::nullopt);
        expected += "16.12.2026 09:05:07  z.json  Отправлено на печать: " + std::string(count.words)
            + " → Отправлено на печать\r\n";
        EXPECT_EQ(Log(), expected);
    }
    // Four files named z.json were finished one after another, so they became z.json, z (2).json,
    // z (3).json and z (4).json.
    EXPECT_TRUE(fs::exists(watched.Path("Отправлено на печать/z (4).json")));
}

TEST_F(AutoPrintFilesTest, AFailedFileGoesToTheErrorsWithItsNote)
{
    // Writing the new note has to cut the old file down, or the end of the longer text would
    // remain. A note alone does not occupy the name either: the data file still becomes
    // "заказ.csv" without a number.
    watched.Write("Ошибки/заказ.csv.txt", "an older note, longer than the new one");
    const std::string claim = Claim("заказ.csv", "a;b");

    EXPECT_EQ(AutoPrintFiles::Finish(watched.Path(), claim, AutoPrintResult::Of(3, "В файле данных нет строк."), FinishedAt),
        std::nullopt);

    EXPECT_EQ(NamesIn(watched.Path("Ошибки")), (std::vector<std::string> {"заказ.csv", "заказ.csv.txt"}));
    EXPECT_EQ(TempFolder::Read(watched.Path("Ошибки/заказ.csv")), "a;b");
    EXPECT_EQ(TempFolder::Read(watched.Path("Ошибки/заказ.csv.txt")), "В файле данных нет строк.\r\n");
    EXPECT_EQ(Log(), "16.12.2026 09:05:07  заказ.csv  ошибка: В файле данных нет строк. → Ошибки\r\n");

    // A second failure under the same name gets the numbered name and its own note.
    const std::string again = Claim("заказ.csv");
    // Two labels were printed before the break, yet the file goes to the errors like any other
    // failure, with only the message in its note.
    const AutoPrintResult interrupted = AutoPrintResult::Of(4, "Принтер недоступен.", 2, true);
    ASSERT_EQ(AutoPrintFiles::Finish(watched.Path(), again, interrupted, FinishedAt), std::nullopt);
    // The note takes its name from the numbered data file, so the two stay a pair and the note of
    // the first failure is not overwritten.
    EXPECT_EQ(TempFolder::Read(watched.Path("Ошибки/заказ (2).csv.txt")), "Принтер недоступен.\r\n");
    EXPECT_EQ(TempFolder::Read(watched.Path("Ошибки/заказ.csv.txt")), "В файле данных нет строк.\r\n");
}

TEST_F(AutoPrintFilesTest, AFinishThatFailsLeavesTheClaimAndItsRecord)
{
    // Something that is not a folder stands where the result folder would be made.
    watched.Write("Ошибки", "a file");
    const std::string claim = Claim("заказ.csv");

    const std::optional<std::string> message
        = AutoPrintFiles::Finish(watched.Path(), claim, AutoPrintResult::Of(3, "Нет строк."), FinishedAt);

    ASSERT_TRUE(message);
    // The returned text names the folder that could not be made, so the user can find what stands
    // in the way.
    EXPECT_NE(message->find("Ошибки"), std::string::npos) << *message;
    EXPECT_TRUE(fs::exists(claim));
    // File and record both stay, so the claim is still found as owned and can be finished later.
    EXPECT_EQ(AutoPrintFiles::OwnedClaims(watched.Path()), std::set<std::string> {claim});
    EXPECT_FALSE(fs::exists(watched.Path(AutoPrintFiles::LogName()))) << "nothing is logged";

    // A claim that is gone fails too, with nothing made but the result folder.
    fs::remove(claim);
    // Here the result folder can be made, but there is no file to move into it. The returned
    // message means failure, and the log must not report a print for a file that never arrived.
    EXPECT_TRUE(AutoPrintFiles::Finish(watched.Path(), claim, AutoPrintResult::Of(0, "", 1), FinishedAt));
    EXPECT_TRUE(NamesIn(watched.Path("Отправлено на печать")).empty());
    EXPECT_FALSE(fs::exists(watched.Path(AutoPrintFiles::LogName())));
}

TEST_F(AutoPrintFilesTest, ARequestIsTakenOrWithdrawnByWhoeverRenamesFirst)
{
    // Both sides work by renaming the same file, and a rename succeeds for only one of them. The
    // taker gets the new path with ".taken" added; the one who comes later finds no request under
    // the old name.
    const std::string request = watched.Write("r1.request.json", "{}");
    EXPECT_EQ(AutoPrintFiles::TakeRequest(request), request + ".taken");
    EXPECT_EQ(TempFolder::Read(request + ".taken"), "{}");
    EXPECT_FALSE(AutoPrintFiles::WithdrawRequest(request));
    EXPECT_EQ(TempFolder::Read(request + ".taken"), "{}") << "a taken request is left alone";

    const std::string withdrawn = watched.Write("r2.request.json", "{}");
    EXPECT_TRUE(AutoPrintFiles::WithdrawRequest(withdrawn));
    EXPECT_EQ(AutoPrintFiles::TakeRequest(withdrawn), std::nullopt);
    EXPECT_EQ(NamesIn(watched.Path()), (std::vector<std::string> {"r1.request.json.taken"}));

    // A taken name already there is never replaced.
    const std::string again = watched.Write("r1.request.json", "again");
    // The rename must fail when its target exists. Otherwise the new request would wipe out one
    // that is still being served; here both files keep their content.
    EXPECT_EQ(AutoPrintFiles::TakeRequest(again), std::nullopt);
    EXPECT_EQ(TempFolder::Read(request + ".taken"), "{}");
    EXPECT_EQ(TempFolder::Read(again), "again");
}

TEST_F(AutoPrintFilesTest, TakingAndWithdrawingAtOnceLeavesOneOwner)
{
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const std::string request = watched.Write("r" + std::to_string(round) + ".request.json", "{}");
        std::optional<std::string> taken;
        bool withdrawn = false;
        std::latch start(2);
        {
            // The two threads play the server that takes a request and the caller that withdraws
            // it. As above, the latch starts them together and the end of the block joins them
            // before their results are read.
            std::jthread server([&] {
                start.arrive_and_wait();
                taken = AutoPrintFiles::TakeRequest(request);
            });
            std::jthread verb([&] {
                start.arrive_and_wait();
                withdrawn = AutoPrintFiles::WithdrawRequest(request);
            });
        }
        // Exactly one side may succeed. If both did, a print would run that its caller believes
        // cancelled; if neither did, the request would be lost.
        ASSERT_NE(taken.has_value(), withdrawn);
        EXPECT_EQ(fs::exists(request + ".taken"), taken.has_value());
        EXPECT_FALSE(fs::exists(request));
        // A won withdrawal must leave no file behind, not even under the ".withdrawn" name.
        EXPECT_FALSE(fs::exists(request + ".withdrawn"));
    }
}
