// The program's Qt application object.
#include "host/TamselApp.h"

#include "appcore/host/faults/AppFaults.h"
#include "appcore/updates/ProgramUpdates.h"
#include "host/UiThreadDispatch.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/input/RoutedInput.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>
#include <utility>

namespace Tamsel {

TamselApp::TamselApp(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

void TamselApp::Initialize()
{
    QApplication::setApplicationName(QStringLiteral("Ziver Quorin"));
    // Qt's own windows (the print dialog) speak the program's language; without the translation
    // package they stay in English.
    auto* qtTexts = new QTranslator(qApp);
    if (qtTexts->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(qtTexts);
    }
    // Made before any worker posts, so that all posted work keeps one order through one queue.
    UiDispatcher::Application();
    // The update check and download come back to this application's event loop.
    UpdateSetup updates;
    updates.post = UiThreadDispatch();
    ProgramUpdates::Configure(std::move(updates));
    // Input passes the filter untouched until a widget on its way registers a handler.
    RoutedInput::Install();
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
