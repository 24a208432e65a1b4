// Connecting a CSV or XLSX file as a stored data set: the file picked (or handed over), read on a
// worker, shown in "Подключить таблицу" for its sheet and columns, and on confirmation stored whole
// (its file written on a worker) with its hidden columns, its live-table record and, when asked, as
// the label's main table.
#pragma once

#include "data/library/DataLibrary.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

class LabelSources;
class ShellServices;

// UI thread only; the services, the sources and the library outlive it.
class TableConnect {
public:
    // What connecting changes of the data panel.
    struct Panel {
        // The read-table cache dropped: the label's table is read anew.
        std::function<void()> ForgetTable;
        // The panel rebuilt for the new data set.
        std::function<void()> Changed;
        std::function<void(const std::string&)> ShowDataMessage;
    };

    TableConnect(ShellServices& services, LabelSources& sources, DataLibrary& library, Panel panel);

    // The new data set's id; none when the user cancelled, picked nothing or an old format. A
    // failure of the first read, or a picked item with no local path, fails the task. A given path
    // comes with its source text (a sheet link) and the name to show; it is neither picked nor watched.
    QCoro::Task<std::optional<std::string>> ConnectTable(bool makeMainSource, std::optional<std::string> path = std::nullopt,
        std::optional<std::string> sourceText = std::nullopt, std::optional<std::string> displayName = std::nullopt);

    // The whole table stored as a new data set, the columns not chosen hidden in column order; its id.
    std::string StoreConnectedTable(const TableData& table, const std::string& sourceText, const std::string& name,
        const std::vector<std::int32_t>& chosen, bool watch, bool makeMainSource);

private:
    // StoreConnectedTable over the table's file already written.
    std::string StoreWrittenTable(const DataLibrary::WrittenTable& written, const std::vector<std::string>& columns,
        const std::string& sourceText, const std::string& name, const std::vector<std::int32_t>& chosen, bool watch,
        bool makeMainSource);

    ShellServices& services_;
    LabelSources& sources_;
    DataLibrary& library_;
    Panel panel_;
};

}
