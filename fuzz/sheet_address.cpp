// Fuzz target: a sheet link turned into its CSV export address, then redirects resolved against it.
// Input: lines; the first is the link, each further one the Location of the next redirect, followed
// from the address before it as a download follows it. A target aborts when an address is refused
// or given other than the rules allow: a link without an address while it counts as one (or the
// reverse), an export address that is not the document host's, not printable ASCII or not read
// back the same, or a redirect target off the service's hosts, on a sign-in host or page, or not
// read back the same.
#include "appcore/googlesheets/SheetLinks.h"
#include "appcore/googlesheets/SheetMessages.h"
#include "appcore/googlesheets/WebAddress.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const Tamsel::SheetLinks::Hosts Service {"docs.google.com", ".googleusercontent.com", 0};

void Require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}

bool Printable(std::string_view text)
{
    for (const char c : text) {
        if (c < '!' || c > '~') {
            return false;
        }
    }
    return true;
}

// The address reads back as itself: what is checked is what a request is sent to.
Tamsel::WebAddress ReadBack(const std::string& address)
{
    const std::optional<Tamsel::WebAddress> parsed = Tamsel::WebAddress::Parse(address);
    Require(parsed.has_value());
    Require(parsed->RequestText() == address);
    return *parsed;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    const std::string_view link = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);

    std::string message;
    const std::optional<std::string> address = Tamsel::SheetLinks::ExportAddress(link, Service, message);
    const bool isLink = Tamsel::SheetLinks::IsLink(link, Service.DocumentHost);
    const std::string_view expected = isLink ? Tamsel::SheetMessages::NoTableId : Tamsel::SheetMessages::NotALink;
    Require(address.has_value() || message == expected);
    if (!address) {
        return 0;
    }
    Require(isLink && address->starts_with("https://docs.google.com/spreadsheets/d/") && Printable(*address));
    ReadBack(*address);
    Require(Tamsel::SheetLinks::IsLink(*address, Service.DocumentHost));

    std::string current = *address;
    while (!input.empty()) {
        const std::size_t next = input.find('\n');
        const std::string_view location = input.substr(0, next);
        input = next == std::string_view::npos ? std::string_view() : input.substr(next + 1);
        const std::optional<std::string> target = Tamsel::SheetLinks::RedirectTarget(current, location, Service);
        if (!target) {
            return 0;
        }
        Require(Printable(*target));
        const Tamsel::WebAddress read = ReadBack(*target);
        Require(read.Scheme == "https");
        Require(read.Host == Service.DocumentHost || read.Host.ends_with(Service.UserContentSuffix));
        Require(!read.Host.starts_with("accounts.") && read.Path.find("/ServiceLogin") == std::string::npos);
        current = *target;
    }
    return 0;
}
