// The columns hidden from a label's fields ("table-columns.json", held in memory for the window's
// life and saved whole after each change) and the columns a table still offers.
#include "sources/LabelSources.h"

#include "appcore/sources/HiddenColumnsFile.h"
#include "data/TableData.h"
#include "sources/SourceConnections.h"

namespace Tamsel {

using Orvane::Core::Json;

Json& LabelSources::HiddenDocument()
{
    if (!hidden_) {
        hidden_ = *hiddenFile_.Loaded();
    }
    return *hidden_;
}

std::vector<std::string> LabelSources::HiddenColumns(const std::string& tableId)
{
    return HiddenColumnsFile::Hidden(HiddenDocument(), tableId);
}

void LabelSources::SetHiddenColumns(const std::string& tableId, const std::vector<std::string>& names)
{
    Json& document = HiddenDocument();
    HiddenColumnsFile::SetHidden(document, tableId, names);
    SaveShown(hiddenFile_, document, "Выбор столбцов не сохранён: ");
    // Whether saved or not, the panel reads the table again with the choice in memory.
    Panel().ForgetTable();
    Panel().ForgetState();
}

std::vector<std::string> LabelSources::VisibleColumns(const Json& item, const TableData& table)
{
    return HiddenColumnsFile::VisibleIn(HiddenDocument(), item.value("id", std::string()), table.Columns());
}

}
