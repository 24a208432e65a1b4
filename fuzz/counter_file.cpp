// Fuzz target: the counter file's reader and the recovery pass over hostile outputs. The first
// byte lays out files beside the recorded output (a published file with the content, an intact
// stage, a stage that is a link into another folder, a stage over 64 MiB); the rest is the file's
// text, every "@" standing for the run's folder so that outputs can name the files laid out.
// Reading must give numbers or one of the store's refusals, and the pass must leave a file that
// reads again with the same numbers.
#include "appcore/output/FieldCounterFile.h"
#include "appcore/output/FieldCounterStore.h"
#include "core/services/TamselError.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const fs::path& RunFolder()
{
    static const fs::path folder = fs::temp_directory_path() / ("fuzz_counter_file_" + std::to_string(::getpid()));
    return folder;
}

void Put(const fs::path& path, std::string_view content)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(content.data(), static_cast<std::streamsize>(content.size()));
}

constexpr std::string_view StageName = ".tamsel-0123456789abcdef0123456789abcdef.tmp";
constexpr std::string_view Content = "labels";

void LayOut(std::uint8_t flags)
{
    fs::remove_all(RunFolder());
    fs::create_directories(RunFolder() / "out");
    fs::create_directories(RunFolder() / "other");
    if (flags & 1) {
        Put(RunFolder() / "out" / "labels.pdf", Content);
    }
    const fs::path stage = RunFolder() / "out" / StageName;
    if (flags & 2) {
        Put(stage, Content);
    } else if (flags & 4) {
        Put(RunFolder() / "other" / StageName, Content);
        fs::create_symlink(RunFolder() / "other" / StageName, stage);
    } else if (flags & 8) {
        Put(stage, Content);
        fs::resize_file(stage, 67'108'865);
    }
    if (flags & 16) {
        fs::create_symlink(RunFolder() / "out", RunFolder() / "linked");
    }
}

bool IsRefusal(const std::string& text, const std::string& path)
{
    return text == "Файл памяти счётчиков повреждён: " + path || text.starts_with("Файл сохранённых номеров больше 1 МиБ: ")
        || (text.starts_with("В файле сохранено ") && text.ends_with(" счётчиков при пределе 10 000. Обратитесь в поддержку, чтобы сохранить нумерацию."));
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    LayOut(data[0]);
    std::string text;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == '@') {
            text += RunFolder().string();
        } else {
            text += static_cast<char>(data[i]);
        }
    }
    const std::string path = (RunFolder() / "field-counters.json").string();
    Put(path, text);
    const Tamsel::FieldCounterStore store(path);
    Tamsel::FieldCounterFile::NextNumbers first;
    try {
        first = store.Read();
    } catch (const Tamsel::InvalidDataError& failure) {
        if (!IsRefusal(failure.what(), path)) {
            std::abort();
        }
        return 0;
    }
    // The pass never leaves a file its reader refuses, and a second pass finds nothing new to do.
    if (store.Read() != first || Tamsel::FieldCounterFile::Read(path) != first) {
        std::abort();
    }
    return 0;
}
