// The 2-second auto-print loop of the running copy: the print verb's requests first, then the
// watched folder, on a worker; a tick that finds the previous one still running does nothing.
#pragma once

#include "appcore/autoprint/AutoPrintLoop.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace Tamsel {

class AutomationTimer : public QObject, public AutoPrintLoop {
public:
    static constexpr int IntervalMs = 2000;

    AutomationTimer();
    ~AutomationTimer() override;

    // AutoPrintLoop
    void StartAutomation() override;
    AutoPrintStatus Status() const override;
    void ShowStatus(AutoPrintStatus status) override;
    void SetSettingsRefresh(std::function<void()> refresh) override;
    std::vector<PrintTarget> Targets() const override;

private:
    struct Shared;
    // The refresh of an open settings block; UI thread only.
    struct Refresh {
        std::function<void()> Run;
    };

    void Tick();

    QTimer timer_;
    std::shared_ptr<Refresh> refresh_;
    std::shared_ptr<Shared> shared_;
};

}
