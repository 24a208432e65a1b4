// The shortcuts window opened from the editor: one at a time, over the window that asked when it
// is shown, with its session kept for the next one of the run. A part of the main window: it
// reaches the command service and the window through the services.
#pragma once

#include "shortcuts/ShortcutSessionState.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWidget;

namespace Tamsel {

class ShellServices;
class ShortcutWindow;

// UI thread only; the services outlive the part.
class ShortcutWindowHost {
public:
    explicit ShortcutWindowHost(ShellServices& services);

    // Opens it over the window when that is shown, else over the editor; brings an open one
    // forward. Completes when it closed, its session kept for the next one of the run.
    QCoro::Task<> Show(QWidget* window);
    // The open shortcuts window's search field takes the focus: false when none is open.
    bool FocusSearch();

private:
    ShellServices& services_;
    QPointer<ShortcutWindow> open_;
    std::optional<ShortcutSessionState> session_;
    // Expires with the part: a closing heard after the window went keeps nothing.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
