// The main window killed while it keeps two tabs for recovery, at random moments and inside its
// writes, and the next start restoring exactly what it last wrote or the write it was killed in:
// never a failed offer, never part of a document.
#include "ShellFixture.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "documents/recovery/RecoveryFiles.h"
#include "editor/DocumentSession.h"
#include "mainwindow/session/SessionRecovery.h"
#include "platform/processes/Processes.h"
#include "support/EditorLabels.h"
#include "support/SpawnedProgram.h"

#include <csignal>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Tamsel::RecoveryFiles;

// Must be a multiple of Side, since each batch starts and checks that many writers. With 200, the
// 100 even numbers are killed after a random delay and the 100 odd ones when a write is seen to
// begin.
constexpr int Kills = 200;

// One completed write the writer reported: the index hash and each tab's document hash.
struct ReportedWrite {
    std::string IndexHash;
    // Keyed by tab id. A key "unknown" in place of the ids means the writer could not say which
    // documents that write held.
    std::map<std::string, std::string> Documents;
};

// Each line is an index hash followed by words of the form id=hash, separated by spaces. The lines
// are in the order of the writes, so the last element is the newest completed one.
std::vector<ReportedWrite> ReadReport(const std::string& path)
{
    std::vector<ReportedWrite> writes;
    const std::string text = TempFolder::Read(path);
    std::istringstream lines(text);
    std::string line;
    // A line cut by the kill has no line break and was never complete.
    std::size_t read = 0;
    // Adds each line's length plus its line break. For "ab\ncd", 5 characters, the first line
    // brings the sum to 3 and is kept; the second brings it to 6, past the end, so it had no break
    // and is dropped.
    while (std::getline(lines, line) && (read += line.size() + 1) <= text.size()) {
        std::istringstream words(line);
        ReportedWrite write;
        words >> write.IndexHash;
        for (std::string word; words >> word;) {
            const std::size_t equals = word.find('=');
            // A word without "=" becomes a key with an empty value, which is how a bare "unknown"
            // is read.
            write.Documents[word.substr(0, equals)] = equals == std::string::npos ? std::string() : word.substr(equals + 1);
        }
        writes.push_back(std::move(write));
    }
    return writes;
}

// Documents are compared by the hash of their compact text, so a missing or altered part shows as
// a different hash.
std::string DocumentHash(const Json& document) { return ValueRules::Hash(Orvane::Core::CompactText(document)); }

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    std::error_code failure;
    // Uses the error-code forms because the writer changes the folder during the listing; a
    // missing folder or a failed step ends the loop with the names found so far instead of
    // throwing.
    for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end; entry.increment(failure)) {
        names.insert(entry->path().filename().string());
    }
    return names;
}

class ShellRecoveryKillTest : public ShellFixture {};

TEST_F(ShellRecoveryKillTest, AKilledWindowComesBackAsItsLastWriteOrTheWriteItWasKilledIn)
{
    // A fixed seed repeats the same delays on each run, although the writers' own timing still
    // varies.
    std::mt19937 random(20261219);
    int lastReported = 0;
    int underWay = 0;
    int insideWrites = 0;
    int unnoted = 0;
    // Writers run side by side, each killed in turn, to keep the run short.
    constexpr int Side = 2;
    // Each batch goes through three passes: start the writers, kill them one after another, then
    // check what each left. Profile, label, report and log are separate for each kill, so the
    // writers do not disturb one another.
    for (int batch = 0; batch < Kills; batch += Side) {
        std::vector<std::unique_ptr<TempFolder>> runs;
        std::vector<std::unique_ptr<TestSupport::SpawnedProgram>> writers;
        for (int kill = batch; kill < batch + Side; ++kill) {
            runs.push_back(std::make_unique<TempFolder>(FreshProfile(), std::vector<std::string>()));
            Json document = TestSupport::Label(58, 40, {TestSupport::Text(1, 5, 5, 40, 8, "Сыр")});
            document["title"] = "Файл";
            const std::string label = files.Write("label-" + std::to_string(kill) + ".ov", document.dump());
            writers.push_back(std::make_unique<TestSupport::SpawnedProgram>(
                std::vector<std::string> {ZQ_BIN_DIR "/recovery_writer", runs.back()->Path(), label,
                    files.Path("report-" + std::to_string(kill) + ".txt"), std::to_string(random())},
                TestSupport::SpawnedProgram::Variables {{"QT_QPA_PLATFORM", "offscreen"}},
                files.Path("writer-" + std::to_string(kill) + ".log")));
        }
        for (int kill = batch; kill < batch + Side; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            const std::string report = files.Path("report-" + std::to_string(kill) + ".txt");
            const std::string sessions = runs[kill - batch]->Path("sessions");
            TestSupport::SpawnedProgram& writer = *writers[kill - batch];
            const auto started = std::chrono::steady_clock::now();
            // A kill before the first reported write might leave nothing to restore, so the test
            // waits for the report to begin. After 20 s it fails and shows the writer's log.
            while (TempFolder::Read(report).empty()) {
                ASSERT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20))
                    << TempFolder::Read(files.Path("writer-" + std::to_string(kill) + ".log"));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (kill % 2 == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 250));
            } else {
                // Inside a write: a generation folder or a staged file appeared.
                const std::set<std::string> before = Entries(sessions);
                const auto waiting = std::chrono::steady_clock::now();
                // Polls without sleeping, because a pause could miss the short time in which the
                // write is under way. The 2 s limit keeps a writer that has gone quiet from
                // blocking the run.
                while (Entries(sessions) == before && std::chrono::steady_clock::now() - waiting < std::chrono::seconds(2)) {
                }
                // Up to 2999 microseconds more, so the kills fall at different steps of the write
                // and not just at its start.
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
                ++insideWrites;
            }
            ::kill(writer.Id(), SIGKILL);
            // The process must have ended before its folder is read, or the files could still
            // change under the check.
            ASSERT_TRUE(writer.WaitFor(std::chrono::seconds(5)).has_value());
        }
        for (int kill = batch; kill < batch + Side; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            const std::string report = files.Path("report-" + std::to_string(kill) + ".txt");
            const TempFolder& run = *runs[kill - batch];
            const std::string sessions = run.Path("sessions");
            const std::vector<ReportedWrite> reported = ReadReport(report);
            ASSERT_FALSE(reported.empty());
            const RecoveryFiles recovery;
            std::optional<Tamsel::RecoveryRecord> record;
            // Loading without an exception is part of the claim: a half-written generation must be
            // passed over, not reported as damage.
            ASSERT_NO_THROW(record = recovery.LoadCaptured(recovery.Capture(sessions)));
            ASSERT_TRUE(record.has_value());
            const std::optional<std::string> hash = RecoveryFiles::IndexHash(record);
            const auto found = std::ranges::find(reported, hash, &ReportedWrite::IndexHash);
            if (found != reported.end()) {
                // A completed write must replace the one before it, so finding an older reported
                // index would mean that finished work was lost.
                ASSERT_EQ(found, reported.end() - 1) << "an earlier write than the last reported one";
                if (found->Documents.contains("unknown")) {
                    // The writer saw the write end at a state it had not noted.
                    ++unnoted;
                } else {
                    ASSERT_EQ(found->Documents.size(), record->Tabs.size());
                    for (const Tamsel::RecoveredTab& tab : record->Tabs) {
                        EXPECT_EQ(found->Documents.at(tab.Id), DocumentHash(tab.Document)) << tab.Id;
                    }
                    ++lastReported;
                }
            } else {
                // The index is not in the report, so the kill came after the new index was in
                // place and before its line was complete.
                ++underWay;
            }

            // A real window now starts on the killed writer's profile and must restore the same
            // tabs, in the same order, as the record read directly above.
            auto shell = std::make_unique<TamselShell>("Light", run.Path());
            shell->show();
            QCoro::Task<> offer = shell->Recovery().BeginOffer();
            Answer(*shell, "recovery-session", "restore");
            // Killed between a save and its write, the file's tab comes back as a copy, and says so.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !shell->Recovery().OfferRunning() || shell->Context().VisibleWindow("message"); }, 5000));
            if (QWidget* message = shell->Context().VisibleWindow("message")) {
                ClickAndWaitClosed(*shell, *message, "message.close", "message");
            }
            QCoro::waitFor(std::move(offer));
            EXPECT_EQ(shell->Context().VisibleWindow("recovery-error"), nullptr) << shell->ErrorText().toStdString();
            ASSERT_EQ(shell->Tabs().All().size(), record->Tabs.size());
            for (std::size_t index = 0; index < record->Tabs.size(); ++index) {
                EXPECT_EQ(shell->Tabs().All()[index]->Id, record->Tabs[index].Id);
                EXPECT_EQ(DocumentHash(*shell->Tabs().All()[index]->Session->CurrentShared()), DocumentHash(record->Tabs[index].Document));
            }
            // Once the offer has ended, the marker must name this process instead of the killed
            // one.
            EXPECT_EQ(shell->Recovery().LastExit(), "running " + std::to_string(Orvane::Platform::Processes::CurrentId()));
            // An EXPECT does not end the test by itself, so this stops at the first bad kill and
            // spares the remaining ones.
            if (HasFatalFailure() || HasFailure()) {
                return;
            }
        }
    }
    std::cout << "kills: " << Kills << ", inside a write: " << insideWrites << ", last reported write restored: " << lastReported
              << ", write under way restored: " << underWay << ", last write not noted by the writer: " << unnoted << "\n";
    // Runs counted here skip the comparison of documents, so too many would empty the test of
    // meaning: with 200 kills, at most 19 are accepted.
    EXPECT_LT(unnoted, Kills / 10);
}

}
