// The program's generic form that asks for a few named values, checks them at every change and
// gives them back as one JSON object.
#pragma once

#include "core/json/JsonFwd.h"
#include "toolkit/dialogs/valueforms/ValueFormRules.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class UiContext;

class ValueForms {
public:
    ValueForms() = delete;

    // Refuses the values by failing; the failure's user text is shown under the fields.
    using Validator = std::function<void(const Orvane::Core::Json& values)>;

    // Shows the form "<id>" over the owner with one editor per field, in order, and completes with
    // the initial values updated by the edited ones once the user applies them; none when the form
    // is closed any other way. Millimetre numbers are shown divided by `scale`, their label in the
    // unit when one is named. A form whose id starts with "template-" saves with Ctrl+S and asks
    // before changes are dropped. UI thread only.
    static QCoro::Task<std::optional<Orvane::Core::Json>> Edit(UiContext& context, QWidget* owner, std::string id, std::string title,
        Orvane::Core::Json initial, std::vector<ValueField> fields, Validator validator, double scale = 1,
        std::optional<std::string> unit = std::nullopt);
};

}
