// The host and print port a network printer's device address names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Tamsel {

struct NetworkEndpoint {
    bool Found = false;
    std::string Host;
    std::int32_t Port = 0;

    // Reads an absolute address "scheme://[user@]host[:port][/…]" of the schemes socket (port 9100
    // when none is given), ipp and ipps (631), lpd (515), http (80) and https (443). Any other
    // scheme, an address that does not parse or one without a host is not found. IPv6 hosts are
    // given without their brackets.
    static NetworkEndpoint Of(std::string_view address);

    friend bool operator==(const NetworkEndpoint&, const NetworkEndpoint&) = default;
};

}
