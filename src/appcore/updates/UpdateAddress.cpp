// The parts of the update addresses the program looks at: scheme and host.
#include "appcore/updates/UpdateAddress.h"

#include <cctype>
#include <utility>

namespace Tamsel {
namespace {

// The host of the program's own update source.
constexpr const char* VendorHost = "updates.ziver-quorin.ru";

bool SchemeCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

// The lower-cased scheme before "://"; none when the text does not start with one.
std::optional<std::string> SchemeOf(std::string_view text)
{
    const std::size_t colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0 || std::isalpha(static_cast<unsigned char>(text[0])) == 0) {
        return std::nullopt;
    }
    const std::string_view scheme = text.substr(0, colon);
    for (const char c : scheme) {
        if (!SchemeCharacter(c)) {
            return std::nullopt;
        }
    }
    return Lowered(scheme);
}

}

std::optional<UpdateAddress> UpdateAddress::Parse(std::string_view text)
{
    std::optional<std::string> scheme = SchemeOf(text);
    if (!scheme) {
        return std::nullopt;
    }
    // Lower-casing keeps the length, so the scheme's size plus the 3 of "://" is where the
    // authority starts in the original text.
    std::string_view authority = text.substr(scheme->size() + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    // An IPv6 host has colons of its own, so it is cut at its bracket instead of at the first
    // colon: "[::1]:443" gives "[::1]".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(0, close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    if (host.empty() || host.find_first_of(" \t\r\n") != std::string_view::npos) {
        return std::nullopt;
    }
    return UpdateAddress {std::move(*scheme), Lowered(host)};
}

std::string UpdateAddress::AbsoluteScheme(std::string_view text)
{
    std::optional<std::string> scheme = SchemeOf(text);
    if (!scheme) {
        throw UpdateAddressError("not an absolute address: " + std::string(text));
    }
    return std::move(*scheme);
}

std::string UpdateAddress::ServerHost(std::string_view source)
{
    const auto address = Parse(source);
    return address ? address->Host : VendorHost;
}

// Cuts at whichever of the two comes first; a text with neither is returned whole. The address is
// not parsed, so any text is accepted.
std::string UpdateAddress::WithoutQuery(std::string_view text)
{
    return std::string(text.substr(0, text.find_first_of("?#")));
}

}
