// The "О программе" window: the program's icon, name and version, one per window context.
#pragma once

#include <qcoro/qcorotask.h>

#include <string>

class QWidget;

namespace Tamsel {

class UiContext;

class PlatformAbout {
public:
    PlatformAbout() = delete;

    // Resources/app-icon-128.png beside the program.
    static std::string IconPath();

    // Opens the window modally over the owner and completes when it has closed; while one is open
    // in the context, brings that one to the front and completes at once. A missing or unreadable
    // icon picture fails before any window is made. UI thread only.
    static QCoro::Task<> Show(UiContext& context, QWidget* owner);
};

}
