// Asking the platform whether windows are composed.
#include "toolkit/windows/frame/DesktopCompositing.h"

#include "platform/system/X11Compositor.h"

#include <QGuiApplication>

namespace Tamsel {
namespace {

bool& AssumedComposed()
{
    // One value for the whole process, true until Assume changes it; the X11 and Wayland answers
    // never read it.
    static bool composed = true;
    return composed;
}

}

bool DesktopCompositing::Active()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QStringLiteral("xcb")) {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        // Without a native interface or a connection there is nobody to ask, and the answer is
        // false, which leads callers to the opaque drawing.
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        return connection && Orvane::Platform::X11Compositor::Runs(*connection);
    }
    // A Wayland compositor is the display server itself.
    if (platform.startsWith(QStringLiteral("wayland"))) {
        return true;
    }
    return AssumedComposed();
}

void DesktopCompositing::Assume(bool active) { AssumedComposed() = active; }

}
