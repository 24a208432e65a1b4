// The "Поля" part of the data panel: the heading, a header per table, hints and one row per field
// with the current row's value, made in recycled rows so that a table of thousands of columns costs
// only the rows in view. A click on a row selects its field; a drag places it on the label.
#pragma once

#include "datapanel/fields/FieldDrag.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class RecycledRowsPanel;
class ShellServices;

// One line of the field list, in the order the panel shows them.
struct FieldListEntry {
    enum class Kind { FieldsHeader, GroupHeader, Hint, Field };
    Kind kind = Kind::Field;
    // A group header's key ("missing" is drawn as an error), or a field's payload.
    std::string key;
    // A group header's source icon.
    std::string icon;
    // A group's title, a hint's text, or a field's title (empty: the payload is shown).
    QString title;
    // A field's value in the current row; none when the table lacks the column.
    std::optional<std::string> value;
    // The label objects that use the field.
    int uses = 0;
    // A group header's "Выбрать", when it has one.
    std::function<void()> choose;

    static FieldListEntry FieldsHeading();
    static FieldListEntry Group(std::string key, std::string icon, QString title, std::function<void()> choose = nullptr);
    static FieldListEntry HintText(QString text);
    static FieldListEntry Field(std::string payload, std::optional<std::string> value, int uses = 0, QString title = {});
};

// UI thread only; the services outlive the rows.
class FieldRows {
public:
    // What the rows need of the panel.
    struct Shell {
        // A click chose another field, or none: the panel rebuilds and marks the objects using it.
        std::function<void()> SelectionChanged;
        // The source tile (22 across, its glyph 13) of a group header's icon.
        std::function<QWidget*(const std::string& icon)> SourceTile;
        // The typed text's drop index, its insertion mark, a token put in there, and the field
        // placed on the label: what a drag hands on (FieldDrag::Hooks).
        decltype(FieldDrag::Hooks::InlineDropIndex) InlineDropIndex;
        decltype(FieldDrag::Hooks::SetInlineInsertion) SetInlineInsertion;
        decltype(FieldDrag::Hooks::InsertInline) InsertInline;
        decltype(FieldDrag::Hooks::DropField) DropField;
        // A click on a variable row (they share the drag), given the variable's id.
        std::function<void(const std::string& id)> VariableClicked;
    };

    FieldRows(ShellServices& services, Shell shell);
    ~FieldRows();
    FieldRows(const FieldRows&) = delete;
    FieldRows& operator=(const FieldRows&) = delete;

    // The rows, made once without a parent: they work only inside a scroll viewer's viewport.
    QWidget* Widget();
    // Replaces the list; only the rows in and near the viewer's visible part are made.
    void Show(std::vector<FieldListEntry> entries);
    const std::vector<FieldListEntry>& Entries() const noexcept { return entries_; }

    // The payload of the row chosen by a click, kept across every Show.
    const std::optional<std::string>& SelectedKey() const noexcept { return selected_; }
    void SetSelectedKey(std::optional<std::string> key) { selected_ = std::move(key); }
    // Payload → true for a field named by an error note, false when only warnings name it. Shown
    // at the next Show.
    void SetNoteStates(std::map<std::string, bool> states) { noteStates_ = std::move(states); }
    const std::map<std::string, bool>& NoteStates() const noexcept { return noteStates_; }
    // Scrolls the group header with the key into view; nothing for a key not shown.
    void Reveal(const std::string& groupKey);

    FieldDrag& Drag() noexcept { return drag_; }
    // The list's recycled panel, for tests and benchmarks; none before Widget.
    RecycledRowsPanel* Panel() const noexcept;

private:
    QWidget* MakeRow(std::size_t index);
    // A click on a field row: its field chosen, or unchosen when it already was.
    void Choose(const std::string& payload);

    ShellServices& services_;
    Shell shell_;
    FieldDrag drag_;
    QPointer<RecycledRowsPanel> panel_;
    std::vector<FieldListEntry> entries_;
    std::optional<std::string> selected_;
    std::map<std::string, bool> noteStates_;
};

}
