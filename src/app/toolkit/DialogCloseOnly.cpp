// Windows that offer only the close button.
#include "toolkit/Dialogs.h"

#include <QWidget>

namespace Tamsel {
namespace {

// The title bar draws its caption buttons by these classes.
constexpr char ClassesProperty[] = "windowClasses";

}

void Dialogs::CloseOnly(QWidget& window)
{
    window.setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    window.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    QStringList classes = WindowClasses(window);
    if (!classes.contains(QStringLiteral("close-only"))) {
        classes.append(QStringLiteral("close-only"));
        window.setProperty(ClassesProperty, classes);
    }
}

QStringList Dialogs::WindowClasses(const QWidget& window) { return window.property(ClassesProperty).toStringList(); }

}
