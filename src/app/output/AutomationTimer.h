// The 2-second auto-print loop of the running copy: the print verb's requests first, then the
// watched folder, on a worker; a tick that finds the previous one still running does nothing.
#pragma once

#include "appcore/autoprint/WatchedFolder.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace Tamsel {

class AutomationTimer : public QObject {
public:
    static constexpr int IntervalMs = 2000;

    AutomationTimer();
    ~AutomationTimer() override;

    // Starts the loop once; later calls do nothing.
    void Start();
    // The latest event of the watched folder, or of a tick that failed.
    AutoPrintStatus Status() const;

private:
    struct Shared;

    void Tick();

    QTimer timer_;
    std::shared_ptr<Shared> shared_;
};

}
