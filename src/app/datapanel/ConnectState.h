// What "Подключить таблицу" works on while it is open: the file, the sheet shown, the table read
// last, the columns chosen, the widths of the preview and whether the shown table is the latest read.
#pragma once

#include "data/TableData.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Tamsel {

// UI thread only.
struct ConnectState {
    // The first read of the file: every column chosen.
    ConnectState(std::string path, TableData table);

    std::string Path;
    // Shown and stored in place of the file's name; given by the caller.
    std::optional<std::string> DisplayName;
    // The caller handed the file over: no picker and no watching.
    bool GivenFile = false;
    // In workbook order; empty for CSV.
    std::vector<std::string> SheetNames;
    std::string Sheet;
    TableData Table;
    std::set<std::int32_t> Chosen;
    // Of the preview, in device-independent pixels; empty until computed.
    std::vector<double> Widths;
    bool Watch = true;
    // The shown table is the result of the latest read.
    bool Ready = true;
    std::optional<std::string> ReadError;
    std::int64_t ReadGeneration = 0;

    // A new table shown: every column chosen, the widths computed again.
    void Take(TableData table);
    bool CanConnect() const { return Ready && !Chosen.empty(); }
    // The display name, else the file's name without extension, with " — " and the sheet when the
    // workbook has several.
    std::string Name() const;
    // The chosen positions in column order.
    std::vector<std::int32_t> ChosenColumns() const { return {Chosen.begin(), Chosen.end()}; }

    // Each column's width from its name and its longest cell among the first 200 rows, 110 to 320.
    static std::vector<double> ColumnWidths(const TableData& table);

private:
    // Every column chosen, the widths to compute again.
    void ChooseAll();
};

}
