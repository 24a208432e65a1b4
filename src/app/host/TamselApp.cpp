// The program's Qt application object.
#include "host/TamselApp.h"

#include "appcore/host/AppFaults.h"

#include <exception>

namespace Tamsel {

TamselApp::TamselApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

void TamselApp::Initialize()
{
    QApplication::setApplicationName(QStringLiteral("Ziver Quorin"));
}

bool TamselApp::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        AppFaults::UiThreadFault(std::current_exception());
        // Handled: no one else gets the event that failed.
        return true;
    }
}

}
