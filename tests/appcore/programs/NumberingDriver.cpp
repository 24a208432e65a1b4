// Numbering runs over a profile's counter and marking-code stores, for the numbering's kill tests.
// Usage: numbering_driver PROFILE LOG [--kill-at STEP:HIT] COMMAND ...
//   work SEED RUNS   RUNS runs, each a print of 1-4 labels or a file export (with codes or counters only)
//   import COUNT     a code file of COUNT codes of one product
//   recover          what a copy starting after a crash does: counters read, orphans and exports settled
// Every value is appended to LOG, made durable, the moment it is output: "RUN number N" and
// "RUN code C", where RUN names the run. An export writes the same lines into its file.
// Exit codes: 0 done, 1 a failure.
#include "appcore/CodeStoreTestSupport.h"

#include "core/services/TamselError.h"

#include "appcore/fileexport/ZiverFileExport.h"
#include "appcore/numbering/FieldNumbering.h"
#include "appcore/numbering/PictureMarks.h"
#include "appcore/output/FieldCounterStore.h"
#include "appcore/reprints/ReprintDocs.h"
#include "core/json/Json.h"
#include "documents/paths/Paths.h"
#include "documents/paths/PersistenceProbe.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Orvane::Core::Json;
using Tamsel::FieldNumbering;

constexpr const char* DriverCounterId = "11111111-1111-4111-8111-111111111111";
constexpr const char* DriverMarkId = "22222222-2222-4222-8222-222222222222";

// One line appended and made durable before the value leaves.
class OutputLog {
public:
    explicit OutputLog(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600))
    {
        if (fd_ < 0) {
            throw std::runtime_error("cannot open " + path);
        }
    }
    ~OutputLog() { ::close(fd_); }
    void Line(const std::string& text) const
    {
        const std::string line = text + "\n";
        if (::write(fd_, line.data(), line.size()) != static_cast<ssize_t>(line.size()) || ::fsync(fd_) != 0) {
            throw std::runtime_error("cannot write the log");
        }
    }

private:
    int fd_;
};

FieldNumbering::DocumentPtr DriverLabel(bool codes)
{
    Json variables = Json::array({{{"kind", "counter"}, {"id", DriverCounterId}, {"name", "Номер"}, {"start", 1}, {"step", 1}, {"digits", 6}}});
    Json elements = Json::array({{{"kind", "text"}, {"id", "t"}, {"text", "{Номер}"}}});
    if (codes) {
        variables.push_back({{"kind", "honestSign"}, {"id", DriverMarkId}, {"name", "КМ"}, {"gtin", CodeStoreTests::StoreGtin}});
        elements.push_back({{"kind", "gs1DataMatrix"}, {"id", "m"}, {"barcodeValue", "{КМ}"}});
    }
    return std::make_shared<const Json>(Json {{"id", "label"}, {"title", "Этикетка"}, {"variables", std::move(variables)}, {"elements", std::move(elements)}});
}

struct Profile {
    explicit Profile(std::string at)
        : folder(std::move(at))
    {
    }

    std::string folder;
    CodeStoreTests::FramingVault vault;
    CodeStoreTests::Gs1Rules rules;
    Tamsel::HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("driver"); }};
    Tamsel::HonestCodeStore store {folder + "/honest-codes.json", services};
    Tamsel::FieldCounterStore counters {folder + "/field-counters.json"};
    Tamsel::PictureMarks pictures {[](std::span<const unsigned char>) { return std::vector<std::string>(); }};
    Tamsel::ReprintDocs docs {vault, store};
};

// The lines of one copy: its number, and its code when it took one.
std::vector<std::string> CopyLines(const std::string& run, FieldNumbering& numbering, const FieldNumbering::Values& values, std::size_t copy)
{
    std::vector<std::string> lines {run + " number " + std::to_string(values.at(DriverCounterId))};
    if (values.contains(DriverMarkId)) {
        lines.push_back(run + " code " + numbering.AllCodes().at(copy));
    }
    return lines;
}

void Print(Profile& profile, const OutputLog& log, const std::string& run, int copies)
{
    const auto label = DriverLabel(true);
    FieldNumbering numbering(profile.counters, profile.store, profile.pictures, profile.docs);
    std::vector<FieldNumbering::Values> taken;
    for (int copy = 0; copy < copies; ++copy) {
        taken.push_back(numbering.Take(label));
        numbering.Apply(label, taken.back());
    }
    numbering.Reserve();
    for (int copy = 0; copy < copies; ++copy) {
        numbering.Attempt(copy + 1);
        for (const std::string& line : CopyLines(run, numbering, taken[static_cast<std::size_t>(copy)], static_cast<std::size_t>(copy))) {
            log.Line(line);
        }
    }
    numbering.Printed();
}

void Export(Profile& profile, const OutputLog& log, const std::string& run, bool codes)
{
    const auto label = DriverLabel(codes);
    FieldNumbering numbering(profile.counters, profile.store, profile.pictures, profile.docs);
    const FieldNumbering::Values values = numbering.Take(label);
    numbering.Apply(label, values);
    std::string content;
    const std::vector<std::string> lines = CopyLines(run, numbering, values, 0);
    for (const std::string& line : lines) {
        content += line + "\n";
    }
    std::filesystem::create_directories(profile.folder + "/exports");
    const std::string target = profile.folder + "/exports/" + run + ".txt";
    const std::vector<unsigned char> bytes(content.begin(), content.end());
    if (Tamsel::ZiverFileExport::WritePrepared(numbering, Tamsel::Paths::Selection(target, true), bytes)
        == Tamsel::PublicationState::Published) {
        for (const std::string& line : lines) {
            log.Line(line);
        }
    }
}

void Work(Profile& profile, const OutputLog& log, unsigned seed, int runs)
{
    std::mt19937 random(seed);
    for (int index = 0; index < runs; ++index) {
        const std::string run = "r" + std::to_string(seed) + "-" + std::to_string(index);
        const auto kind = random() % 4;
        const int copies = 1 + static_cast<int>(random() % 4);
        // Another copy took the same free codes or moved the counter first: this run outputs nothing.
        try {
            if (kind < 2) {
                Export(profile, log, run, kind == 0);
            } else {
                Print(profile, log, run, copies);
            }
        } catch (const Tamsel::InvalidDataError& refused) {
            std::cout << run << " refused: " << refused.what() << "\n";
        }
    }
}

void Recover(Profile& profile)
{
    profile.counters.Read();
    // No copy runs beside the one that starts.
    profile.store.Orphans([](const std::string&) { return false; });
    for (const auto& reservation : profile.store.RecoverExports([](const std::string& error) { std::cerr << error << "\n"; })) {
        profile.store.FinishExport(reservation.History.Id, &profile.counters);
    }
    profile.counters.Read();
}

void KillAt(const std::string& at)
{
    const std::size_t colon = at.rfind(':');
    const std::string step = at.substr(0, colon);
    const int hit = std::stoi(at.substr(colon + 1));
    Tamsel::PersistenceProbe::Observe([step, hit, passed = 0](std::string_view reached, const std::string&) mutable {
        if (reached == step && ++passed == hit) {
            ::raise(SIGKILL);
        }
    });
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 4 && arguments[2] == "--kill-at") {
        KillAt(arguments[3]);
        arguments.erase(arguments.begin() + 2, arguments.begin() + 4);
    }
    try {
        if (arguments.size() == 5 && arguments[2] == "work") {
            Profile profile {arguments[0]};
            const OutputLog log(arguments[1]);
            Work(profile, log, static_cast<unsigned>(std::stoul(arguments[3])), std::stoi(arguments[4]));
            return 0;
        }
        if (arguments.size() == 4 && arguments[2] == "import") {
            Profile profile {arguments[0]};
            std::vector<std::string> lines;
            for (int n = 1; n <= std::stoi(arguments[3]); ++n) {
                lines.push_back(CodeStoreTests::StoreCodeText(n));
            }
            profile.store.Import("codes.txt", lines, {});
            return 0;
        }
        if (arguments.size() == 3 && arguments[2] == "recover") {
            Profile profile {arguments[0]};
            Recover(profile);
            return 0;
        }
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << "\n";
        return 1;
    }
    std::cerr << "usage: numbering_driver PROFILE LOG [--kill-at STEP:HIT] work SEED RUNS | import COUNT | recover\n";
    return 1;
}
