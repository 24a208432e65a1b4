// A small reader of absolute device addresses: scheme, authority, host and port.
#include "appcore/printers/NetworkEndpoint.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace Tamsel {
namespace {

// The print port of each network scheme when the address gives none. Web addresses keep their own
// standard ports, as a general address reader reports them.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 6> DefaultPorts {{
    {"socket", 9100},
    {"ipp", 631},
    {"ipps", 631},
    {"lpd", 515},
    {"http", 80},
    {"https", 443},
}};

// Compares ranges directly, so the answer does not depend on the C locale.
bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters, digits, "+", "-" and "." after a first letter; lower case.
std::optional<std::string> SchemeOf(std::string_view text)
{
    if (text.empty() || !IsAsciiLetter(text.front())) {
        return std::nullopt;
    }
    std::string scheme;
    for (const char c : text) {
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
        // The port table is searched by exact comparison, so "IPP" must become "ipp" to be found.
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return scheme;
}

// Digits only, at most 65535; nothing for an empty or bad port.
std::optional<std::int32_t> PortOf(std::string_view text)
{
    // Five digits at most keep std::stoi far from overflow: the largest value is 99999, which the
    // range check then refuses. Leading zeros count towards the length, so "009100" is refused
    // too.
    if (text.empty() || text.size() > 5 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const std::int32_t port = std::stoi(std::string(text));
    return port <= 65535 ? std::optional(port) : std::nullopt;
}

}

NetworkEndpoint NetworkEndpoint::Of(std::string_view address)
{
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || address.substr(colon + 1, 2) != "//") {
        return {};
    }
    const std::optional<std::string> scheme = SchemeOf(address.substr(0, colon));
    if (!scheme) {
        return {};
    }
    const auto standard = std::ranges::find(DefaultPorts, *scheme, &std::pair<std::string_view, std::int32_t>::first);
    if (standard == DefaultPorts.end()) {
        return {};
    }

    std::string_view authority = address.substr(colon + 3);
    // The path, query and fragment go first, so that an "@" or ":" inside them is not taken for a
    // user or port separator. When there is none, npos keeps the whole text.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }

    std::string_view host;
    std::string_view rest;
    // The colons inside brackets belong to the host: "[fe80::1]:9100" gives host "fe80::1" and
    // rest ":9100".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return {};
        }
        host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
    } else {
        const std::size_t portColon = authority.find(':');
        host = authority.substr(0, portColon);
        // The rest keeps its leading colon, as in the bracket branch, so the checks below serve
        // both forms.
        rest = portColon == std::string_view::npos ? std::string_view() : authority.substr(portColon);
    }
    // Text straight after the bracket, as in "[::1]9100", is refused here.
    if (host.empty() || (!rest.empty() && !rest.starts_with(':'))) {
        return {};
    }

    std::int32_t port = standard->second;
    if (rest.size() > 1) {
        const std::optional<std::int32_t> given = PortOf(rest.substr(1));
        if (!given) {
            return {};
        }
        if (*given > 0) {
            port = *given;
        }
    }
    return NetworkEndpoint {true, std::string(host), port};
}

}
