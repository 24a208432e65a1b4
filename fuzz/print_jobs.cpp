// Fuzz target: the store of print runs reading its folder, as the start does before it offers the
// unfinished runs. The first byte's lowest bit seals the rest under the run's key, as a run with
// marking codes is kept; the rest is the file of the run "fuzz". Reading must give the run or one
// problem line of the reader's own refusal; a run read must give the offer's texts, and saved and
// read again it must come back the same but for its printed codes, and unchanged after that.
#include "appcore/codes/HonestCodeVault.h"
#include "appcore/host/start/Program.h"
#include "appcore/runs/PrintJobStore.h"
#include "appcore/runs/PrintJobTexts.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view FileName = "job-fuzz.json";

const fs::path& RunFolder()
{
    static const fs::path folder = fs::temp_directory_path() / ("fuzz_print_jobs_" + std::to_string(::getpid()));
    return folder;
}

fs::path JobsFolder() { return RunFolder() / "print-jobs"; }

void Put(std::span<const unsigned char> bytes)
{
    fs::remove_all(JobsFolder());
    fs::create_directories(JobsFolder());
    std::ofstream(JobsFolder() / FileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Named in the crash report: a load leaves no more of a failure than its line.
[[noreturn]] void Fault(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

std::string FirstProblem(const Tamsel::PrintJobStore::Loaded& loaded)
{
    return loaded.problems.empty() ? std::string() : loaded.problems.front();
}

// A coded error of the libraries: its code in capitals, ": " and its field.
bool CodedError(std::string_view reason)
{
    const std::size_t colon = reason.find(": ");
    return colon != std::string_view::npos && colon > 0
        && reason.substr(0, colon).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string_view::npos;
}

// The load turns every failure into a line, so the line tells the reader's own refusals (its Russian
// texts and the vault's, a coded error of the value rules, the JSON parser's, the picture check's
// Base64FormatError) from a fault it only happened to catch (an out_of_range, a JSON type error).
bool OwnRefusal(std::string_view problem)
{
    const std::string lead = std::string(FileName) + ": ";
    if (!problem.starts_with(lead)) {
        return false;
    }
    const std::string_view reason = problem.substr(lead.size());
    const bool russian = reason.starts_with("\xD0") || reason.starts_with("\xD1");
    // A number too large for a double is the parser's failure as well, under its out_of_range number.
    const bool json = reason.starts_with("[json.exception.parse_error.") || reason.starts_with("[json.exception.out_of_range.406]")
        || reason.starts_with("A NUL byte at byte ") || reason.starts_with("The maximum configured depth of ");
    return russian || json || CodedError(reason) || reason == "The input is not a valid base64 text";
}

Tamsel::PrintJob OnlyRun(const Tamsel::PrintJobStore& store)
{
    Tamsel::PrintJobStore::Loaded loaded = store.Load();
    if (loaded.runs.size() != 1 || !loaded.problems.empty()) {
        Fault("a saved run did not read back: " + FirstProblem(loaded));
    }
    return std::move(loaded.runs.front());
}

// The run's file but for the codes, which a save keeps only as store keys for the printed labels.
Orvane::Core::Json WithoutCodes(const Tamsel::PrintJob& run)
{
    Orvane::Core::Json object = run.ToJson();
    object.erase("codes");
    return object;
}

// What the offer of an unfinished run shows of it; a failure here aborts the run.
void OfferTexts(const Tamsel::PrintJob& run)
{
    Tamsel::PrintJobTexts::Offer(run, "");
    Tamsel::PrintJobTexts::CloseQuestion(run);
    if (run.InFlightFirst && run.InFlightLast) {
        Tamsel::PrintJobTexts::Flight(run, *run.InFlightFirst, *run.InFlightLast);
        Tamsel::PrintJobTexts::LastHint(run, *run.InFlightFirst, *run.InFlightLast);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The vault keeps its key in the run's own folders, with no Secret Service to ask.
    fs::create_directories(RunFolder() / "data");
    fs::create_directories(RunFolder() / "config");
    setenv("XDG_DATA_HOME", (RunFolder() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (RunFolder() / "config").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    Tamsel::HonestCodeVault::Seal(std::vector<unsigned char>(1));
    // A run's document is checked against the schema the program starts with.
    Tamsel::Program::LoadCoreDefinitions(ZQ_POLICY_FILE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::span<const unsigned char> rest(data + 1, size - 1);
    Put((data[0] & 1) != 0 ? Tamsel::HonestCodeVault::Seal(rest) : std::vector<unsigned char>(rest.begin(), rest.end()));
    const Tamsel::PrintJobStore store(JobsFolder().string());
    const Tamsel::PrintJobStore::Loaded loaded = store.Load();
    if (loaded.runs.empty()) {
        if (loaded.problems.size() != 1 || !OwnRefusal(loaded.problems.front())) {
            Fault("not the reader's own refusal: " + FirstProblem(loaded));
        }
        return 0;
    }
    if (loaded.runs.size() != 1 || !loaded.problems.empty()) {
        Fault("a run and a problem from one file: " + FirstProblem(loaded));
    }
    Tamsel::PrintJob first = loaded.runs.front();
    OfferTexts(first);
    store.Save(first);
    Tamsel::PrintJob second = OnlyRun(store);
    if (WithoutCodes(second) != WithoutCodes(first)) {
        Fault("the run changed when saved and read again");
    }
    store.Save(second);
    if (OnlyRun(store).ToJson() != second.ToJson()) {
        Fault("a run read back changed when saved again");
    }
    return 0;
}
