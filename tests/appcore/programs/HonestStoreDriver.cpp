// Not a test: drives the marking-code store as the program's outputs do, by hand or for the kill
// tests, with the program's own sealing and code rules.
// Usage: honest_store_driver STORE [--trace FILE] [--kill-at STEP:HIT] COMMAND ...
//   import FILE                        the lines of a code file (CSV, one code a line)
//   load FILE                          the file loaded as the codes window loads it, with its record
//   refresh FILE                       the loaded file of that name read again from disk
//   work GTIN PORT EXPORTS SEED COUNT  COUNT jobs: prints to 127.0.0.1:PORT, exports into EXPORTS
//   print GTIN PORT SEED COUNT         COUNT print jobs only
//   settle                             the orphaned jobs and the open exports, as a copy starting
//   states                             every code's state and the code, one a line, tab between
// Jobs hold a lock in STORE's folder under "driver-jobs" while they run. Exit codes: 0 done,
// 1 a failure, 3 the store no longer held a job this copy ran, 5 too few free codes.
#include "StoreDriverJobs.h"
#include "StoreDriverTrace.h"

#include "appcore/codes/HonestCodeVault.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreCodeRules.h"
#include "appcore/codes/store/StoreRecords.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Arguments {
    std::string store;
    std::string trace;
    std::string killStep;
    int killHit = 0;
    std::vector<std::string> command;
};

std::optional<Arguments> Read(int argc, char** argv)
{
    Arguments read;
    std::vector<std::string> rest(argv + 1, argv + argc);
    if (rest.empty()) {
        return std::nullopt;
    }
    read.store = rest.front();
    for (std::size_t index = 1; index < rest.size(); ++index) {
        if (rest[index] == "--trace" && index + 1 < rest.size()) {
            read.trace = rest[++index];
        } else if (rest[index] == "--kill-at" && index + 1 < rest.size()) {
            const std::string& at = rest[++index];
            const std::size_t colon = at.rfind(':');
            if (colon == std::string::npos) {
                return std::nullopt;
            }
            read.killStep = at.substr(0, colon);
            read.killHit = std::stoi(at.substr(colon + 1));
        } else {
            read.command.assign(rest.begin() + static_cast<std::ptrdiff_t>(index), rest.end());
            break;
        }
    }
    if (read.command.empty()) {
        return std::nullopt;
    }
    return read;
}

int Jobs(StoreDriver::Work& work, int count, bool exports)
{
    std::uniform_int_distribution<int> kind(0, 2);
    for (int job = 0; job < count; ++job) {
        if (exports && kind(work.random) == 0) {
            StoreDriver::ExportJob(work);
        } else {
            StoreDriver::PrintJob(work);
        }
    }
    return 0;
}

int Run(const Arguments& arguments)
{
    const StoreDriver::Trace trace(arguments.trace);
    if (!arguments.killStep.empty()) {
        trace.KillAt(arguments.killStep, arguments.killHit);
    } else if (!arguments.trace.empty()) {
        trace.FollowSteps();
    }
    trace.Line("started " + std::to_string(::getpid()));
    const Tamsel::HonestStoreCodeRules rules;
    const Tamsel::HonestCodeStore::Services services {Tamsel::HonestCodeVault::Object(), rules, nullptr,
        [] { return std::string("driver"); }};
    const Tamsel::HonestCodeStore store(arguments.store, services);
    const std::string jobFolder = (std::filesystem::path(arguments.store).parent_path() / "driver-jobs").string();
    std::filesystem::create_directories(jobFolder);

    const std::vector<std::string>& command = arguments.command;
    if (command[0] == "import" && command.size() == 2) {
        StoreDriver::ImportFile(store, trace, command[1]);
        return 0;
    }
    if (command[0] == "load" && command.size() == 2) {
        StoreDriver::LoadFile(store, trace, command[1]);
        return 0;
    }
    if (command[0] == "refresh" && command.size() == 2) {
        StoreDriver::RefreshFile(store, trace, command[1]);
        return 0;
    }
    if (command[0] == "states" && command.size() == 1) {
        for (const auto& product : store.ReadQuery()->Products) {
            for (const auto& [key, entry] : product.Codes) {
                std::cout << entry.State << "\t" << entry.Code << "\n";
            }
        }
        return 0;
    }
    if (command[0] == "settle" && command.size() == 1) {
        return StoreDriver::Settle(store, trace, jobFolder) ? 0 : 1;
    }
    const bool exports = command[0] == "work" && command.size() == 6;
    if (exports || (command[0] == "print" && command.size() == 5)) {
        const std::size_t seed = exports ? 4 : 3;
        StoreDriver::Work work {store, trace, command[1], std::stoi(command[2]), exports ? command[3] : std::string(),
            jobFolder, std::mt19937_64(std::stoull(command[seed]))};
        return Jobs(work, std::stoi(command[seed + 1]), exports);
    }
    std::cerr << "unknown command " << command[0] << "\n";
    return 1;
}

}

int main(int argc, char** argv)
{
    const std::optional<Arguments> arguments = Read(argc, argv);
    if (!arguments) {
        std::cerr << "usage: honest_store_driver STORE [--trace FILE] [--kill-at STEP:HIT] "
                     "import FILE | load FILE | refresh FILE | work GTIN PORT EXPORTS SEED COUNT | print GTIN PORT SEED COUNT | settle "
                     "| states\n";
        return 1;
    }
    try {
        return Run(*arguments);
    } catch (const StoreDriver::Stop& stop) {
        return stop.code;
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
}
