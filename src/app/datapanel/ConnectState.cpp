// The connect dialog's working state: the name a table is stored under and the preview's widths.
#include "datapanel/ConnectState.h"

#include "appcore/datapanel/ColumnWidths.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace Tamsel {
// The table moved in, never copied: a large sheet's copy would hold the UI thread.
ConnectState::ConnectState(std::string path, TableData table) : Path(std::move(path)), Table(std::move(table))
{
    ChooseAll();
}

void ConnectState::Take(TableData table)
{
    Table = std::move(table);
    ChooseAll();
}

void ConnectState::ChooseAll()
{
    Chosen.clear();
    for (std::int32_t column = 0; column < static_cast<std::int32_t>(Table.Columns().size()); ++column) {
        Chosen.insert(column);
    }
    Widths.clear();
}

std::string ConnectState::Name() const
{
    if (DisplayName) {
        return *DisplayName;
    }
    std::string name = std::filesystem::path(Path).stem().string();
    if (SheetNames.size() > 1) {
        name += " — " + Sheet;
    }
    return name;
}

std::vector<double> ConnectState::ColumnWidths(const TableData& table)
{
    return Tamsel::ColumnWidths::Initial(table);
}

}
