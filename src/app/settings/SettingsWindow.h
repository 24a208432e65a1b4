// The settings window "Настройки": one row per setting, each opening a menu of its values.
#pragma once

#include <qcoro/qcorotask.h>

namespace Tamsel {

class SettingsOwner;
class UiContext;

// UI thread only; the context and the owner must outlive the window.
class SettingsWindow {
public:
    SettingsWindow() = delete;

    static constexpr const char* WindowId = "settings";

    // Shows the window over the window that owns the commands and completes when it closes; while
    // the window is open the owner's settings refresh is its rows' refresh. When it is open already
    // it comes to the front (as far as the desktop lets it) and the call completes at once.
    static QCoro::Task<> Show(UiContext& context, SettingsOwner& owner);
};

}
