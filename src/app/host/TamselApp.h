// The program's Qt application object: the UI thread's net for failures that escape event handlers.
#pragma once

#include <QApplication>

namespace Tamsel {

class TamselApp : public QApplication {
    Q_OBJECT

public:
    TamselApp(int& argc, char** argv);

    // Once, before the first window: the application's name ("Ziver Quorin"), Qt's own texts in
    // Russian, and the update state with this application's event loop as its UI thread.
    static void Initialize();

    // Delivers the event; a failure that escapes its handler (an event override, or a slot or
    // functor run by a queued call) goes to AppFaults::UiThreadFault, so that with the fault hooks
    // in force the loop goes on, and without them the failure ends the process as Qt's default.
    bool notify(QObject* receiver, QEvent* event) override;
};

}
