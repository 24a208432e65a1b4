// The field list kept as entries and made row by row as the recycled panel asks for them.
#include "datapanel/fields/FieldRows.h"

#include "appcore/fields/DropPayload.h"
#include "datapanel/fields/FieldListParts.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/rows/RecycledRowsPanel.h"

#include <QMouseEvent>

#include <unordered_set>
#include <utility>

namespace Tamsel {

namespace {

// Row keys keep the measured heights of rows that stay across a rebuild; kind and key tell them
// apart, and a repeat (two hints) is told apart by its place.
std::vector<std::string> FieldRowKeys(const std::vector<FieldListEntry>& entries)
{
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Example: hints carry no key, so the first one becomes "2:" and another at index 5
        // becomes "2:#5". The index differs for every entry, which keeps two repeats apart.
        std::string key = std::to_string(static_cast<int>(entries[i].kind)) + ":" + entries[i].key;
        if (!seen.insert(key).second) {
            key += "#" + std::to_string(i);
            seen.insert(key);
        }
        keys.push_back(std::move(key));
    }
    return keys;
}

}

// Only the kind is set; the empty key is enough while the list has a single heading.
FieldListEntry FieldListEntry::FieldsHeading()
{
    FieldListEntry entry;
    entry.kind = Kind::FieldsHeader;
    return entry;
}

// The key is what Reveal searches for, and an empty choose function is handed on to the header as
// it is.
FieldListEntry FieldListEntry::Group(std::string key, std::string icon, QString title, std::function<void()> choose)
{
    FieldListEntry entry;
    entry.kind = Kind::GroupHeader;
    entry.key = std::move(key);
    entry.icon = std::move(icon);
    entry.title = std::move(title);
    entry.choose = std::move(choose);
    return entry;
}

FieldListEntry FieldListEntry::HintText(QString text)
{
    FieldListEntry entry;
    entry.kind = Kind::Hint;
    entry.title = std::move(text);
    return entry;
}

// The payload is stored as the key, so selection, note states and the drag all refer to a field by
// the same string. No value and an empty value differ: only the first marks a missing column.
FieldListEntry FieldListEntry::Field(std::string payload, std::optional<std::string> value, int uses, QString title)
{
    FieldListEntry entry;
    entry.kind = Kind::Field;
    entry.key = std::move(payload);
    entry.value = std::move(value);
    entry.uses = uses;
    entry.title = std::move(title);
    return entry;
}

// The drag's hooks are copied from the member shell_, since the parameter has been moved from by
// then. This relies on shell_ being declared before drag_. The click hook captures this, which is
// why the object can be neither copied nor assigned.
FieldRows::FieldRows(ShellServices& services, Shell shell)
    : services_(services)
    , shell_(std::move(shell))
    , drag_(services,
          {.Click =
                  [this](const std::string& payload) {
                      const DropPayload read = DropPayload::Read(payload);
                      // Variable rows share this drag, so their clicks arrive here too. Without a
                      // VariableClicked hook such a click falls through to Choose and is treated
                      // like a field's.
                      if (read.Kind == DropPayload::Kinds::Variable && shell_.VariableClicked) {
                          shell_.VariableClicked(read.Rest);
                      } else {
                          Choose(payload);
                      }
                  },
              .InlineDropIndex = shell_.InlineDropIndex,
              .SetInlineInsertion = shell_.SetInlineInsertion,
              .InsertInline = shell_.InsertInline,
              .DropField = shell_.DropField})
{
}

FieldRows::~FieldRows()
{
    // The panel's factory calls back into this object.
    delete panel_.data();
}

QWidget* FieldRows::Widget()
{
    // The pointer is a QPointer: it turns null when Qt deletes the panel along with its parent,
    // and the next call then makes a fresh panel, which has no rows until Show runs.
    if (!panel_) {
        panel_ = new RecycledRowsPanel(services_.Context(), 0, FieldListParts::MinimumRowHeight + 2, true);
        panel_->setObjectName(QStringLiteral("editor.left.data.fields"));
    }
    return panel_;
}

RecycledRowsPanel* FieldRows::Panel() const noexcept { return panel_.data(); }

void FieldRows::Show(std::vector<FieldListEntry> entries)
{
    // Makes the panel if there is none yet, since Show may be the first call.
    Widget();
    // Stored before Set, because the factory given there looks rows up in entries_ by index.
    entries_ = std::move(entries);
    panel_->Set(FieldRowKeys(entries_), [this](std::size_t index) { return MakeRow(index); });
}

// An entry's index is also its row's index, as Show passes one key for each entry in the same
// order. The first header with the key wins.
void FieldRows::Reveal(const std::string& groupKey)
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].kind == FieldListEntry::Kind::GroupHeader && entries_[i].key == groupKey) {
            panel_->Reveal(i);
            return;
        }
    }
}

// Runs whenever the panel asks for a row, so it reads the selection and note states of that
// moment. The index is checked by at(), which throws when it is out of range.
QWidget* FieldRows::MakeRow(std::size_t index)
{
    const FieldListEntry& entry = entries_.at(index);
    UiContext& context = services_.Context();
    switch (entry.kind) {
    case FieldListEntry::Kind::FieldsHeader:
        return FieldListParts::FieldsHeader(context);
    case FieldListEntry::Kind::GroupHeader:
        return FieldListParts::GroupHeader(
            context, entry.key, shell_.SourceTile ? shell_.SourceTile(entry.icon) : nullptr, entry.title, entry.choose);
    case FieldListEntry::Kind::Hint:
        return FieldListParts::Hint(context, entry.title);
    case FieldListEntry::Kind::Field:
        break;
    }
    // A field absent from the map gets no note at all, which differs from a stored false, the mark
    // for warnings only.
    const auto note = noteStates_.find(entry.key);
    QWidget* row = FieldListParts::FieldRow(context,
        {.Payload = entry.key, .Value = entry.value, .Uses = entry.uses, .Title = entry.title,
            .Selected = selected_ == entry.key,
            .Note = note == noteStates_.end() ? std::nullopt : std::optional<bool>(note->second)});
    // A row without a value is not attached to the drag. Clicks come through the drag as well, so
    // a missing row can be neither dragged nor selected.
    if (entry.value) {
        drag_.Attach(*row, entry.key, *entry.value);
    }
    return row;
}

void FieldRows::Choose(const std::string& payload)
{
    // Example: with "A" selected, a click on "A" clears the selection, while a click on "B" moves
    // it to "B". Rows already made are not touched here; the hook has to bring about their
    // redrawing.
    selected_ = selected_ == payload ? std::nullopt : std::optional<std::string>(payload);
    if (shell_.SelectionChanged) {
        shell_.SelectionChanged();
    }
}

}
