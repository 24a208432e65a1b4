// Fuzz target: the presets file of the print window (`appcore/printwindow`). The bytes are the file:
// the lenient read must give a root with a "presets" object and never fail; the strict read the
// same root, or the file's refusal, or a JSON failure. Every job in it (each preset and "last")
// must read into its ranges, write back and read again unchanged, and store and read back through
// the presets file.
#include "appcore/printwindow/PrintPresets.h"
#include "core/services/TamselError.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Orvane::Core::Json;

const std::string& RunFile()
{
    static const std::string file
        = (fs::temp_directory_path() / ("fuzz_print_presets_" + std::to_string(::getpid())) / "print-presets.json").string();
    return file;
}

void CheckJob(const Json& node)
{
    const Tamsel::PrintWindowJob job = Tamsel::PrintWindowJob::Read(node);
    const bool inRange = job.copies >= 1 && (job.perSheet == 1 || job.perSheet == 2 || job.perSheet == 4 || job.perSheet == 6)
        && job.order >= 0 && job.order <= 3 && job.border >= 0 && job.border <= 2;
    if (!inRange || !Tamsel::PrintWindowJob::Read(job.ToJson()).SameSettings(job)
        || !job.WithoutLayout().WithoutLayout().SameSettings(job.WithoutLayout())) {
        std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fs::create_directories(fs::path(RunFile()).parent_path());
    std::ofstream(RunFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    const Json lenient = Tamsel::ReadPrintPresets(false, RunFile());
    if (!lenient.is_object() || !lenient.contains("presets") || !lenient["presets"].is_object()) {
        std::abort();
    }
    try {
        if (Tamsel::ReadPrintPresets(true, RunFile()) != lenient) {
            std::abort();
        }
    } catch (const Tamsel::InvalidDataError& failure) {
        if (std::strcmp(failure.what(), Tamsel::PrintPresets::Unreadable) != 0 || lenient != Tamsel::PrintPresets::NewRoot()) {
            std::abort();
        }
    } catch (const Tamsel::JsonParseError&) {
        if (lenient != Tamsel::PrintPresets::NewRoot()) {
            std::abort();
        }
    }
    for (const auto& [name, preset] : lenient["presets"].items()) {
        CheckJob(preset);
    }
    if (lenient.contains("last")) {
        CheckJob(lenient["last"]);
    }
    // What was read is written back within the limit and reads again as itself.
    try {
        Tamsel::SavePrintPresets(lenient, RunFile());
        if (Tamsel::ReadPrintPresets(true, RunFile()) != lenient) {
            std::abort();
        }
    } catch (const Tamsel::TamselError& failure) {
        if (failure.Code() != "OUTPUT_LIMIT") {
            throw;
        }
    }
    return 0;
}
