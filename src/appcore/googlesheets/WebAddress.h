// An absolute web address split as RFC 3986 splits it, for sheet links and the targets of redirects.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel {

// Only what a sheet link or a redirect may be: a scheme and a host name (no address literal in
// brackets), any user information dropped. A host outside ASCII letters, digits, "-", "_" and ".",
// a port that is not a number up to 65535, or a control character anywhere makes no address.
struct WebAddress {
    // Lower-cased.
    std::string Scheme;
    // Lower-cased.
    std::string Host;
    // Decimal digits; empty when the address names none.
    std::string Port;
    // Dot segments removed; "/" when the address has no path.
    std::string Path;
    // Without the "?" and "#" that start them.
    std::optional<std::string> Query;
    std::optional<std::string> Fragment;

    static std::optional<WebAddress> Parse(std::string_view text);

    // The reference (an absolute address, "//host…", a path, "?query", "#fragment") resolved against
    // this address as RFC 3986 resolves it; none when the result is no address of the form above.
    std::optional<WebAddress> Resolve(std::string_view reference) const;

    // What a request is sent to: scheme, host, port, path and query, no fragment.
    std::string RequestText() const;
};

}
