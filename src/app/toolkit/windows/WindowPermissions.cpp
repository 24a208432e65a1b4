/*
 * Derives from a widget's size limits and window flags whether it can be resized, minimised or
 * maximised, and picks out the events after which those answers may differ.
 */
#include "toolkit/windows/WindowPermissions.h"

#include <QEvent>
#include <QWidget>

namespace Tamsel {

bool WindowPermissions::Resizable(const QWidget& window)
{
    // One free axis is enough: a width fixed at 400 with a height from 300 to 600 still counts as
    // resizable.
    return window.minimumWidth() != window.maximumWidth() || window.minimumHeight() != window.maximumHeight();
}

bool WindowPermissions::CanMinimise(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}

bool WindowPermissions::CanMaximise(const QWidget& window)
{
    return window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint) && Resizable(window);
}

bool WindowPermissions::MayHaveChanged(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::LayoutRequest:
    case QEvent::Resize:
        return true;
    default:
        return false;
    }
}

}
