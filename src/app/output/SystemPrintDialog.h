// The print dialog of the system print route: Qt's print dialog over the CUPS queues, modal over
// the program's window, answered as the route's choice.
#pragma once

#include "appcore/systemprint/WindowsPrint.h"

#include <optional>

class QWidget;

namespace Tamsel {

class SystemPrintDialog {
public:
    SystemPrintDialog() = delete;

    // The route's dialog over the owner (none, or an owner gone meanwhile: over the whole
    // application). Callable from any thread: from another one it runs on the UI thread and waits
    // for the user's answer there. Throws WindowsPrintFailure when the dialog cannot open.
    static PrintAdapters::WindowsPrint::Dialog Over(QWidget* owner);

    // Shows the dialog on the UI thread and returns once the user has closed it: the choice, or
    // none when the user cancelled. Throws WindowsPrintFailure when no queue is there to choose.
    static std::optional<WindowsPrintDialogChoice> Show(QWidget* owner, const WindowsPrintDialogRequest& request);
};

}
