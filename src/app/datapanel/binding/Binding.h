// The binding of label objects to fields, seen from the object and from the column: the
// inspector's "Данные" row, its bind menu, the menu of a column's field row, and a column's fields
// taken off the whole label or bound to another column. A part of the data panel: it reaches the
// label through the services and the typing on the label through its shell.
#pragma once

#include "appcore/datapanel/CardCodes.h"
#include "core/json/Json.h"
#include "data/TableData.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class LabelSources;
class LabelTables;
class ShellServices;
class SourceCards;
class UButton;

// UI thread only; the services, the tables, the sources and the cards outlive it.
class Binding {
public:
    struct Shell {
        // The id of the object typed on the label; none while nothing is typed.
        std::function<std::optional<std::string>()> TypingOn;
        // While held, typing on the label stays open when the focus leaves it (a menu opens).
        std::function<void(bool held)> HoldTyping;
        // The picked payload put in at the caret of the typed object; false when it is not typed on.
        std::function<bool(const std::string& objectId, const std::string& payload, const std::string& value)> InsertPicked;
        std::function<void()> FocusTyping;
        // Ends the typing with its text kept; false when it must stay (an input method composes).
        std::function<bool()> EndTyping;
        std::function<void()> ApplyFields;
        // The field taken out of one object (one edit; "STALE_TEXT" when the object is gone).
        std::function<void(const std::string& objectId, const std::string& fieldId)> RemoveTokenFromObject;
        // The payload placed on the object (or on the label without one), as a drop places it.
        std::function<void(const std::string& payload, const std::string& value, const std::optional<std::string>& target)> DropField;
        std::function<void(const std::string& text)> ShowDataMessage;
        // The panel's and the cards' signatures cleared and the panel rebuilt.
        std::function<void()> Rebuild;
        std::function<QCoro::Task<>(Orvane::Core::Json entry)> OpenTableView;
    };

    Binding(ShellServices& services, LabelTables& tables, LabelSources& sources, SourceCards& cards,
        const CardCodes* codes, Shell shell);

    // The "Данные" row of the object; `source` and `table` are the label's, none without them.
    QWidget* Binder(const Orvane::Core::Json& object, const std::string& slot, const std::vector<Orvane::Core::Json>& fields,
        const Orvane::Core::Json* source, const TableData* table);
    // The bind menu at the anchor, then the pick placed on the object.
    QCoro::Task<> BindMenu(QPointer<QWidget> anchor, Orvane::Core::Json object, std::string slot);
    // The menu of a column's field row: replace a missing column, take the field off the label, or
    // open the table at the column's source.
    QCoro::Task<> FieldMenu(QPointer<QWidget> anchor, std::string column, bool missing, std::vector<std::string> candidates,
        int uses);
    void RemoveColumnField(const std::string& column);
    void ReplaceColumn(const std::string& oldColumn, const std::string& newColumn);

private:
    // No label, or typing that cannot end: false. Else typed inspector values applied first.
    bool Settled();

    ShellServices& services_;
    LabelTables& tables_;
    LabelSources& sources_;
    SourceCards& cards_;
    const CardCodes* codes_;
    Shell shell_;
};

}
