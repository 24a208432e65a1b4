// One connection to the CUPS server that CUPS_SERVER (or the client configuration) names, and the
// IPP requests sent over it.
#pragma once

#include "platform/spooler/SpoolerError.h"

#include <cups/cups.h>

#include <memory>
#include <optional>
#include <string>

namespace Orvane::Platform {

struct IppDeleter {
    void operator()(ipp_t* message) const noexcept { ippDelete(message); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

class CupsConnection {
public:
    // Connects to cupsServer(); nothing when the server does not answer.
    static std::optional<CupsConnection> Open();

    http_t* Http() const noexcept { return http_.get(); }

    // Drops the connection and opens it again: the way out of a request left half sent.
    void Reconnect();

    // Sends the request and returns the response; nothing when the server gave no IPP answer.
    // The status of the call is LastStatus() either way.
    IppMessage Send(IppMessage request, const char* resource);

    // A request of the operation with the standard operation attributes, addressed to the queue
    // when one is named.
    static IppMessage Request(ipp_op_t operation, const std::string& queue = {});

    // The status of the last request of this thread (cupsLastError, cupsLastErrorString).
    static SpoolerStatus LastStatus();
    static bool Succeeded(ipp_status_t status) noexcept { return status <= IPP_STATUS_OK_EVENTS_COMPLETE; }

private:
    struct HttpDeleter {
        void operator()(http_t* http) const noexcept { httpClose(http); }
    };

    explicit CupsConnection(http_t* http) : http_(http) {}

    std::unique_ptr<http_t, HttpDeleter> http_;
};

}
