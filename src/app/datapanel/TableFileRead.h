// A table file read as the data panel reads it, on a worker thread: a CSV file whole with its
// delimiter and encoding found, or one sheet of a workbook, always with a header row from row 1.
#pragma once

#include "data/TableData.h"

#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// Shares nothing: safe on any thread. Failures are the path checks' and the readers' own, with
// their Russian texts.
class TableFileRead {
public:
    TableFileRead() = delete;

    struct Read {
        TableData Table;
        // The workbook's sheets in workbook order; empty for CSV.
        std::vector<std::string> SheetNames;
        // The sheet read; empty for CSV.
        std::string Sheet;
    };

    // A file being connected: the sheet of that name, else the first.
    static Read ForConnecting(const std::string& path, const std::string& sheet);

    // What a stored table is read again with.
    struct Again {
        // The sheet the stored table was read from: its import options' sheet name, else its sheet;
        // empty when it knows none.
        std::string WantedSheet;
        // The data set's name, whose " — " suffix names the sheet of a workbook of several.
        std::string DataSetName;
        // The stored table, when it could be read.
        std::optional<TableData> Old;
        // The user picked the file anew: any sheet with the old table's columns will do.
        bool Linking = false;
    };
    // A connected table read again from its file.
    static Read Refreshing(const std::string& path, const Again& again);

    // The sheet name a stored table was read from, as Again's WantedSheet wants it.
    static std::string StoredSheet(const std::optional<TableData>& old);

    // A ".csv" path, in any letter case.
    static bool IsCsv(const std::string& path);
};

}
