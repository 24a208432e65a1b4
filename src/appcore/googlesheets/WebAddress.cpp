// An absolute web address split as RFC 3986 splits it, for sheet links and the targets of redirects.
#include "appcore/googlesheets/WebAddress.h"

#include <vector>

// File-local helpers in a namespace of their own: appcore compiles in unity batches.
namespace Tamsel::WebAddressParsing {
namespace {

// Splits a web address into parts, checks its host and port, and normalises it so that callers can
// compare scheme, host and path directly. Split cuts the text into views, WithoutDotSegments folds
// the path, and Assemble copies the parts into an address that owns its strings. Parse demands a
// scheme and an authority, while Resolve fills in what a reference leaves out from an existing
// address. The character tests cover ASCII alone and do not depend on the locale.
bool AsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool AsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered) {
        c = Lower(c);
    }
    return lowered;
}

bool HasControl(std::string_view text)
{
    for (const char c : text) {
        // Compared as unsigned: with a signed char, bytes of UTF-8 text would be negative and
        // count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            return true;
        }
    }
    return false;
}

// A reference's parts (RFC 3986, appendix B); the views point into the reference.
struct ReferenceParts {
    // Absent and empty differ: "/a?" has an empty query, "/a" has none. Resolve relies on this to
    // decide what to inherit.
    std::optional<std::string_view> Scheme;
    std::optional<std::string_view> Authority;
    std::string_view Path;
    std::optional<std::string_view> Query;
    std::optional<std::string_view> Fragment;
};

bool ValidScheme(std::string_view scheme)
{
    if (scheme.empty() || !AsciiLetter(scheme.front())) {
        return false;
    }
    for (const char c : scheme) {
        if (!AsciiLetter(c) && !AsciiDigit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

ReferenceParts Split(std::string_view text)
{
    ReferenceParts parts;
    // The fragment goes first, because a '?' or ':' after the '#' belongs to it: "/a#b?c" has the
    // fragment "b?c" and no query.
    if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
        parts.Fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (const std::size_t question = text.find('?'); question != std::string_view::npos) {
        parts.Query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    // A colon ends a scheme only before the first slash, so "a/b:c" is all path. With no slash,
    // find gives npos, which is larger than any colon's position.
    if (const std::size_t colon = text.find(':');
        colon != std::string_view::npos && colon < text.find('/') && ValidScheme(text.substr(0, colon))) {
        parts.Scheme = text.substr(0, colon);
        text = text.substr(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const std::size_t slash = text.find('/');
        parts.Authority = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    parts.Path = text;
    return parts;
}

// RFC 3986, 5.2.4.
std::string WithoutDotSegments(std::string_view path)
{
    // Works as a stack: ".." takes the last kept segment off, so "/a/b/../c" becomes "/a/c". At
    // the root there is nothing to take off and ".." is dropped.
    std::vector<std::string_view> kept;
    const bool absolute = path.starts_with('/');
    if (absolute) {
        path.remove_prefix(1);
    }
    // A path that ends in a dot segment names a folder and keeps its final slash: "/a/b/.." gives
    // "/a/", not "/a".
    bool endsInFolder = false;
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        const bool last = slash == std::string_view::npos;
        if (segment == ".") {
            endsInFolder = last;
        } else if (segment == "..") {
            if (!kept.empty()) {
                kept.pop_back();
            }
            endsInFolder = last;
        } else {
            // Empty segments are kept too, so doubled slashes and a trailing slash survive.
            kept.push_back(segment);
            endsInFolder = false;
        }
        if (last) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        result += (i == 0 ? "" : "/");
        result += kept[i];
    }
    if (endsInFolder && !result.ends_with('/')) {
        result += '/';
    }
    return result;
}

// Brackets, percent signs and non-ASCII letters are refused, so IPv6 literals and unencoded
// international names make no address.
bool ValidHost(std::string_view host)
{
    if (host.empty()) {
        return false;
    }
    for (const char c : host) {
        if (!AsciiLetter(c) && !AsciiDigit(c) && c != '-' && c != '_' && c != '.') {
            return false;
        }
    }
    return true;
}

// An empty port passes, as in "host:". Five digits at most keep the sum far from overflow before
// the range test, which refuses 65536.
bool ValidPort(std::string_view port)
{
    if (port.size() > 5) {
        return false;
    }
    long value = 0;
    for (const char c : port) {
        if (!AsciiDigit(c)) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return value <= 65535;
}

// The address of the parts, its path already free of dot segments; none when they make no address.
std::optional<WebAddress> Assemble(std::string_view scheme, std::string_view authority, std::string path,
    std::optional<std::string_view> query, std::optional<std::string_view> fragment)
{
    // User information up to the last '@' is dropped before the port is looked for; otherwise the
    // first colon of "a:b@host:80" would make "a" the host.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (!ValidHost(host) || !ValidPort(port)) {
        return std::nullopt;
    }
    WebAddress address;
    address.Scheme = Lowered(scheme);
    address.Host = Lowered(host);
    address.Port = std::string(port);
    address.Path = path.empty() ? "/" : std::move(path);
    if (query) {
        address.Query = std::string(*query);
    }
    if (fragment) {
        address.Fragment = std::string(*fragment);
    }
    return address;
}

// RFC 3986, 5.2.3.
std::string Merged(const WebAddress& base, std::string_view path)
{
    // Replaces what follows the base's last slash: "c" against "/a/b" gives "/a/c".
    const std::size_t slash = base.Path.rfind('/');
    return (slash == std::string::npos ? std::string("/") : base.Path.substr(0, slash + 1)) + std::string(path);
}

}
}

namespace Tamsel {

std::optional<WebAddress> WebAddress::Parse(std::string_view text)
{
    if (WebAddressParsing::HasControl(text)) {
        return std::nullopt;
    }
    const WebAddressParsing::ReferenceParts parts = WebAddressParsing::Split(text);
    // A relative reference has no base here, so it makes no address; Resolve handles those.
    if (!parts.Scheme || !parts.Authority) {
        return std::nullopt;
    }
    return WebAddressParsing::Assemble(*parts.Scheme, *parts.Authority,
        WebAddressParsing::WithoutDotSegments(parts.Path), parts.Query, parts.Fragment);
}

std::optional<WebAddress> WebAddress::Resolve(std::string_view reference) const
{
    if (WebAddressParsing::HasControl(reference)) {
        return std::nullopt;
    }
    const WebAddressParsing::ReferenceParts parts = WebAddressParsing::Split(reference);
    // A reference with its own scheme takes nothing from this address, and without an authority
    // ("https:x") it yields none.
    if (parts.Scheme) {
        return Parse(reference);
    }
    // "//host/x" inherits the scheme alone; host, port, path and query come from the reference.
    if (parts.Authority) {
        return WebAddressParsing::Assemble(Scheme, *parts.Authority, WebAddressParsing::WithoutDotSegments(parts.Path),
            parts.Query, parts.Fragment);
    }
    // Starts as a copy, so scheme, host and port stay; the fragment is always the reference's,
    // never the base's.
    WebAddress target = *this;
    target.Fragment = parts.Fragment ? std::optional<std::string>(*parts.Fragment) : std::nullopt;
    // Without a path the base's path stays: "?x=1" changes just the query, and an empty reference
    // keeps the query as well.
    if (parts.Path.empty()) {
        if (parts.Query) {
            target.Query = std::string(*parts.Query);
        }
        return target;
    }
    // A reference with a path drops the base's query even when it brings none of its own.
    target.Query = parts.Query ? std::optional<std::string>(*parts.Query) : std::nullopt;
    const std::string path =
        parts.Path.starts_with('/') ? std::string(parts.Path) : WebAddressParsing::Merged(*this, parts.Path);
    // Folded after merging, so that ".." can climb through the base's folders: "../x" against
    // "/a/b/c" merges to "/a/b/../x" and gives "/a/x".
    target.Path = WebAddressParsing::WithoutDotSegments(path);
    if (target.Path.empty()) {
        target.Path = "/";
    }
    return target;
}

std::string WebAddress::RequestText() const
{
    std::string text = Scheme + "://" + Host;
    if (!Port.empty()) {
        text += ':' + Port;
    }
    text += Path;
    if (Query) {
        text += '?' + *Query;
    }
    return text;
}

}
