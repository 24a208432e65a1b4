// The settings dialogs of a date field ("field-settings") and of a table-column field
// ("field-column"), built on FieldForm, each awaited modally over its owner.
#pragma once

#include "core/json/Json.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

// What a dialog is opened on.
struct FieldDialogRequest {
    // A copy of the field: the new one or the one edited.
    Orvane::Core::Json Field;
    bool IsNew = false;
    // The names of the label's other fields, which the field may not take.
    std::vector<std::string> OtherNames;
    // The kinds of the label's fields: a new print date or time is offered only while none exists.
    std::vector<std::string> DocumentKinds;
};

namespace FieldDialogs {

// The date dialog of a print date, print time or best-before date: the edited field, or
// {"switchKind": kind} or {"delete": true}; none when cancelled or closed.
QCoro::Task<std::optional<Orvane::Core::Json>> DateSettings(UiContext& context, QWidget* owner, FieldDialogRequest request);
// The table-column dialog, with the same results.
QCoro::Task<std::optional<Orvane::Core::Json>> ColumnSettings(UiContext& context, QWidget* owner, FieldDialogRequest request);

}

}
