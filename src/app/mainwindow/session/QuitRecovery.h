// What quitting asks of recovery, apart so that a test can answer and count it.
#pragma once

#include <qcoro/qcorotask.h>

#include <string>

namespace Tamsel {

class QuitRecovery {
public:
    virtual ~QuitRecovery() = default;

    // "quit": the empty recovery state written; false stops the quit.
    virtual QCoro::Task<bool> FinishOnQuit() = 0;
    // "quit-keep": every open tab written as it stands; fails, stopping the quit, when that
    // cannot be done (recovery disabled included).
    virtual QCoro::Task<> WriteForKeep() = 0;
    virtual void StopTimer() = 0;
    // False while the recovery offer runs or another running copy was found.
    virtual bool ExitMarkerAllowed() const = 0;
    // "quit" or "keep".
    virtual void MarkExit(const std::string& kind) = 0;
};

}
