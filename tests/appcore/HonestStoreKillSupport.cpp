// The kill tests' side of the store driver: lanes, drivers killed, and the checks after each run.
#include "HonestStoreKillSupport.h"

#include "support/Files.h"
#include "support/LoopbackClient.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/StoreRecords.h"
#include "documents/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <thread>

#include <signal.h>

namespace StoreKill {

namespace {

using namespace std::chrono_literals;
using Tamsel::HonestCodeStore;

// The steps of a write; the last one passed, the write is over.
constexpr std::string_view WriteOver = "private.published";

// Runs of whitespace separate words and leave no empty ones. An empty line gives an empty list,
// which is why ReadTraces checks the size before indexing.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// The codes of the lines of a printer stream or an exported file; a line cut short fails the test.
std::vector<std::string> LineCodes(const std::string& text, const std::string& where)
{
    std::vector<std::string> codes;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Text after the last newline means that a label was cut short. It is reported and its
        // codes are left out, while the complete lines before it are still returned.
        if (end == std::string::npos) {
            ADD_FAILURE() << where << " holds a part of a label: " << text.substr(start);
            break;
        }
        std::string_view line(text.data() + start, end - start);
        while (!line.empty()) {
            // A line may hold several codes separated by spaces. Without a space find gives npos,
            // which is cut down to the line's length, so the rest is taken as one code.
            const std::size_t space = std::min(line.find(' '), line.size());
            codes.emplace_back(line.substr(0, space));
            // The separating space is dropped with the code. For "A B" two characters go first;
            // then "B" would ask for two again and is limited to one, because remove_prefix past
            // the end is undefined.
            line.remove_prefix(std::min(space + 1, line.size()));
        }
        start = end + 1;
    }
    return codes;
}

}

std::string MarkingCode(char batch, int number)
{
    // "K", the batch letter and eleven digits make 13 characters, plus the terminating zero. Batch
    // 'b' and number 7 give "Kb00000000007".
    char serial[14];
    std::snprintf(serial, sizeof serial, "K%c%011d", batch, number);
    // The separator is a literal of its own because a hex escape takes in all hex digits that
    // follow: written together, "\x1d93Ab1c" would be read as one escape.
    return std::string("01") + Gtin + "21" + serial + "\x1d" + "93Ab1c";
}

std::string CodeFile(char batch, int count)
{
    std::string file;
    // Forty bytes a line is a reservation to spare reallocations, not a limit. The cast comes
    // before the multiplication so that it is not done in int.
    file.reserve(static_cast<std::size_t>(count) * 40);
    for (int number = 0; number < count; ++number) {
        file += MarkingCode(batch, number);
        file += '\n';
    }
    return file;
}

// Counts are summed but losses take the maximum, so the merged figure stays the worst loss of one
// job, not a total over lanes.
void Statistics::Add(const Statistics& other)
{
    runs += other.runs;
    killed += other.killed;
    insideWrites += other.insideWrites;
    largestPrintLoss = std::max(largestPrintLoss, other.largestPrintLoss);
    largestExportLoss = std::max(largestExportLoss, other.largestExportLoss);
}

std::string Statistics::Text() const
{
    return std::to_string(runs) + " runs, " + std::to_string(killed) + " killed, " + std::to_string(insideWrites)
        + " inside writes, largest loss of a print " + std::to_string(largestPrintLoss) + " codes, of an export "
        + std::to_string(largestExportLoss) + " codes";
}

StoreLane::StoreLane(std::uint64_t seed)
    : random_(seed), services_ {Tamsel::HonestCodeVault::Object(), rules_, nullptr, [] { return std::string("kill test"); }}
{
}

char StoreLane::FreshStore(int codes)
{
    // The letter is worked out from stores_ + 1 because the counter is raised on the next line;
    // the paths below then use the raised value. Letters repeat after 26 stores.
    const char batch = static_cast<char>('a' + (stores_ + 1) % 26);
    const std::string folder = folder_.Folder("store-" + std::to_string(++stores_));
    store_ = folder + "/honest-codes.json";
    exports_ = folder_.Folder("store-" + std::to_string(stores_) + "/exports");
    const std::string file = folder_.Write("store-" + std::to_string(stores_) + "/codes.csv",
        CodeFile(batch, codes));
    // What was seen belongs to the previous store. Kept, it would make Check look for codes that
    // the new store does not hold.
    reached_.clear();
    published_.clear();
    lost_.clear();
    // The import runs to its end without a kill, so the counts set below describe a complete
    // store. Check compares its entries with imported_.
    RunToEnd(Import(file), NewTrace());
    imported_ = codes;
    free_ = codes;
    return batch;
}

std::vector<std::string> StoreLane::Jobs(int count, bool exports)
{
    // One number is drawn whichever command is built, so the sequence of seeds for a lane does not
    // depend on the choice of exports.
    const std::string seed = std::to_string(random_());
    if (exports) {
        return {"work", Gtin, std::to_string(printer_.Port()), exports_, seed, std::to_string(count)};
    }
    return {"print", Gtin, std::to_string(printer_.Port()), seed, std::to_string(count)};
}

std::vector<std::string> StoreLane::Import(const std::string& file) const
{
    return {"import", file};
}

std::string StoreLane::NewTrace()
{
    return folder_.Path("trace-" + std::to_string(++traces_) + ".txt");
}

std::string StoreLane::LogOf(const std::string& trace) const
{
    return trace + ".log";
}

std::unique_ptr<TestSupport::SpawnedProgram> StoreLane::Start(
    const std::vector<std::string>& command, const std::string& trace, const std::optional<std::string>& killAt)
{
    // The store and the options go before the command and its arguments, so --kill-at has to be
    // added before the command is appended.
    std::vector<std::string> arguments {ZQ_BIN_DIR "/honest_store_driver", store_, "--trace", trace};
    if (killAt) {
        arguments.insert(arguments.end(), {"--kill-at", *killAt});
    }
    arguments.insert(arguments.end(), command.begin(), command.end());
    return std::make_unique<TestSupport::SpawnedProgram>(arguments, TestSupport::SpawnedProgram::Variables {}, LogOf(trace));
}

Ending StoreLane::KillAfter(TestSupport::SpawnedProgram& driver, std::chrono::microseconds delay)
{
    std::this_thread::sleep_for(delay);
    // A driver that ended is a zombie until it is waited for: the signal reaches nobody.
    ::kill(driver.Id(), SIGKILL);
    // The signal may come too late, so whether the driver was killed is read from its exit status
    // and not assumed.
    return End(driver);
}

Ending StoreLane::End(TestSupport::SpawnedProgram& driver)
{
    const std::optional<int> status = driver.WaitFor(120s);
    EXPECT_TRUE(status.has_value()) << "the driver did not end";
    // A death by signal is reported as the negative signal number. On a timeout the status also
    // reads -SIGKILL, but killed stays false, since an empty optional does not equal it; the
    // expectation above has already failed.
    return {status.value_or(-SIGKILL), status == -SIGKILL};
}

void StoreLane::RunToEnd(const std::vector<std::string>& command, const std::string& trace)
{
    const auto driver = Start(command, trace);
    const Ending ending = End(*driver);
    // The driver's log goes into the message, as the exit status alone does not say what went
    // wrong.
    EXPECT_EQ(ending.status, 0) << command.front() << ": " << TempFolder::Read(LogOf(trace));
}

// The trace name is not handed back, so a caller cannot include this run among the traces given to
// Check.
void StoreLane::Settle()
{
    RunToEnd({"settle"}, NewTrace());
}

std::vector<std::string> StoreLane::Delivered()
{
    // The listener serves one connection after the other in the order they came: once a
    // connection of the test's own, made after every driver ended, has arrived, all before it did.
    const std::string sentinel = "sentinel " + std::to_string(++sentinels_) + "\n";
    // The numbered text keeps a sentinel of an earlier call from ending this one.
    TestSupport::LoopbackClient(printer_.Port()).Send(sentinel);
    std::vector<std::string> codes;
    for (;;) {
        // nextDelivery_ lives on between calls, so a delivery is read once and later calls
        // continue after the last sentinel.
        const std::optional<std::string> delivery = printer_.WaitForDelivery(nextDelivery_++, 30s);
        if (!delivery) {
            ADD_FAILURE() << "the printer did not get the test's own connection";
            return codes;
        }
        // The comparison must come before the split into codes: the sentinel holds a space and
        // would be counted as two codes.
        if (*delivery == sentinel) {
            return codes;
        }
        for (std::string& code : LineCodes(*delivery, "the printer")) {
            codes.push_back(std::move(code));
        }
    }
}

void StoreLane::Reach(const std::string& code, const std::string& where)
{
    // emplace keeps the first place when the code is already there, so the failure can name both.
    // Reaching the same place twice fails as well.
    const auto [at, added] = reached_.emplace(code, where);
    EXPECT_TRUE(added) << "(a) " << code << " reached " << where << " after " << at->second;
}

std::shared_ptr<const HonestCodeStore::Data> StoreLane::Content() const
{
    // A new store object reads the file under the store's lock. The shared pointer keeps the data
    // alive after that object is gone, and Check relies on it for its pointers to entries.
    const HonestCodeStore store(store_, services_);
    return store.WithLock([&] { return store.ReadQuery(); });
}

void StoreLane::ReadTraces(const std::vector<std::string>& traces, std::map<std::string, TracedJob>& jobs,
    Statistics& statistics) const
{
    for (const std::string& trace : traces) {
        std::string last;
        for (const std::string& line : TestSupport::ReadLines(trace)) {
            const std::vector<std::string> words = Words(line);
            if (words.size() >= 4 && (words[0] == "print" || words[0] == "export")) {
                // The second word names the job and the fourth gives the codes per label: "print
                // J1 12 3" records job J1 with three. A start line also resets both flags, while
                // the later lines set them.
                jobs[words[1]] = {words[0] == "print", std::stoi(words[3]), false, false};
            } else if (words.size() >= 2 && words[0] == "staged") {
                jobs[words[1]].staged = true;
            } else if (words.size() >= 2 && words[0] == "done") {
                jobs[words[1]].done = true;
            }
            last = line;
        }
        // The last line shows where the driver stopped. A step other than the final one means that
        // it ended in the middle of a write; an empty trace has no words and is not counted.
        const std::vector<std::string> words = Words(last);
        if (words.size() >= 2 && words[0] == "step" && words[1] != WriteOver) {
            ++statistics.insideWrites;
        }
    }
}

void StoreLane::Check(const std::vector<std::string>& traces, Statistics& statistics)
{
    // Everything that left the store is gathered before its content is read, because the rules
    // below compare each entry with the places its code reached.
    for (const std::string& code : Delivered()) {
        Reach(code, "the printer");
    }
    for (const auto& entry : std::filesystem::directory_iterator(exports_)) {
        const std::string name = entry.path().filename().string();
        // A staging file is skipped without being remembered. A published one is read once over
        // all checks of this store; reading it again would report its codes as reached twice.
        if (Tamsel::Paths::StagingName(name) || !published_.insert(name).second) {
            continue;
        }
        for (const std::string& code : LineCodes(TempFolder::Read(entry.path().string()), name)) {
            Reach(code, name);
        }
    }

    std::shared_ptr<const HonestCodeStore::Data> content;
    // The assertion leaves the function on failure, since everything after it dereferences
    // content.
    ASSERT_NO_THROW(content = Content()) << "(f) the store does not open";
    const HonestCodeStore previous(store_ + ".previous", services_);
    if (std::filesystem::exists(previous.Path())) {
        EXPECT_NO_THROW(previous.Parse()) << "(f) the previous copy does not open";
    }
    // The pointers refer into content, which must outlive this map. Keyed by code, the map counts
    // distinct codes, so a duplicate does not hide a lost one.
    std::map<std::string, const HonestCodeStore::Entry*> entries;
    for (const auto& product : content->Products) {
        for (const auto& [key, entry] : product.Codes) {
            entries.emplace(entry.Code, &entry);
        }
    }
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(imported_)) << "(f) codes were lost or added";
    EXPECT_TRUE(content->PendingPrints.empty()) << "(c) a pending print is left";
    EXPECT_TRUE(content->Exports.empty()) << "(c) an export reservation is left";

    std::map<std::string, TracedJob> jobs;
    ReadTraces(traces, jobs, statistics);
    free_ = 0;
    std::map<std::string, std::size_t> lostByJob;
    for (const auto& [code, entry] : entries) {
        EXPECT_NE(entry->State, "reserved") << "(c) " << code << " is still reserved for " << entry->Job;
        const auto reached = reached_.find(code);
        if (entry->State == "free") {
            ++free_;
            // The message is evaluated on failure alone, that is when reached is not the end, so
            // the dereference in it is valid.
            EXPECT_EQ(reached, reached_.end()) << "(d) " << code << " is free and reached " << reached->second;
        } else if (entry->State == "printed" && reached == reached_.end() && lost_.insert(code).second) {
            // A lost code is marked printed but was seen nowhere. The insert into lost_ charges it
            // to the run in which it first shows; otherwise the next check would find it again
            // under a job missing from its traces and fail.
            ++lostByJob[entry->PrintedJob];
        }
    }
    for (const auto& [code, where] : reached_) {
        const auto entry = entries.find(code);
        // The end test comes first, so a code that the store does not hold fails the expectation
        // instead of being dereferenced.
        EXPECT_TRUE(entry != entries.end() && entry->second->State == "printed")
            << "(b) " << code << " reached " << where << " and is not printed";
    }
    for (const auto& [job, count] : lostByJob) {
        const auto traced = jobs.find(job);
        if (traced == jobs.end()) {
            ADD_FAILURE() << "(e) " << count << " codes of " << job << ", a job of no driver of this run, were lost";
            continue;
        }
        const TracedJob& of = traced->second;
        EXPECT_FALSE(of.done) << "(e) a finished job lost " << count << " codes";
        // A reference is taken so that the maximum is written back to the figure for this kind of
        // job.
        std::size_t& largest = of.print ? statistics.largestPrintLoss : statistics.largestExportLoss;
        largest = std::max(largest, count);
        if (of.print) {
            // The step is counted in labels and the loss in codes, hence the product. With three
            // codes per label, up to three times AttemptStep may be lost.
            EXPECT_LE(count, static_cast<std::size_t>(AttemptStep * of.perLabel))
                << "(e) a killed print lost more than one attempt step";
        } else {
            EXPECT_FALSE(of.staged) << "(e) an export lost " << count << " codes after its staging file existed";
        }
    }
    // A check whose store could not be opened has returned earlier and is not counted as a run.
    ++statistics.runs;
}

}
