// SIGTERM as a byte on a pipe, so that the UI thread hears it between two events.
#include "platform/processes/TerminationSignal.h"

#include "platform/IoError.h"

#include <cerrno>
#include <csignal>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace Orvane::Platform {

namespace {

// Set once, before the handler is installed; never closed, as a signal may come at any time.
int TerminationPipe[2] = {-1, -1};

extern "C" void TerminationSignalHandler(int)
{
    const int saved = errno;
    const char byte = 't';
    // A full pipe already holds a request: the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(TerminationPipe[1], &byte, 1);
    errno = saved;
}

void InstallTerminationHandler()
{
    if (::pipe2(TerminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw IoError::FromErrno(errno, "pipe2", "SIGTERM");
    }
    struct sigaction action {};
    action.sa_handler = TerminationSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, nullptr) != 0) {
        throw IoError::FromErrno(errno, "sigaction", "SIGTERM");
    }
}

}

int TerminationSignal::Watch()
{
    static std::once_flag installed;
    std::call_once(installed, InstallTerminationHandler);
    return TerminationPipe[0];
}

bool TerminationSignal::Take()
{
    bool came = false;
    char bytes[64];
    while (TerminationPipe[0] >= 0 && ::read(TerminationPipe[0], bytes, sizeof bytes) > 0) {
        came = true;
    }
    return came;
}

}
