// The TCP connect probe of a network printer's print port, name resolution included in its limit.
#include "appcore/printers/PrinterLink.h"

#include "appcore/work/ProgramWorkers.h"
#include "platform/system/TcpProbe.h"

#include <array>
#include <future>
#include <system_error>
#include <utility>

namespace Tamsel {
namespace {

using Clock = Orvane::Platform::SocketWait::Clock;
namespace TcpProbe = Orvane::Platform::TcpProbe;

// Socket errors in the numbering the results use; anything else counts as an input/output error,
// which reads as timed out.
constexpr std::array<std::pair<std::errc, int>, 7> SocketErrors {{
    {std::errc::connection_refused, PrinterLink::Refused},
    {std::errc::timed_out, PrinterLink::TimedOut},
    {std::errc::not_connected, PrinterLink::NotConnected},
    {std::errc::network_unreachable, 10051},
    {std::errc::connection_reset, 10054},
    {std::errc::host_unreachable, 10065},
    {std::errc::address_not_available, 10049},
}};

int SocketErrorOf(const std::error_code& error)
{
    for (const auto& [system, number] : SocketErrors) {
        if (error == system) {
            return number;
        }
    }
    return PrinterLink::TimedOut;
}

int ResolutionErrorOf(TcpProbe::NameFailure failure)
{
    switch (failure) {
    case TcpProbe::NameFailure::NotFound:
        return PrinterLink::HostNotFound;
    case TcpProbe::NameFailure::TryAgain:
        return 11002;
    default:
        return PrinterLink::TimedOut;
    }
}

// The resolver takes no time limit and cannot be interrupted: it runs on a worker thread that is left
// to finish alone when the limit runs out, owning its result. The system resolver's own limits
// (resolv.conf's timeout and attempts per server) end it, and the program's end waits for it.
std::optional<TcpProbe::Resolution> Resolve(const std::string& host, std::int32_t port, Clock::time_point deadline)
{
    auto resolve = [host, port](std::stop_token) { return TcpProbe::Resolve(host, port); };
    std::future<TcpProbe::Resolution> result = ProgramWorkers::Threads().Submit(std::move(resolve));
    if (result.wait_until(deadline) != std::future_status::ready) {
        return std::nullopt;
    }
    return result.get();
}

}

std::optional<int> PrinterLink::Connect(const std::string& host, std::int32_t port, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    const std::optional<TcpProbe::Resolution> resolution = Resolve(host, port, deadline);
    if (!resolution) {
        return TimedOut;
    }
    if (resolution->Failure != TcpProbe::NameFailure::None) {
        return ResolutionErrorOf(resolution->Failure);
    }
    // Each address of the name in turn, as long as time is left; the last refusal is the answer.
    int lastError = TimedOut;
    for (const TcpProbe::Address& address : resolution->Addresses) {
        if (Clock::now() >= deadline) {
            return TimedOut;
        }
        const std::optional<std::error_code> error = TcpProbe::Connect(address, deadline);
        if (!error) {
            return std::nullopt;
        }
        lastError = SocketErrorOf(*error);
        if (lastError == TimedOut) {
            return TimedOut;
        }
    }
    return lastError;
}

}
