// The desktop's requests to end the program: the session manager's request to save its data and
// SIGTERM. One the user may answer runs "quit" as the menu does; one nobody can answer keeps every
// tab for the next start and ends the program, or leaves it running when the tabs could not be kept.
#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>

class QSocketNotifier;
class QWidget;

namespace Tamsel {

class QuitSequence;
class ShellServices;

// UI thread only; one per process, made beside the main window.
class ShutdownRequests final : public QObject {
public:
    // Hears the application's session manager from here on, for the window's quit sequence.
    ShutdownRequests(ShellServices& window, QuitSequence& quit);
    ~ShutdownRequests() override;

    // SIGTERM too, for the rest of the process: its handler stays installed.
    void HearTerminationSignal();

    // The session manager's request, with or without leave to ask the user: true when the
    // request is to be cancelled, "quit" then running in its place.
    bool Commit(bool interactionAllowed);

private:
    // Every tab kept, then the event loop ended with status 0.
    void EndUnattended();
    QCoro::Task<> KeepAndExit();

    // The window owns its quit sequence: neither is reached once the window went.
    QPointer<QWidget> window_;
    ShellServices& services_;
    QuitSequence& quit_;
    std::unique_ptr<QSocketNotifier> termination_;
    bool ending_ = false;
};

}
