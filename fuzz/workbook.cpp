// Fuzz target: the XLSX workbook reader over any file. Input: the file's bytes, written to a
// temporary file, opened as a workbook and every listed sheet read, each once with a header from
// row 1 and the first once more without one.
#include "core/budgets/OperationAccounting.h"
#include "core/services/TamselError.h"
#include "data/xlsx/Workbook.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace {

// The one file of this process, in the temporary folder (a path under /dev is no user's file),
// removed when the run ends.
struct WorkbookFile {
    std::filesystem::path Path = std::filesystem::temp_directory_path()
        / ("fuzz_workbook_" + std::to_string(::getpid()) + ".xlsx");

    ~WorkbookFile()
    {
        std::error_code ignored;
        std::filesystem::remove(Path, ignored);
    }
};

const std::filesystem::path& WorkbookPath()
{
    static const WorkbookFile file;
    return file.Path;
}

void ReadChecked(Tamsel::TableReader::Workbook& workbook, const std::string& sheet, bool header)
{
    // The caller's accounting: an overflow comes back as its code, never as a partial table.
    Orvane::Core::OperationAccounting accounting;
    try {
        const Tamsel::TableData table = workbook.Read(sheet, {}, &accounting, header, 1);
        // Every table handed out has passed its own check, its import options included.
        table.Validate();
    } catch (const Tamsel::InvalidDataError&) {
        // A refusal with its Russian text: the expected end of bad input.
    } catch (const Tamsel::TamselError& failure) {
        if (failure.Code() != "OPERATION_STAGING_CAP") {
            throw;
        }
    }
    if (accounting.Reserved() < 0 || accounting.Reserved() > Orvane::Core::OperationAccounting::Cap) {
        std::abort();
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream file(WorkbookPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        Tamsel::TableReader::Workbook workbook(Tamsel::Paths::Selection(WorkbookPath().string(), false));
        if (workbook.Sheets().empty()) {
            std::abort();
        }
        for (const auto& sheet : workbook.Sheets()) {
            ReadChecked(workbook, sheet.Path, true);
        }
        ReadChecked(workbook, workbook.Sheets().front().Path, false);
    } catch (const Tamsel::InvalidDataError&) {
        // The workbook refused at opening.
    } catch (const Tamsel::TamselError& failure) {
        if (failure.Code() != "OPERATION_STAGING_CAP") {
            throw;
        }
    }
    return 0;
}
