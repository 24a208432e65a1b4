// The after-run printer watches, each on its own thread, stopped and joined when the program quits.
#pragma once

#include <functional>
#include <stop_token>

namespace Tamsel {

// UI thread only. A watch must not wait for the UI thread: the quit joins it from there.
class PrinterWatches {
public:
    // Runs the work on a new thread; its token is stopped when the program quits.
    static void Start(std::function<void(std::stop_token)> work);
    // Asks every watch to stop and waits for each to end.
    static void StopAll();
};

}
