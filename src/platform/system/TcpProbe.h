// Whether a host takes TCP connections at a port: its name resolved to addresses, then one connect
// to an address within a deadline, the socket closed again at once.
#pragma once

#include "platform/local/SocketWait.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace Orvane::Platform::TcpProbe {

// One address of a resolved name, as the system's own socket address bytes.
struct Address {
    int Family = 0;
    std::vector<std::byte> Bytes;
};

// Why a name gave no addresses: no such name, a resolver that asks to try again later, or else.
enum class NameFailure { None, NotFound, TryAgain, Other };

struct Resolution {
    NameFailure Failure = NameFailure::None;
    std::vector<Address> Addresses;
};

// The stream addresses of the host at the numeric port, in the resolver's order. Takes as long as
// the system resolver does: it has no limit of its own and cannot be interrupted.
Resolution Resolve(const std::string& host, std::int32_t port);

// Nothing when a connection to the address is made and its peer shows; else the system's error,
// timed_out when the deadline passes first and not_connected when no peer shows.
std::optional<std::error_code> Connect(const Address& address, SocketWait::Clock::time_point deadline);

}
