/*
 * Tells from a window's sizes, resizability and class list whether it qualifies for maximising.
 */
#include "toolkit/windows/frame/WindowTitleZoom.h"

#include "toolkit/windows/WindowPermissions.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace Tamsel {

bool WindowTitleZoom::Applies(const QWidget& window)
{
    // Qt gives a top-level widget a default width of 640 before any size is set, which would pass
    // the 600 limit.
    const int width = window.testAttribute(Qt::WA_Resized) ? window.width() : 0;
    const QStringList classes = window.property(ClassesProperty).toStringList();
    return WindowPermissions::Resizable(window) && std::max(width, window.minimumWidth()) >= ZoomWidth
        && !classes.contains(QString::fromLatin1(CloseOnlyClass));
}

}
