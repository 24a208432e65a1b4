// The connect dialog's working state: the name a table is stored under and the preview's widths.
#include "datapanel/ConnectState.h"

#include "core/text/Utf16.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace Tamsel {
namespace {

constexpr std::size_t WidthSampleRows = 200;

double Characters(const std::string& text)
{
    return static_cast<double>(Orvane::Core::Utf16::Length(text));
}

}

ConnectState::ConnectState(std::string path, TableData table) : Path(std::move(path)), Table(table)
{
    Take(std::move(table));
}

void ConnectState::Take(TableData table)
{
    Table = std::move(table);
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
    const auto& columns = table.Columns();
    const auto& rows = table.Rows();
    const std::size_t sampled = std::min(rows.size(), WidthSampleRows);
    std::vector<double> widths;
    widths.reserve(columns.size());
    for (std::size_t column = 0; column < columns.size(); ++column) {
        double longest = 0;
        for (std::size_t row = 0; row < sampled; ++row) {
            if (column < rows[row].size()) {
                longest = std::max(longest, Characters(rows[row][column]));
            }
        }
        const double byCells = longest * 8.2 + 60;
        const double byName = Characters(columns[column]) * 8.5 + 70;
        widths.push_back(std::clamp(std::max(byCells, byName), 110.0, 320.0));
    }
    return widths;
}

}
