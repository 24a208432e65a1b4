// The print journal: exact line bytes, trimming to the newer half, links refused, recent lines.
#include "appcore/printing/PrintClock.h"
#include "appcore/printing/PrintJournal.h"
#include "core/json/Json.h"
#include "ZiverPrintSamples.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono;
using Orvane::Core::Json;
using Tamsel::PrintJournal;
using Tamsel::ZiverPrintOutcome;
using Tamsel::ZiverPrintState;
using namespace ZiverPrintSamples;

// Writes print outcomes to a journal file in a temporary folder and checks the bytes on disk and
// the entries read back. Record appends one JSON line and then, if the file has passed SizeLimit,
// rewrites it with the newer half of its lines; Recent parses the last lines and leaves out those
// that are not sound objects. Tests seed the file directly when they need a certain size or
// damaged content. Most records use this one fixed time, so equal jobs give lines of equal length.
const system_clock::time_point LeapEvening = sys_days(2024y / February / 29) + 23h + 59min + 59s + 900ms;

class PrintJournalTest : public testing::Test {
protected:
    // Declared first because the path is built from it and the journal from the path; members are
    // initialized in the order of declaration.
    TempFolder folder;
    std::string path = folder.Path("runtime/profile/print-journal.jsonl");
    PrintJournal journal {path};

    void Record(const std::string& jobId, const std::string& detail = "x") const
    {
        journal.Record(Job(jobId), Binding(), ZiverPrintOutcome {ZiverPrintState::Submitted, detail}, LeapEvening);
    }

    // The length of the line Record(jobId) appends, line feed included.
    std::size_t LineLength(const std::string& jobId) const
    {
        // The line is written to a separate folder, so measuring it leaves the journal under test
        // untouched. Its detail is the same "x" that Record uses by default, or the lengths would
        // differ.
        TempFolder scratch;
        PrintJournal(scratch.Path("j.jsonl"))
            .Record(Job(jobId), Binding(), ZiverPrintOutcome {ZiverPrintState::Submitted, "x"}, LeapEvening);
        return std::filesystem::file_size(scratch.Path("j.jsonl"));
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream text(TempFolder::Read(path));
        // getline drops the line feed, and one at the very end of the file does not produce an
        // extra empty line.
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(PrintJournalTest, ALineHoldsTheKeysInOrderCompactAndWebSafe)
{
    const Tamsel::ZiverPrintJob job = Job();
    // Stops the test early if the sample's bytes have changed, before the long comparison below
    // fails for that reason.
    ASSERT_EQ(job.Sha256, "d618edb8d909c45154e6235b280754eb83520eae7f4cb503c8aa47303cb8c137");
    journal.Record(job, Tamsel::ZiverPrinterBinding {"Принтер XP"},
        ZiverPrintOutcome {ZiverPrintState::DeliveryUnknown, "Сбой <&> 'ok' +1"}, LeapEvening);

    EXPECT_EQ(TempFolder::Read(path),
        R"({"time":"2024-02-29T23:59:59Z","job":"run-0123456789ab-1-5",)"
        R"("printer":"\u041F\u0440\u0438\u043D\u0442\u0435\u0440 XP","profile":"xp-365b","revision":3,)"
        R"("language":"Tspl","copies":5,"bytes":34,)"
        R"("sha256":"d618edb8d909c45154e6235b280754eb83520eae7f4cb503c8aa47303cb8c137",)"
        R"("state":"DeliveryUnknown","detail":"\u0421\u0431\u043E\u0439 \u003C\u0026\u003E \u0027ok\u0027 \u002B1"})"
        "\n");
}

TEST_F(PrintJournalTest, DetailsAreCutTo300UnitsAndAMissingDetailIsEmpty)
{
    std::string cyrillic;
    // Each letter is one UTF-16 unit but two bytes, so a limit counted in bytes would keep 150
    // letters, not 300.
    for (int i = 0; i < 400; ++i) {
        cyrillic += "я";
    }
    Record("long", cyrillic);
    auto zpl = Job("zpl");
    // The language is changed on a copy of the profile's values, from which a new profile is
    // built.
    auto fields = zpl.Profile.Values();
    fields.Language = Orvane::Print::PrinterLanguage::Zpl;
    zpl.Profile = Orvane::Print::ZiverPrinterProfile(fields);
    // A detail of nullopt is written as an empty string, so the key is still there to read.
    journal.Record(zpl, Binding(), ZiverPrintOutcome {ZiverPrintState::Refused, std::nullopt}, LeapEvening);

    const auto lines = journal.Recent(10);
    ASSERT_EQ(lines.size(), 2U);
    const std::string kept = lines[0]["detail"];
    EXPECT_EQ(Orvane::Core::Utf16::Length(kept), 300U);
    EXPECT_EQ(kept.substr(0, 2), "я");
    EXPECT_EQ(lines[1]["detail"], "");
    EXPECT_EQ(lines[1]["language"], "Zpl");
    EXPECT_EQ(lines[1]["state"], "Refused");
}

TEST_F(PrintJournalTest, WithoutATimeThePrintClocksInstantIsWrittenInUtc)
{
    class Fixed final : public Tamsel::TimeProvider {
    public:
        // 15:00 at +03:00 is 12:00 UTC.
        system_clock::time_point UtcNow() const override { return sys_days(2025y / March / 8) + 12h; }
        seconds LocalOffset(system_clock::time_point) const override { return 3h; }
    };
    Tamsel::PrintClock::Replace(std::make_shared<Fixed>());
    journal.Record(Job(), Binding(), ZiverPrintOutcome {ZiverPrintState::Submitted, "x"});
    Tamsel::PrintClock::Replace(nullptr);

    // The clock's +03:00 offset must not show; local time would read 15:00.
    EXPECT_EQ(journal.Recent(1).at(0)["time"], "2025-03-08T12:00:00Z");
}

TEST_F(PrintJournalTest, AFileOfExactlyTheLimitStaysAndOneByteMoreIsCutToTheNewerHalf)
{
    // Measured with the same job id that is recorded below, since the id's length is part of the
    // line's length.
    const std::size_t line = LineLength("last");
    for (const std::size_t extra : {0U, 1U}) {
        SCOPED_TRACE(extra);
        // Two filler lines so that the appended line ends exactly at the limit (plus `extra`).
        const std::size_t filler = PrintJournal::SizeLimit - line + extra;
        // The two fillers and their two line feeds add up to `filler` bytes, hence the 1 and the 2
        // taken off. With the appended line the file comes to SizeLimit + extra.
        const std::string first(filler / 2 - 1, 'a');
        const std::string second(filler - first.size() - 2, 'b');
        folder.Write("runtime/profile/print-journal.jsonl", first + "\n" + second + "\n");
        Record("last");

        const auto lines = Lines();
        if (extra == 0) {
            EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(PrintJournal::SizeLimit));
            EXPECT_EQ(lines.size(), 3U);
        } else {
            // Three lines: the older one is dropped.
            ASSERT_EQ(lines.size(), 2U);
            EXPECT_EQ(lines[0], second);
            // What remains is the second filler, its line feed and the new line, whose length
            // already includes its own.
            EXPECT_EQ(std::filesystem::file_size(path), second.size() + line + 1);
        }
    }
}

TEST_F(PrintJournalTest, WithAnOddCountTheNewerHalfIsTheLarger)
{
    // Eight fillers and the new line make 9: four are dropped, five stay, and the first kept is
    // "5.". Nine fillers make 10: five are dropped, five stay, beginning with "6.".
    for (const int fillers : {8, 9}) {
        SCOPED_TRACE(fillers);
        std::string text;
        for (int i = 1; i <= fillers; ++i) {
            // The lines are long enough for eight of them to pass the limit and for the kept half
            // to fit within it.
            text += std::to_string(i) + std::string(140'000, '.') + "\n";
        }
        folder.Write("runtime/profile/print-journal.jsonl", text);
        Record("newest");

        const auto lines = Lines();
        const int total = fillers + 1;
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(total - total / 2));
        EXPECT_EQ(lines[0].substr(0, 2), std::to_string(total / 2 + 1) + ".");
        EXPECT_NE(lines.back().find("\"newest\""), std::string::npos);
    }
}

TEST_F(PrintJournalTest, ANewerHalfStillOverTheLimitFailsAndKeepsTheAppendedLine)
{
    // Of the three lines after the append, trimming drops "old", but the next line alone fills the
    // limit, so the rest is still too large.
    const std::string text = "old\n" + std::string(PrintJournal::SizeLimit, 'h') + "\n";
    folder.Write("runtime/profile/print-journal.jsonl", text);
    try {
        Record("kept");
        // Reached only if Record returned without throwing.
        ADD_FAILURE() << "rewritten";
    } catch (const Tamsel::TamselError& error) {
        EXPECT_EQ(error.Code(), "OUTPUT_LIMIT");
    }
    const auto lines = Lines();
    // The append comes before the trimming and is not undone: all three lines remain, the oldest
    // included.
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "old");
    EXPECT_NE(lines[2].find("\"kept\""), std::string::npos);
}

TEST_F(PrintJournalTest, ALinkAtOrAboveThePathIsRefusedAndNothingWritten)
{
    const std::string target = folder.Write("outside/target.jsonl", "before\n");
    folder.Link("runtime/profile/print-journal.jsonl", target);
    // Used twice: first with the journal file itself a link, then with a folder above it.
    const auto refused = [this] {
        try {
            Record("linked");
            ADD_FAILURE() << "written";
        } catch (const Tamsel::TamselError& error) {
            EXPECT_EQ(error.Code(), "SYMLINK_REFUSED");
        }
    };
    refused();
    EXPECT_EQ(TempFolder::Read(target), "before\n");
    // Reading refuses the link just as writing does.
    EXPECT_THROW(journal.Recent(5), Tamsel::TamselError);

    // remove_all deletes a link itself and does not follow it, so the target outside is left
    // alone.
    std::filesystem::remove_all(folder.Path("runtime"));
    folder.Link("runtime", folder.Folder("outside/runtime"));
    refused();
    // Not even the "profile" folder may be created through the linked folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path("outside/runtime")));
}

TEST_F(PrintJournalTest, RecentGivesTheLastObjectLinesOldestFirst)
{
    // The file has not been created yet; that reads as no entries and is not an error.
    EXPECT_TRUE(journal.Recent(10).empty());

    // A byte order mark is accepted before any line's object, and so is a carriage return at its
    // end. Skipped are the array, the object cut short, the plain text and the object with a
    // repeated key. The last line counts although no line feed ends it.
    folder.Write("runtime/profile/print-journal.jsonl",
        "\xEF\xBB\xBF{\"n\":1}\n"
        "[1,2]\n"
        "{\"n\":2}\r\n"
        "{\"n\":\n"
        "\xEF\xBB\xBF{\"n\":3}\r"
        "\n"
        "not json\n"
        "{\"n\":4,\"n\":5}\n"
        "{\"n\":6}");
    std::vector<int> numbers;
    for (const Json& entry : journal.Recent(100)) {
        numbers.push_back(entry["n"]);
    }
    EXPECT_EQ(numbers, (std::vector<int> {1, 2, 3, 6}));
    // The count is taken over lines, damaged ones included.
    EXPECT_EQ(journal.Recent(2).size(), 1U);
}

TEST_F(PrintJournalTest, RecentClampsTheCountTo1Through5000)
{
    std::string text;
    for (int i = 0; i < 5003; ++i) {
        text += "{\"n\":" + std::to_string(i) + "}\n";
    }
    folder.Write("runtime/profile/print-journal.jsonl", text);
    // Entries run from 0 to 5002. Counts of 0 and -7 become 1 and give just the last; 5000 begins
    // at 5003 - 5000 = 3, and 100,000 is lowered to the same 5000.
    const struct {
        int count;
        std::size_t size;
        int first;
    } rows[] = {{0, 1, 5002}, {-7, 1, 5002}, {3, 3, 5000}, {5000, 5000, 3}, {100'000, 5000, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        const auto entries = journal.Recent(row.count);
        ASSERT_EQ(entries.size(), row.size);
        EXPECT_EQ(entries.front()["n"], row.first);
        EXPECT_EQ(entries.back()["n"], 5002);
    }
}

TEST_F(PrintJournalTest, ConcurrentRecordsFromManyJournalValuesGiveWholeLines)
{
    constexpr int Threads = 8;
    constexpr int PerThread = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([this, t] {
            // Each thread has a journal of its own on the same path, so the writers cannot rely on
            // a lock held inside one shared object.
            const PrintJournal own(path);
            for (int i = 0; i < PerThread; ++i) {
                own.Record(Job("t" + std::to_string(t) + "-" + std::to_string(i)), Binding(),
                    ZiverPrintOutcome {ZiverPrintState::Submitted, std::string(200, 'd')}, LeapEvening);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const auto lines = Lines();
    // 8 × 40 = 320 lines, which must stay within SizeLimit, as trimming would drop some.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(Threads * PerThread));
    std::set<std::string> jobs;
    for (const Json& entry : journal.Recent(5000)) {
        jobs.insert(entry["job"].get<std::string>());
    }
    // Every job id is different and Recent skips damaged lines, so equal counts mean that no line
    // was lost, doubled or mixed with another.
    EXPECT_EQ(jobs.size(), lines.size());
}

}
