// Windows that offer only the close button.
#include "toolkit/dialogs/Dialogs.h"

#include "toolkit/windows/frame/WindowTitleZoom.h"

#include <QWidget>

namespace Tamsel {

// Call it before the window is shown, since Qt hides a visible window when its flags change. The
// class list is read, extended and written back because the property hands out a copy, and a
// repeated call does not add the class twice.
void Dialogs::CloseOnly(QWidget& window)
{
    window.setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    window.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    QStringList classes = WindowClasses(window);
    if (!classes.contains(QString::fromLatin1(WindowTitleZoom::CloseOnlyClass))) {
        classes.append(QString::fromLatin1(WindowTitleZoom::CloseOnlyClass));
        window.setProperty(WindowTitleZoom::ClassesProperty, classes);
    }
}

// A window without the property gives an empty list.
QStringList Dialogs::WindowClasses(const QWidget& window) { return window.property(WindowTitleZoom::ClassesProperty).toStringList(); }

}
