// Fuzz target: the CSV reader over any file. Input: a request byte (bits 0-1: delimiter automatic,
// comma, semicolon or tab; bits 2-3: encoding automatic, "utf8" or "windows1251"; bit 4: no header),
// then the file's bytes, written to a temporary file and read from there.
#include "core/services/TamselError.h"
#include "data/TableReader.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// The one file of this process, in memory where the system offers it (on a busy disk a write and
// open can stall past the timeout), removed when the run ends.
struct InputFile {
    std::filesystem::path Path;

    InputFile()
    {
        const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        Path = folder / ("fuzz_csv_reader_" + std::to_string(::getpid()) + ".csv");
    }
    ~InputFile()
    {
        std::error_code ignored;
        std::filesystem::remove(Path, ignored);
    }
};

const std::filesystem::path& InputPath()
{
    static const InputFile file;
    return file.Path;
}

Tamsel::CsvReadRequest RequestOf(std::uint8_t flags)
{
    Tamsel::CsvReadRequest request;
    switch (flags & 3) {
    case 1:
        request.Delimiter = Tamsel::CsvDelimiter::Comma;
        break;
    case 2:
        request.Delimiter = Tamsel::CsvDelimiter::Semicolon;
        break;
    case 3:
        request.Delimiter = Tamsel::CsvDelimiter::Tab;
        break;
    default:
        break;
    }
    const int encoding = (flags >> 2) & 3;
    request.Encoding = encoding == 1 ? "utf8" : encoding == 2 ? "windows1251" : "auto";
    request.Header = (flags & 16) == 0;
    return request;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    const Tamsel::CsvReadRequest request = RequestOf(data[0]);
    {
        std::ofstream file(InputPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    try {
        const Tamsel::TableData table = Tamsel::TableReader::CSV(Tamsel::TableReader::ReadCsvFile(InputPath().string()), request);
        // Every table handed out has passed its own check.
        table.Validate();
    } catch (const Tamsel::InvalidDataError&) {
        // A refusal with its Russian text: the expected end of bad input.
    } catch (const std::invalid_argument&) {
        // Only the "utf8" request refuses invalid UTF-8 this way.
        if (request.Encoding != "utf8") {
            throw;
        }
    }
    return 0;
}
