// The kill tests' side of the store driver: a store of its own with a printer listening on
// 127.0.0.1, drivers started and killed, and the checks that prove every code reached the printer
// or a published file at most once, and only when the store holds it as printed.
#pragma once

#include "support/SpawnedProgram.h"
#include "support/TcpByteListener.h"
#include "support/TempFolder.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace StoreKill {

inline constexpr const char* Gtin = "04607004650642";
// Labels whose sending a print attempt announces at once.
inline constexpr int AttemptStep = 10;

// A water code (a serial of 13 characters, checked by (93)) of the batch, numbered.
std::string MarkingCode(char batch, int number);
// The CSV of that many codes of the batch, one a line.
std::string CodeFile(char batch, int count);

struct Statistics {
    int runs = 0;
    int killed = 0;
    // Killed between the first and the last step of a store or file write.
    int insideWrites = 0;
    // Printed codes that reached neither the printer nor a file, the most of one job: of a killed
    // print (one attempt step at most), of an export killed before its staging file existed.
    std::size_t largestPrintLoss = 0;
    std::size_t largestExportLoss = 0;

    void Add(const Statistics& other);
    std::string Text() const;
};

// How a driver ended: its status, and what it wrote when it failed.
struct Ending {
    int status = 0;
    bool killed = false;
};

class StoreLane {
public:
    explicit StoreLane(std::uint64_t seed);

    // A fresh store, the driver importing the codes of a new batch from a CSV; the batch.
    char FreshStore(int codes);
    // The free codes at the last check.
    int FreeCodes() const { return free_; }
    std::mt19937_64& Random() { return random_; }
    const std::string& StorePath() const { return store_; }
    TempFolder& Folder() { return folder_; }

    // The driver's arguments for jobs: prints and exports, or prints only.
    std::vector<std::string> Jobs(int count, bool exports);
    // The arguments to import a code file.
    std::vector<std::string> Import(const std::string& file) const;
    // A new trace file for one driver.
    std::string NewTrace();
    // The driver started on this lane's store, traced, killing itself at the step's hit when given.
    std::unique_ptr<TestSupport::SpawnedProgram> Start(const std::vector<std::string>& command, const std::string& trace,
        const std::optional<std::string>& killAt = std::nullopt);
    // Killed after the delay unless it ended before; how it ended.
    static Ending KillAfter(TestSupport::SpawnedProgram& driver, std::chrono::microseconds delay);
    // Waits for the driver to end on its own.
    static Ending End(TestSupport::SpawnedProgram& driver);
    // Runs the driver to its end; fails the test unless it succeeds.
    void RunToEnd(const std::vector<std::string>& command, const std::string& trace);
    // The copy that starts next: orphans, exports recovered, the undecided ones finished.
    void Settle();

    // The checks after a run, over every run on this store, with the traces of the run's drivers;
    // the run's statistics added.
    void Check(const std::vector<std::string>& traces, Statistics& statistics);

    // The store content, read in its frame.
    std::shared_ptr<const Tamsel::HonestCodeStore::Data> Content() const;

private:
    struct TracedJob {
        bool print = false;
        int perLabel = 0;
        bool staged = false;
        bool done = false;
    };

    std::vector<std::string> Delivered();
    void Reach(const std::string& code, const std::string& where);
    void ReadTraces(const std::vector<std::string>& traces, std::map<std::string, TracedJob>& jobs, Statistics& statistics) const;
    std::string LogOf(const std::string& trace) const;

    std::mt19937_64 random_;
    TempFolder folder_;
    TcpByteListener printer_;
    Tamsel::HonestStoreCodeRules rules_;
    Tamsel::HonestCodeStore::Services services_;
    std::size_t nextDelivery_ = 0;
    int sentinels_ = 0;
    int stores_ = 0;
    int traces_ = 0;
    std::string store_;
    std::string exports_;
    int imported_ = 0;
    int free_ = 0;
    // Every code that reached the printer or a published file, where it did.
    std::map<std::string, std::string> reached_;
    std::set<std::string> published_;
    std::set<std::string> lost_;
};

}
