// The after-run printer watches, each on a worker thread of the program, stopped and waited for when
// the program quits.
#pragma once

#include <functional>
#include <stop_token>

namespace Tamsel {

// UI thread only. A watch must not wait for the UI thread: the quit joins it from there.
class PrinterWatches {
public:
    // Runs the work on a worker; its token is stopped when the program quits (or the worker threads shut down).
    static void Start(std::function<void(std::stop_token)> work);
    // Asks every watch to stop and waits for each to end.
    static void StopAll();
};

}
