// The redactions of the support report: network addresses, host names, marking codes and Wi-Fi
// passwords become "…".
#include "appcore/support/SupportReport.h"

#include "core/text/TextPattern.h"

#include <initializer_list>

namespace Tamsel {

namespace {

using Orvane::Core::LetterCase;
using Orvane::Core::TextPattern;

constexpr const char* Ellipsis = "\u2026";

struct Patterns {
    // Web, network and file addresses up to the next white space.
    TextPattern scheme{R"re(\b[a-z][a-z0-9+.-]*://\S+)re", Ellipsis, LetterCase::Ignored};
    // IPv4-like, also with underscores or hyphens, wherever they stand in a run of digits.
    TextPattern ipv4{R"re(\d{1,3}([._-]\d{1,3}){3})re", Ellipsis};
    // IPv6 with an optional zone, and hardware addresses of hexadecimal groups.
    TextPattern ipv6{
        R"re((?<![\w:])(?=[0-9A-Fa-f:]*::|(?:[0-9A-Fa-f]{1,4}[:-]){3})[0-9A-Fa-f:-]{2,39}(?:%\w+)?(?![\w:]))re",
        Ellipsis};
    // Dotted names ending in two to 63 letters, or in a punycode label; letters and digits of any
    // script, so that "принтер.склад.рф" goes as "printer.example.ru" does.
    TextPattern host{
        R"re(\b(?:[\p{L}\p{N}](?:[\p{L}\p{M}\p{N}-]{0,61}[\p{L}\p{M}\p{N}])?\.)+(?:\p{L}[\p{L}\p{M}]{1,62}|xn--[a-z0-9-]{1,59})\.?(?![\w.]))re",
        Ellipsis, LetterCase::Ignored};
    // The server after the two backslashes of a network path.
    TextPattern server{R"re((?<=\\\\)[^\\/\s]+)re", Ellipsis};
    // "01" and 14 digits, then "21" and the serial; or any run holding the group separator U+001D
    // (PCRE2 writes it \x{1d}, it has no \u escape). No word boundary before "01": a code glued to
    // a word ("Склад_01…", "ЧЗ01…") or behind a scanner's prefix ("]d201…") is still a code.
    TextPattern markingCode{R"re((\(01\)|01)\d{14}(\(21\)|21)\S*|\S*\x{1d}\S*)re", Ellipsis};
    // The P entry of a Wi-Fi QR text, up to the next ";" that no backslash escapes (or the line's
    // end); \K keeps "WIFI:" and the entries before it. Entries are read without letter case.
    TextPattern wifiPassword{
        R"re(WIFI:(?:(?:[^;\\\r\n]|\\[^\r\n])*;)*?P:\K(?:[^;\\\r\n]|\\[^\r\n])+)re", Ellipsis, LetterCase::Ignored};
};

// Compiled once for the process.
const Patterns& Compiled()
{
    static const Patterns patterns;
    return patterns;
}

std::string Apply(std::string text, std::initializer_list<const TextPattern*> patterns)
{
    for (const TextPattern* pattern : patterns) {
        text = pattern->ReplaceAll(text);
    }
    return text;
}

}

std::string SupportReport::NoAddress(const std::optional<std::string>& text)
{
    if (!text) {
        return "?";
    }
    const Patterns& p = Compiled();
    return Apply(*text, {&p.scheme, &p.ipv4, &p.ipv6, &p.host, &p.server});
}

std::string SupportReport::NoNetworkAddress(std::string_view text)
{
    const Patterns& p = Compiled();
    return Apply(std::string(text), {&p.scheme, &p.ipv4, &p.ipv6, &p.server});
}

std::string SupportReport::NoMarkingCode(std::string_view text)
{
    return Compiled().markingCode.ReplaceAll(text);
}

std::string SupportReport::NoWifiPassword(std::string_view text)
{
    return Compiled().wifiPassword.ReplaceAll(text);
}

std::string SupportReport::Redacted(const std::optional<std::string>& text)
{
    if (!text) {
        return "?";
    }
    // The password first, while the address patterns have not yet cut into the QR text.
    return NoMarkingCode(NoAddress(NoWifiPassword(*text)));
}

}
