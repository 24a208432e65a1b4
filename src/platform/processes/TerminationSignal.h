// SIGTERM as a byte on a pipe, so that the UI thread hears it between two events: the handler only
// writes, which is all a signal handler may safely do.
#pragma once

namespace Orvane::Platform {

class TerminationSignal {
public:
    // Installs the handler once in the process and returns the pipe's reading end, to watch for
    // input; later calls return the same end. Fails with IoError.
    static int Watch();
    // Empties the pipe: true when a signal came since the last call.
    static bool Take();
};

}
