// An XLSX workbook open for reading: its sheets listed, any of them read into a table, as often as asked.
#pragma once

#include "data/TableReader.h"
#include "data/xlsx/WorkbookSheet.h"
#include "documents/paths/Paths.h"

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace Tamsel {

namespace Xlsx {
class WorkbookParts;
}

// Holds the file and its archive from construction to destruction; the caller destroys it after
// reading, also after a failed Read. It belongs to one thread at a time. Every data failure is
// InvalidDataError with its Russian text; malformed content gives "Файл Excel повреждён…" with the
// cause nested in it. Selection failures, the file's read failures, a requested stop and
// OPERATION_STAGING_CAP pass unchanged.
class TableReader::Workbook {
public:
    using Sheet = Xlsx::WorkbookSheet;

    // Checks the selection again, the file (at most 64 MiB), the archive's entries, the workbook
    // part and its relationships; lists the sheets. A failure closes the file.
    explicit Workbook(const Paths::Selection& selection);
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook();

    // In workbook order; callers show the names and pass a path to Read.
    const std::vector<Sheet>& Sheets() const noexcept { return sheets_; }

    // The sheet at the path (one of Sheets) as a checked table with its import options, every
    // charge made to `accounting` (a new one when none is given). The workbook stays open.
    TableData Read(const std::string& sheetPath, const std::stop_token& stop = {},
        Orvane::Core::OperationAccounting* accounting = nullptr, bool header = true, std::int32_t firstRow = 1);

private:
    TableData ReadSheet(const Sheet& sheet, const std::stop_token& stop, Orvane::Core::OperationAccounting& accounting,
        bool header, std::int32_t firstRow);

    std::unique_ptr<Xlsx::WorkbookParts> parts_;
    std::vector<Sheet> sheets_;
    bool date1904_ = false;
};

}
