// What an installed printer's address and driver name tell about it.
#include "print/profiles/PrinterDescription.h"

#include "print/profiles/InvariantText.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace Orvane::Print {

namespace {

// Answers two questions about an installed printer, how it is connected and which command language
// its driver speaks, from nothing but two stored strings. The device address is matched by prefix
// through the ASCII helpers, the driver name by substring after InvariantUpper. Both answers are
// worked out afresh on each call and nothing is stored.
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithAsciiIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::ranges::equal(text.substr(0, prefix.size()), prefix,
                              [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

// "ipp" without its colon, so that secure IPP ("ipps:") counts as well.
constexpr std::array<std::string_view, 4> NetworkSchemes = {"socket:", "ipp", "lpd:", "dnssd:"};

}

PrinterConnection PrinterDescription::Connection() const
{
    const std::string_view uri = fields_.DeviceUri;
    if (StartsWithAsciiIgnoringCase(uri, "usb:")) {
        return PrinterConnection::Usb;
    }
    const bool network = std::ranges::any_of(
        NetworkSchemes, [uri](std::string_view scheme) { return StartsWithAsciiIgnoringCase(uri, scheme); });
    return network ? PrinterConnection::Network : PrinterConnection::Other;
}

std::optional<PrinterLanguage> PrinterDescription::DriverLanguage() const
{
    if (!fields_.DriverFilter) {
        return std::nullopt;
    }
    // The search words are upper case, so the name is raised first: "label-zpl" becomes
    // "LABEL-ZPL" and gives Zpl.
    const std::string filter = InvariantUpper(*fields_.DriverFilter);
    if (filter.find("TSPL") != std::string::npos) {
        return PrinterLanguage::Tspl;
    }
    if (filter.find("ZPL") != std::string::npos) {
        return PrinterLanguage::Zpl;
    }
    return std::nullopt;
}

}
