// SheetBase links: which texts are links, the export address each gives or the message it is refused
// with, where a redirect may lead, and what the head of an answer means.
#include "appcore/googlesheets/GoogleSheets.h"
#include "appcore/googlesheets/SheetAnswer.h"
#include "appcore/googlesheets/SheetLinks.h"
#include "appcore/googlesheets/SheetMessages.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "platform/https/HttpFailure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Tamsel::GoogleSheets;
namespace SheetAnswer = Tamsel::SheetAnswer;
namespace SheetLinks = Tamsel::SheetLinks;
namespace SheetMessages = Tamsel::SheetMessages;

// 14 characters, with a hyphen and an underscore among them. The cases below accept an id of 200
// characters and refuse ids of 9 or 201, or one with a dot.
const std::string LinkId = "1AbC-d_EfGhIjK";
const std::string SheetBase = "https://docs.google.com/spreadsheets/d/";
// The address expected when a link carries no usable gid. The redirect test also uses it as the
// base against which relative locations are resolved.
const std::string ExportOfId = SheetBase + LinkId + "/export?format=csv";
// The leading dot of the suffix matters: it lets doc-0s.googleusercontent.com through but not
// googleusercontent.com itself. With port 0 the expected addresses name no port.
const SheetLinks::Hosts ServiceHosts {"docs.google.com", ".googleusercontent.com", 0};

// One row of the table. It gives either an address or a message, and the checks in the loop rely
// on exactly one of them being set.
struct LinkCase {
    const char* name;
    std::string link;
    // The export address, or none for the message below.
    std::optional<std::string> address;
    // Stays null in rows with an address. A refused row must name the SheetMessages constant
    // itself, because the IsLink check compares this pointer and not the text behind it.
    const char* message = nullptr;
};

TEST(GoogleSheetsLinks, EachLinkGivesItsExportAddressOrItsMessage)
{
    // Published sheets have their own form, with "e/" before the id. The expected address for them
    // ends in /pub?output=csv instead of /export?format=csv.
    const std::string published = "2PACX-1vR_abcdefghij";
    // The gid rows fix an order of choice: a usable gid in the fragment beats one in the query,
    // and within one part the last wins. Usable means digits only, 19 at most, under the
    // lower-case name. So "?gid=456#gid=abc" gives 456, since "abc" is passed over and the query
    // is used instead. The refusals come in two kinds: NotALink when scheme, host or path do not
    // fit, and NoTableId when they fit but the id does not.
    const LinkCase cases[] = {
        {"edit link", SheetBase + LinkId + "/edit", ExportOfId},
        {"spaces and line breaks around", "  " + SheetBase + LinkId + "/edit#gid=0 \r\n", ExportOfId + "&gid=0"},
        {"no-break spaces around", "\u00a0" + SheetBase + LinkId + "\u00a0", ExportOfId},
        {"the fragment's gid wins", SheetBase + LinkId + "/edit?gid=456#gid=123", ExportOfId + "&gid=123"},
        {"a gid of letters is ignored", SheetBase + LinkId + "/edit?gid=456#gid=abc", ExportOfId + "&gid=456"},
        {"a bare gid is ignored", SheetBase + LinkId + "/edit?gid=#x", ExportOfId},
        {"20 digits are ignored", SheetBase + LinkId + "/edit?gid=12345678901234567890", ExportOfId},
        {"19 digits are kept", SheetBase + LinkId + "/edit?gid=1234567890123456789",
            ExportOfId + "&gid=1234567890123456789"},
        {"among other pieces", SheetBase + LinkId + "/edit?usp=sharing&gid=7&x=1", ExportOfId + "&gid=7"},
        {"leading question marks", SheetBase + LinkId + "/edit??gid=5", ExportOfId + "&gid=5"},
        {"the last of several", SheetBase + LinkId + "/edit#gid=1&gid=2", ExportOfId + "&gid=2"},
        {"gid in another case", SheetBase + LinkId + "/edit#GID=3", ExportOfId},
        {"scheme and host in capitals", "HTTPS://DOCS.GOOGLE.COM/spreadsheets/d/" + LinkId + "/edit", ExportOfId},
        {"user and port dropped", "https://someone@docs.google.com:443/spreadsheets/d/" + LinkId + "/edit", ExportOfId},
        {"dot segments", SheetBase + "x/../" + LinkId + "/edit", ExportOfId},
        {"id of 200 characters", SheetBase + std::string(200, 'a'),
            SheetBase + std::string(200, 'a') + "/export?format=csv"},
        {"published", SheetBase + "e/" + published + "/pubhtml",
            SheetBase + "e/" + published + "/pub?output=csv"},
        {"published sheet", SheetBase + "e/" + published + "/pubhtml?gid=9&single=true",
            SheetBase + "e/" + published + "/pub?output=csv&gid=9&single=true"},
        {"http", "http://docs.google.com/spreadsheets/d/" + LinkId, std::nullopt, SheetMessages::NotALink},
        {"another host", "https://sheets.google.com/spreadsheets/d/" + LinkId, std::nullopt, SheetMessages::NotALink},
        {"a host that only begins alike", "https://docs.google.com.evil.test/spreadsheets/d/" + LinkId, std::nullopt,
            SheetMessages::NotALink},
        {"path in another case", "https://docs.google.com/Spreadsheets/d/" + LinkId, std::nullopt,
            SheetMessages::NotALink},
        {"a document", "https://docs.google.com/document/d/" + LinkId, std::nullopt, SheetMessages::NotALink},
        {"no scheme", "docs.google.com/spreadsheets/d/" + LinkId, std::nullopt, SheetMessages::NotALink},
        {"empty", "", std::nullopt, SheetMessages::NotALink},
        {"a line break inside", SheetBase + LinkId + "\n/edit", std::nullopt, SheetMessages::NotALink},
        {"an address literal", "https://[::1]/spreadsheets/d/" + LinkId, std::nullopt, SheetMessages::NotALink},
        {"no id", SheetBase, std::nullopt, SheetMessages::NoTableId},
        {"id of 9 characters", SheetBase + "123456789/edit", std::nullopt, SheetMessages::NoTableId},
        {"id of 201 characters", SheetBase + std::string(201, 'a'), std::nullopt, SheetMessages::NoTableId},
        {"id with a dot", SheetBase + "1AbC.d_EfGhIjK/edit", std::nullopt, SheetMessages::NoTableId},
        {"published without a valid id", SheetBase + "e/short/pubhtml", std::nullopt, SheetMessages::NoTableId},
    };
    for (const LinkCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A known text put in beforehand shows that ExportAddress leaves the message alone when it
        // succeeds. An empty string would not tell "untouched" from "cleared".
        std::string message = "unchanged";
        EXPECT_EQ(SheetLinks::ExportAddress(row.link, ServiceHosts, message), row.address);
        EXPECT_EQ(message, row.address ? "unchanged" : row.message);
        // IsLink asks less than ExportAddress: a row refused with NoTableId still counts as a
        // link. For example, the bare base address is a link, though no export address can be made
        // from it. Accepted rows hold a null message, which differs from NotALink too.
        EXPECT_EQ(SheetLinks::IsLink(row.link, ServiceHosts.DocumentHost), row.message != SheetMessages::NotALink);
    }
}

TEST(GoogleSheetsLinks, TheClassUsesTheServiceHostsUnlessConfigured)
{
    // A named object, so it lives until the test ends and spans both the default hosts and the
    // configured ones.
    const Orvane::Core::ScopedServices services;
    std::string message;
    EXPECT_TRUE(GoogleSheets::IsLink(SheetBase + LinkId));
    EXPECT_EQ(GoogleSheets::CsvAddress(SheetBase + LinkId, message), ExportOfId);

    // From here on the configured hosts replace the defaults. The link on docs.google.com that was
    // accepted above is refused, and port 8443 appears in the export address although the link
    // itself names no port.
    GoogleSheets::Configure({.DocumentHost = "localhost", .UserContentSuffix = ".content.test", .Port = 8443});
    EXPECT_FALSE(GoogleSheets::IsLink(SheetBase + LinkId));
    EXPECT_EQ(GoogleSheets::CsvAddress("https://localhost/spreadsheets/d/" + LinkId, message),
        "https://localhost:8443/spreadsheets/d/" + LinkId + "/export?format=csv");

    // The host must be given in lower case and the suffix must begin with a dot. A setting that
    // breaks either rule throws at once, before a link is compared with it.
    EXPECT_THROW(GoogleSheets::Configure({.DocumentHost = "Localhost"}), Tamsel::InvalidOperationError);
    EXPECT_THROW(GoogleSheets::Configure({.UserContentSuffix = "content.test"}), Tamsel::InvalidOperationError);
}

// Each location is resolved against the export address first and judged afterwards, so relative
// forms go through the same host and path rules as full addresses.
TEST(GoogleSheetsLinks, ARedirectLeadsOnlyToTheServiceHosts)
{
    struct Case {
        const char* location;
        std::optional<std::string> target;
    };
    // Relative example: from /spreadsheets/d/<id>/export, "../../d/again" first drops "export",
    // then climbs over the id and "d" to /spreadsheets/, and so ends at /spreadsheets/d/again.
    // Accepted targets lose their user part and fragment and get a lower-case host, while an
    // explicit :443 stays. The sign-in places are refused even where the host would fit:
    // accounts.googleusercontent.com has the right suffix, and a ServiceLogin path is refused on
    // the document host, also after its dot segments are removed.
    const Case cases[] = {
        {"https://doc-0s-1a.googleusercontent.com/export/abc?x=1",
            "https://doc-0s-1a.googleusercontent.com/export/abc?x=1"},
        {"https://DOC-0S.GoogleUserContent.com/x#frag", "https://doc-0s.googleusercontent.com/x"},
        {"//doc-0s.googleusercontent.com/x", "https://doc-0s.googleusercontent.com/x"},
        {"/spreadsheets/d/other/export?format=csv", SheetBase + "other/export?format=csv"},
        {"export2?x", SheetBase + LinkId + "/export2?x"},
        {"../../d/again", SheetBase + "again"},
        {"?format=tsv", SheetBase + LinkId + "/export?format=tsv"},
        {"https://someone@docs.google.com/x", "https://docs.google.com/x"},
        {"https://docs.google.com:443/x", "https://docs.google.com:443/x"},
        {"https://accounts.google.com/ServiceLogin?continue=x", std::nullopt},
        {"https://accounts.googleusercontent.com/x", std::nullopt},
        {"/ServiceLogin?continue=x", std::nullopt},
        {"/a/../b/ServiceLogin", std::nullopt},
        {"http://docs.google.com/spreadsheets/d/x", std::nullopt},
        {"https://googleusercontent.com/x", std::nullopt},
        {"https://evil.test/?h=.googleusercontent.com", std::nullopt},
        {"https://docs.google.com.evil.test/", std::nullopt},
        {"https://x.googleusercontent.com.evil.test/", std::nullopt},
        {"https://[::1]/x", std::nullopt},
        {"https://docs.google.com:99999/x", std::nullopt},
        {"https://docs.google.com:8a/x", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"https:docs.google.com/x", std::nullopt},
        {"https://docs.google.com/a b", std::nullopt},
        {"https://docs.go\xc3\xb6gle.com/", std::nullopt},
        {"https://docs.google.com/\x01", std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.location);
        EXPECT_EQ(SheetLinks::RedirectTarget(ExportOfId, row.location, ServiceHosts), row.target);
    }
}

// The length is a field of its own and is not taken from the headers, so a row can state a length
// without a Content-Length header. None means that the length is unknown.
Orvane::Platform::HttpResponse AnswerHead(int status, Orvane::Platform::HttpHeaders headers = {},
    std::optional<std::int64_t> length = std::nullopt)
{
    Orvane::Platform::HttpResponse head;
    head.status = status;
    head.headers = std::move(headers);
    head.contentLength = length;
    return head;
}

// The message of the refusal Judge throws for the head, with the status of an HTTP cause; "" when
// it accepts the head.
std::string HeadRefusal(const Orvane::Platform::HttpResponse& head, std::optional<int>* causeStatus = nullptr)
{
    try {
        // An accepted head gives no value, since a value is the location of a redirect. A redirect
        // passed in here would therefore fail this check.
        EXPECT_EQ(SheetAnswer::Judge(head), std::nullopt);
        return "";
    } catch (const Tamsel::InvalidDataError& refusal) {
        // These refusals leave causeStatus untouched, so the caller's empty optional shows that no
        // HTTP status came with them.
        return refusal.what();
    } catch (const Orvane::Platform::IoError& failure) {
        try {
            // Throws the nested cause again if there is one and otherwise does nothing. Without a
            // cause causeStatus stays empty, which the caller's comparison then reports for a
            // NotReceived row.
            std::rethrow_if_nested(failure);
        } catch (const Orvane::Platform::HttpFailure& cause) {
            EXPECT_STREQ(cause.what(), ("Google answered " + std::to_string(head.status)).c_str());
            if (causeStatus != nullptr) {
                *causeStatus = cause.Status();
            }
        }
        return failure.what();
    }
}

TEST(GoogleSheetsAnswers, TheHeadOfAnAnswerDecidesBeforeItsBody)
{
    // Judge hands the location back as it stands, relative or on a foreign host; resolving and
    // refusing are left to RedirectTarget. The second line shows that the header's name is matched
    // in either case.
    EXPECT_EQ(SheetAnswer::Judge(AnswerHead(302, {{"Location", "/next"}})), "/next");
    EXPECT_EQ(SheetAnswer::Judge(AnswerHead(307, {{"location", "https://x.test/"}})), "https://x.test/");

    struct Case {
        int status;
        Orvane::Platform::HttpHeaders headers;
        std::optional<std::int64_t> length;
        std::string message;
    };
    // Only the media type decides, not its parameters: "text/csv; note=html" passes, while
    // TEXT/HTML is refused as NoAccess. A stated length equal to SizeLimit passes and one byte
    // more is TooLarge. A 302 with a missing or empty Location is NotReceived, as is a 304.
    const Case cases[] = {
        {200, {{"Content-Type", "text/csv; charset=utf-8"}}, 10, ""},
        {200, {}, std::nullopt, ""},
        {200, {{"Content-Type", "text/csv; note=html"}}, std::nullopt, ""},
        {204, {}, std::nullopt, ""},
        {200, {{"Content-Type", "text/html; charset=utf-8"}}, std::nullopt, SheetMessages::NoAccess},
        {200, {{"Content-Type", "TEXT/HTML"}}, std::nullopt, SheetMessages::NoAccess},
        {200, {{"Content-Type", "application/xhtml+xml"}}, std::nullopt, SheetMessages::NoAccess},
        {200, {}, SheetAnswer::SizeLimit, ""},
        {200, {}, SheetAnswer::SizeLimit + 1, SheetMessages::TooLarge},
        {404, {}, std::nullopt, SheetMessages::NotFound},
        {400, {}, std::nullopt, SheetMessages::NoAccess},
        {401, {}, std::nullopt, SheetMessages::NoAccess},
        {403, {}, std::nullopt, SheetMessages::NoAccess},
        {302, {}, std::nullopt, SheetMessages::NotReceived},
        {302, {{"Location", ""}}, std::nullopt, SheetMessages::NotReceived},
        {304, {}, std::nullopt, SheetMessages::NotReceived},
        {500, {}, std::nullopt, SheetMessages::NotReceived},
        {429, {}, std::nullopt, SheetMessages::NotReceived},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.status);
        std::optional<int> causeStatus;
        EXPECT_EQ(HeadRefusal(AnswerHead(row.status, row.headers, row.length), &causeStatus), row.message);
        // Of the refusals here, only NotReceived carries the HTTP failure as its cause. The others
        // must arrive without one.
        EXPECT_EQ(causeStatus, row.message == SheetMessages::NotReceived ? std::optional(row.status) : std::nullopt);
    }
}

TEST(GoogleSheetsAnswers, TheBodyIsKeptWithinTheLimitAndMustHoldData)
{
    // One block is 1 MiB, so twenty of them make 20,971,520 bytes, which the first check shows to
    // be exactly SizeLimit.
    const std::vector<unsigned char> block(1'048'576, 'a');
    SheetAnswer::Body full;
    for (int i = 0; i < 20; ++i) {
        full.Add(block);
    }
    EXPECT_EQ(full.Finish().size(), static_cast<std::size_t>(SheetAnswer::SizeLimit));

    SheetAnswer::Body over;
    for (int i = 0; i < 20; ++i) {
        over.Add(block);
    }
    const unsigned char one = 'b';
    // The byte over the limit is refused by Add itself, not later by Finish, so an answer without
    // a stated length is stopped while it is still arriving.
    EXPECT_THROW(over.Add({&one, 1}), Tamsel::InvalidDataError);

    // Blank covers more than ASCII: the last text is a no-break space and an ideographic space,
    // five bytes of UTF-8 that still hold no data.
    for (const std::string blank : {"", " \r\n\t ", "\u00a0\u3000"}) {
        SheetAnswer::Body body;
        body.Add({reinterpret_cast<const unsigned char*>(blank.data()), blank.size()});
        try {
            body.Finish();
            ADD_FAILURE() << "a blank body was taken";
        } catch (const Tamsel::InvalidDataError& refusal) {
            EXPECT_STREQ(refusal.what(), SheetMessages::NoData);
        }
    }
    // Bytes that are no UTF-8 are the CSV reader's to judge.
    SheetAnswer::Body odd;
    // The trailing space must survive: all three bytes come back, so Finish neither trims the body
    // nor takes invalid bytes for blank ones.
    const unsigned char invalid[] = {0xff, 0xfe, ' '};
    odd.Add(invalid);
    EXPECT_EQ(odd.Finish().size(), 3U);
}

}
