// The "Поля" part of a rebuild: the list of fields the label's sources offer, with the current
// row's values, handed to the field rows; a click on a field selects it and marks its objects.
#include "datapanel/DataPanel.h"

#include "appcore/datapanel/ObjectsUsing.h"
#include "appcore/datapanel/RowCells.h"
#include "mainwindow/ShellServices.h"
#include "sources/LabelSources.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"

#include <QLayout>

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// A non-object entry, a missing id and an id that is not text all come back as the empty string,
// so callers can compare ids without checking the entry's shape first.
std::string FieldsEntryId(const Json& entry)
{
    const auto found = entry.is_object() ? entry.find("id") : entry.end();
    return found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}

// Walks the library rather than the chosen ids, so the result follows the order of now.Entries and
// a chosen id with no entry drops out. The pointers lead into now.Entries and must not be kept
// longer than that Current.
std::vector<const Json*> DataPanel::Extras(const Current& now)
{
    std::vector<const Json*> extras;
    const std::optional<ZiverChoice> choice = sources_.ZiverSources(now.Document->value("id", std::string()));
    for (const Json& entry : now.Entries) {
        if (choice && std::find(choice->Extra.begin(), choice->Extra.end(), FieldsEntryId(entry)) != choice->Extra.end()) {
            extras.push_back(&entry);
        }
    }
    return extras;
}

// The order is fixed: the heading, the main source with its own columns, each extra source with
// the columns joined from it, then the columns the label uses but the table lacks. Without a main
// source the heading stands alone.
std::vector<FieldListEntry> DataPanel::FieldEntries(const Current& now)
{
    std::vector<FieldListEntry> entries {FieldListEntry::FieldsHeading()};
    if (!now.Item) {
        return entries;
    }
    // The counts are kept while the document pointer stays the same, so a rebuild for another row
    // or selection does not count again.
    if (now.Document != usesCounted_) {
        columnUses_ = PanelTexts::ColumnUses(*now.Document);
        usesCounted_ = now.Document;
    }
    const std::map<std::string, int>& uses = columnUses_;
    const auto field = [&uses](const std::string& column, std::optional<std::string> value) {
        const auto used = uses.find(column);
        return FieldListEntry::Field(column, std::move(value), used == uses.end() ? 0 : used->second);
    };
    const auto group = [this](const Json& entry) {
        const std::string title = cards_.SourceCard(entry).Title;
        return FieldListEntry::Group(FieldsEntryId(entry), sources_.SourceIcon(entry), QString::fromStdString(title));
    };
    std::set<std::string> shown;
    // With no readable table the set of shown columns stays empty, so the last loop lists all the
    // columns the label uses, without values.
    if (!now.Table) {
        entries.push_back(FieldListEntry::Group(FieldsEntryId(*now.Item), sources_.SourceIcon(*now.Item),
            QString::fromStdString(cards_.SourceName(*now.Item))));
        entries.push_back(FieldListEntry::HintText(
            QStringLiteral("Не удалось прочитать источник. Нажмите «+» и подключите его заново.")));
    } else {
        entries.push_back(group(*now.Item));
        // An empty table has no row to read: values stays unset and the columns below get empty
        // text.
        const std::optional<RowCells> values =
            now.Table->Rows().empty() ? std::nullopt : std::optional<RowCells>(LabelTables::RowValues(*now.Table, now.Row));
        const std::map<std::string, std::string>& joined = tables_.JoinedColumnSources();
        std::vector<std::string> columns;
        // A repeated column name is listed once, at its first place: A, B, A gives A, B.
        for (const std::string& column : now.Table->Columns()) {
            if (shown.insert(column).second) {
                columns.push_back(column);
            }
        }
        const auto value = [&values](const std::string& column) {
            const std::optional<std::string_view> found = values ? values->Find(column) : std::nullopt;
            return found ? std::string(*found) : std::string();
        };
        for (const std::string& column : columns) {
            // A joined column waits for the group of the source it came from.
            if (!joined.contains(column)) {
                entries.push_back(field(column, value(column)));
            }
        }
        for (const Json* extra : Extras(now)) {
            const std::string id = FieldsEntryId(*extra);
            entries.push_back(group(*extra));
            for (const std::string& column : columns) {
                if (const auto from = joined.find(column); from != joined.end() && from->second == id) {
                    entries.push_back(field(column, value(column)));
                }
            }
        }
    }
    // The nullopt, unlike empty text, tells the row that the table has no such column.
    for (const std::string& column : LabelTables::ColumnsUsed(now.Document.get())) {
        if (!shown.contains(column)) {
            entries.push_back(field(column, std::nullopt));
        }
    }
    return entries;
}

// The list widget is reused: ClearLists took it out of the layout and hid it, so it is added and
// shown again here.
void DataPanel::AddFields(const Current& now)
{
    QWidget* list = fieldRows_.Widget();
    fieldRows_.SetSelectedKey(selectedField_);
    fieldRows_.Show(FieldEntries(now));
    blockList_->layout()->addWidget(list);
    list->show();
    // The sources above and the fields get a divider between them.
    dividerAnchors_["fields"] = list;
}

void DataPanel::FieldChosen()
{
    selectedField_ = fieldRows_.SelectedKey();
    // A computed signature contains "#", so the cleared one cannot equal it.
    signature_.clear();
    // Rebuilt after the row's click is over.
    services_.Context().Styles().Dispatcher().Post(UiPriority::Normal, services_.Context(), &services_.Window(), [this] {
        RefreshDataPanel();
    });
}

}
