// The waits of the hand-over between two copies of the program, in one place so that tests can
// shorten them all; the defaults are the program's own.
#pragma once

#include <chrono>

namespace Tamsel {

struct HandOverTimings {
    using Milliseconds = std::chrono::milliseconds;

    // Server: the whole read of one request, so a stalled client cannot hold the one listener.
    Milliseconds ReadLimit {5000};
    // Server: how long the UI thread has to take a request before it goes unacknowledged.
    Milliseconds ReplyWait {10000};
    // Client: the reply wait plus 2 s for the way there and back.
    Milliseconds ClientWait {12000};
    // Client: how long a starting copy waits for the running copy's server to listen.
    Milliseconds ConnectLimit {15000};
    // Server: the pause after a connection that failed, so a faulty client cannot keep it busy.
    Milliseconds PauseAfterFailure {1000};
    // Client: the pause between tries while the server is not listening yet.
    Milliseconds ConnectRetry {50};
};

}
