// The settings dialogs of a date field ("field-settings"), a table-column field ("field-column") and a
// marking-code field ("field-honest"), built on FieldForm, each awaited modally over its owner.
#pragma once

#include "appcore/codes/store/HonestProduct.h"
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

// What the marking-code dialog offers beside the field.
struct HonestFieldChoices {
    // The store's product lines; none when it has none or cannot be read.
    std::vector<HonestProduct> Products;
    // The reprint window exists.
    bool ReprintOffered = false;
};

namespace FieldDialogs {

// The date dialog of a print date, print time or best-before date: the edited field, or
// {"switchKind": kind} or {"delete": true}; none when cancelled or closed.
QCoro::Task<std::optional<Orvane::Core::Json>> DateSettings(UiContext& context, QWidget* owner, FieldDialogRequest request);
// The table-column dialog, with the same results.
QCoro::Task<std::optional<Orvane::Core::Json>> ColumnSettings(UiContext& context, QWidget* owner, FieldDialogRequest request);
// The marking-code dialog: the edited field (a re-marking one with "remark": true, otherwise without
// the key), {"reprint": true} or {"delete": true}; none when cancelled or closed.
QCoro::Task<std::optional<Orvane::Core::Json>> HonestSettings(UiContext& context, QWidget* owner, FieldDialogRequest request,
    HonestFieldChoices choices);
// "«Вода» · свободно 1000", "товар <GTIN> · свободно 3" for a product without a name, "товар <GTIN> ·
// кодов нет" when the store has none; the first product line of the GTIN, either stock.
std::string HonestSummary(const Orvane::Core::Json& field, const std::vector<HonestProduct>& products);

}

}
