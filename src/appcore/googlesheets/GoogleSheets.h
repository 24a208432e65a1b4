// Shared Google Sheets tables: links recognised, turned into their CSV export addresses, and the
// export downloaded over HTTPS within strict limits. The caller reads the bytes as a CSV table.
#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

struct GoogleSheetsSettings {
    // The service's document host, compared exactly with a link's lower-cased host.
    std::string DocumentHost = "docs.google.com";
    // A leading dot and a domain: the hosts exports are served from, which redirects may lead to.
    std::string UserContentSuffix = ".googleusercontent.com";
    // For tests: the stand-in's port in export addresses (0: none), the authority to trust in place
    // of the system's, and "host:port:address" entries answered in place of name resolution.
    int Port = 0;
    std::string CertificateAuthorities {};
    std::vector<std::string> Resolve {};
    // Until the response headers of each request, and for a whole download; shorter only in tests.
    std::chrono::milliseconds HeadersDeadline = std::chrono::seconds(30);
    std::chrono::milliseconds Deadline = std::chrono::seconds(60);
};

// One shared HTTPS client per set of program services, made at the first use: it follows no redirect
// itself (a download follows at most 5, on the service's hosts alone), keeps no cookies and no pool of
// connections. Safe for several downloads at once; nothing of a download outlives it.
class GoogleSheets {
public:
    GoogleSheets() = delete;

    // The first request and the redirects followed.
    static constexpr int MostRequests = 6;
    static constexpr const char* UserAgent = "ZiverQuorin/1.0";

    // Replaces the settings and the shared client; downloads under way keep those they began with.
    // InvalidOperationError for a host that is empty or not lower case, or a suffix without its dot.
    static void Configure(GoogleSheetsSettings settings);

    // The text (no text: empty), trimmed of white space at both ends, is an absolute https address
    // on the document host whose path begins with "/spreadsheets/d/".
    static bool IsLink(std::string_view text);

    // The CSV export address of the link ("…/export?format=csv[&gid=…]", or for a published sheet
    // "…/pub?output=csv[&gid=…&single=true]"), or none with the message to show as it is.
    static std::optional<std::string> CsvAddress(std::string_view link, std::string& message);

    // Blocks: run on a worker. The export's bytes, within the 60-second deadline. Fails with
    // InvalidDataError (the address's message, no access, not found, larger than 20 MB, no data),
    // with Orvane::Platform::IoError carrying its cause (no internet, the deadline included; any
    // other status), passes on a broken body transfer as its HttpFailure, and ends with
    // CancelledError when the caller's stop was requested.
    static std::vector<unsigned char> Download(std::string_view link, std::stop_token stop = {});

    // The download without the overall deadline: its stop request, whoever made it, ends it with
    // CancelledError.
    static std::vector<unsigned char> DownloadWithin(std::string_view link, std::stop_token stop = {});
};

}
