// Sheet links read against the service's hosts: the link test, the CSV export address and the
// target of a redirect.
#include "appcore/googlesheets/SheetLinks.h"

#include "appcore/googlesheets/SheetMessages.h"
#include "appcore/googlesheets/WebAddress.h"
#include "core/text/WhiteSpaceText.h"

#include <vector>

namespace Tamsel::SheetLinks {
namespace {

// Accepts a link only as https on the document host under the sheet path, then builds a new CSV
// address from the sheet's id and number, so nothing else of the link reaches the request. Both
// values are held to a narrow set of characters before they are written into an address. Redirect
// targets take a separate path: resolved against the current address, then kept to https on the
// service's hosts and away from sign-in pages.
constexpr std::string_view SheetPath = "/spreadsheets/d/";
// A sheet number of at most 19 digits still fits in 64 bits.
constexpr std::size_t LongestGid = 19;
// The lower bound also keeps the "e" of a published sheet's path from passing for an id.
constexpr std::size_t ShortestId = 10;
constexpr std::size_t LongestId = 200;

std::optional<WebAddress> Link(std::string_view text, std::string_view documentHost)
{
    // Parse lowers the scheme and host and folds dot segments, so the exact comparisons below
    // hold: "/spreadsheets/d/../x" becomes "/spreadsheets/x" and is refused.
    std::optional<WebAddress> address = WebAddress::Parse(WhiteSpaceText::Trim(text));
    if (!address || address->Scheme != "https" || address->Host != documentHost
        || !address->Path.starts_with(SheetPath)) {
        return std::nullopt;
    }
    return address;
}

// Drops empty pieces, so the leading slash of "/spreadsheets/d/ID/edit" adds nothing and ID stands
// at index 2. The views point into `text`, which must outlive them.
std::vector<std::string_view> Pieces(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t at = text.find(separator);
        if (at != 0) {
            pieces.push_back(text.substr(0, at));
        }
        if (at == std::string_view::npos) {
            break;
        }
        text.remove_prefix(at + 1);
    }
    return pieces;
}

bool AllDigits(std::string_view text)
{
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Parsing has already taken the first mark off, so this removes repeated ones, as in "##gid=5".
std::string_view WithoutLeading(std::string_view text, char c)
{
    while (text.starts_with(c)) {
        text.remove_prefix(1);
    }
    return text;
}

// The last counting "gid=" piece of the query and then the fragment, so a fragment's wins.
std::optional<std::string> Gid(const WebAddress& link)
{
    // For "?gid=0#gid=12" this gives "gid=0&gid=12", and the later 12 is taken.
    const std::string joined = std::string(WithoutLeading(link.Query.value_or(""), '?')) + "&"
        + std::string(WithoutLeading(link.Fragment.value_or(""), '#'));
    std::optional<std::string> gid;
    for (const std::string_view piece : Pieces(joined, '&')) {
        if (!piece.starts_with("gid=")) {
            continue;
        }
        const std::string_view digits = piece.substr(4);
        // An unfit value is passed over without clearing an earlier good one: "gid=5&gid=x" gives
        // 5.
        if (!digits.empty() && digits.size() <= LongestGid && AllDigits(digits)) {
            gid = std::string(digits);
        }
    }
    return gid;
}

bool ValidId(std::string_view id)
{
    if (id.size() < ShortestId || id.size() > LongestId) {
        return false;
    }
    for (const char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '_') {
            return false;
        }
    }
    return true;
}

bool Printable(std::string_view text)
{
    for (const char c : text) {
        // Bytes above 0x7f are refused whether char is signed or not: they fall below '!' or above
        // '~'. Spaces are refused as well.
        if (c < '!' || c > '~') {
            return false;
        }
    }
    return true;
}

}

bool IsLink(std::string_view text, std::string_view documentHost)
{
    return Link(text, documentHost).has_value();
}

std::optional<std::string> ExportAddress(std::string_view link, const Hosts& hosts, std::string& message)
{
    const std::optional<WebAddress> address = Link(link, hosts.DocumentHost);
    if (!address) {
        message = SheetMessages::NotALink;
        return std::nullopt;
    }
    const std::vector<std::string_view> pieces = Pieces(address->Path, '/');
    const std::optional<std::string> gid = Gid(*address);
    const std::string origin =
        "https://" + std::string(hosts.DocumentHost) + (hosts.Port != 0 ? ":" + std::to_string(hosts.Port) : "");
    // Published sheets have "e" before their id, at index 3, and need another export path. With a
    // bad id there, the next test fails on "e" and the link is refused.
    if (pieces.size() >= 4 && pieces[2] == "e" && ValidId(pieces[3])) {
        return origin + "/spreadsheets/d/e/" + std::string(pieces[3]) + "/pub?output=csv"
            + (gid ? "&gid=" + *gid + "&single=true" : "");
    }
    if (pieces.size() >= 3 && ValidId(pieces[2])) {
        return origin + "/spreadsheets/d/" + std::string(pieces[2]) + "/export?format=csv"
            + (gid ? "&gid=" + *gid : "");
    }
    message = SheetMessages::NoTableId;
    return std::nullopt;
}

std::optional<std::string> RedirectTarget(std::string_view current, std::string_view location, const Hosts& hosts)
{
    const std::optional<WebAddress> base = WebAddress::Parse(current);
    if (!base || !Printable(location)) {
        return std::nullopt;
    }
    const std::optional<WebAddress> target = base->Resolve(location);
    if (!target || target->Scheme != "https") {
        return std::nullopt;
    }
    // The suffix begins with a dot, so a host that merely ends in the same letters does not match.
    const bool serviceHost = target->Host == hosts.DocumentHost || target->Host.ends_with(hosts.UserContentSuffix);
    // Tested even on the service's own hosts, since a sign-in page can sit under their paths.
    const bool signIn = target->Host.starts_with("accounts.") || target->Path.find("/ServiceLogin") != std::string::npos;
    if (!serviceHost || signIn) {
        return std::nullopt;
    }
    return target->RequestText();
}

}
