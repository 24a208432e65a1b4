// Whether a printer can be reached now: from its queue state, and for a network printer from a TCP
// connection to its print port.
#pragma once

#include "appcore/printers/NetworkEndpoint.h"
#include "appcore/printers/PrinterLinkResult.h"
#include "appcore/printers/PrinterQueueState.h"
#include "print/profiles/PrinterDescription.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Tamsel {

// Connect and Check block their thread for at most the connect limit: call them on a worker.
class PrinterLink {
public:
    static constexpr std::chrono::milliseconds ConnectLimit = std::chrono::seconds(2);

    // Socket error numbers of the results, in the Windows Sockets numbering support reports use.
    static constexpr int NotConnected = 10057;
    static constexpr int TimedOut = 10060;
    static constexpr int Refused = 10061;
    static constexpr int HostNotFound = 11001;

    PrinterLink() = delete;

    // A queue that is paused or does not accept jobs.
    static bool Stopped(const std::optional<PrinterQueueState>& state);
    static std::string StoppedText();
    static std::string NetworkHint();
    // The platform's inventory of USB printers: not gathered on this platform, always empty.
    static std::string UsbInventory();

    static NetworkEndpoint Endpoint(std::string_view address) { return NetworkEndpoint::Of(address); }

    // Nothing when a TCP connection to the host and port was made within the limit (name resolution
    // included), else the socket error number: Refused, HostNotFound, TimedOut when the limit ran
    // out, NotConnected when the socket did not end up connected.
    static std::optional<int> Connect(
        const std::string& host, std::int32_t port, std::chrono::milliseconds limit = ConnectLimit);

    // Never fails for an unreachable printer; probes a network printer's port only when asked.
    static PrinterLinkResult Check(const Orvane::Print::PrinterDescription& printer,
        const std::optional<PrinterQueueState>& state, bool probeNetwork,
        std::chrono::milliseconds limit = ConnectLimit);
};

}
