// The first window of the UI: the hung-copy window or the start-up error window after a recorded
// start-up failure, or the main editor window with what runs once it has opened.
#pragma once

#include "appcore/host/handover/ExternalOpen.h"
#include "appcore/host/start/StartupOutcome.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace Tamsel {

class ShutdownRequests;

// What the first window holds while the UI runs; its end closes it.
class FirstWindow {
public:
    // Shows the window in the theme ("Dark" or "Light"). Once the main window has opened, the hand-over is made ready over it
    // (its queued documents opened, its server started, `registerTypes` run), then the update
    // check at start begins. The desktop's requests to end go to the editor's quit from the start.
    FirstWindow(const StartupOutcome& outcome, ExternalOpen& handOver, const std::string& theme,
        std::function<void()> registerTypes);
    FirstWindow(const FirstWindow&) = delete;
    FirstWindow& operator=(const FirstWindow&) = delete;
    ~FirstWindow();

    QWidget& Window() const noexcept { return *window_; }

private:
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<HandOverWindow> handOverWindow_;
    // The session manager's and SIGTERM's requests to end, taken into the editor's quit.
    std::unique_ptr<ShutdownRequests> shutdown_;
};

}
