// Sheet links read against the service's hosts: the link test, the CSV export address and the
// target of a redirect, without the shared client, so that they can be checked on any input.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tamsel::SheetLinks {

struct Hosts {
    // Compared exactly with a link's lower-cased host.
    std::string_view DocumentHost;
    // A leading dot and a domain: redirects may lead to a host that ends with it.
    std::string_view UserContentSuffix;
    // Written into export addresses when not 0 (a stand-in's port).
    int Port = 0;
};

// The text, trimmed of white space at both ends, is an absolute https address on the document host
// whose path begins with "/spreadsheets/d/".
bool IsLink(std::string_view text, std::string_view documentHost);

// The CSV export address of the link, or none with the user's message.
std::optional<std::string> ExportAddress(std::string_view link, const Hosts& hosts, std::string& message);

// Where a redirect from `current` (an address this download asked for) to `location` leads, or none
// when it leaves the shared sheet: not https, another host, a sign-in host ("accounts." and the
// rest) or the sign-in page's path. A location outside printable ASCII leads nowhere.
std::optional<std::string> RedirectTarget(std::string_view current, std::string_view location, const Hosts& hosts);

}
