// The registry of secondary windows: who made each window, which owner a modal one is shown over,
// the top of the stack of modal windows, and showing a dialog modally with its result.
#pragma once

#include "toolkit/DialogWindow.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class UiContext;

// UI thread only.
class AdditionalWindows {
public:
    struct Registration {
        UiContext* Context = nullptr;
        std::string Id;
        // The owner the window is shown over while it is open as a modal window.
        QPointer<QWidget> Owner;
        bool Modal = false;
    };

    // Records the window's registration for as long as the window exists.
    static void Register(QWidget& window, UiContext& context, const std::string& id);
    // InvalidOperationError "Unregistered window: " + the class name for a window made otherwise.
    static Registration& Registered(const QWidget& window);

    // The top of the chain of visible modal windows open over the window, followed at most 16
    // levels deep; the window itself when none is open over it.
    static QWidget* Topmost(const UiContext& context, QWidget* window);
    // Brings the last visible modal window open over the owner to the front: true; false when none.
    static bool RaiseBlocker(const UiContext& context, const QWidget* owner);

    // Shows the dialog modally over the owner (none: over the whole application) and completes with
    // its result when it closes: none when it was closed without one. When a modal window is already
    // open over the owner, that one comes to the front and the dialog is dropped unseen (none). The
    // dialog is deleted once closed.
    static QCoro::Task<std::optional<std::string>> OpenAdditionalDialog(
        std::unique_ptr<DialogWindow> dialog, QWidget* owner);
};

}
