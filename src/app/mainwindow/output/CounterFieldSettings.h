// A counter field's settings as the field tools open them: the dialog "field-counter" over the
// window, the question before its next number goes down, and the window's counters shown anew.
#pragma once

#include "core/json/Json.h"
#include "datapanel/settings/FieldDialogs.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

// UI thread only.
class CounterFieldSettings {
public:
    struct Shell {
        QPointer<QWidget> Window;
        // The profile's counter store ("field-counters.json").
        std::string CounterFile;
        // Shows the counters' next numbers again.
        std::function<void()> RefreshCounterView;
        // Gives the keyboard focus back to the canvas.
        std::function<void()> FocusCanvas;
    };

    // The dialog's answer for the field tools. After an existing field's edit (neither a removal
    // nor a reprint) the counter view is refreshed: its next number may have changed in the store
    // with the variable itself unchanged.
    static QCoro::Task<std::optional<Orvane::Core::Json>> Open(UiContext& context, Shell shell, FieldDialogRequest request);
};

}
