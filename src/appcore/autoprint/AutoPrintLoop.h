// What the settings block of unattended printing asks of the running loop.
#pragma once

#include "appcore/autoprint/AutoPrintStatus.h"
#include "appcore/targets/PrintTarget.h"

#include <functional>
#include <vector>

namespace Tamsel {

// The program's loop (app/output/AutomationTimer) implements it; tests use a fake. UI thread only.
class AutoPrintLoop {
public:
    virtual ~AutoPrintLoop() = default;

    // Starts the 2-second timer once; later calls do nothing.
    virtual void StartAutomation() = 0;
    // The loop's latest event.
    virtual AutoPrintStatus Status() const = 0;
    // Sets the status line; nothing happens when it is the one shown.
    virtual void ShowStatus(AutoPrintStatus status) = 0;
    // Run on the UI thread after every change of the status line; an empty function stops it.
    virtual void SetSettingsRefresh(std::function<void()> refresh) = 0;
    // The installed printers as print targets.
    virtual std::vector<PrintTarget> Targets() const = 0;
};

}
