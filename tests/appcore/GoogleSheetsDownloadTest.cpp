// Sheet exports downloaded from a local HTTPS stand-in that answers under the document host
// ("localhost") and a user-content host its certificate also names, reached through the client's
// resolve list: the request, redirects followed and refused, every refusal and when it comes, the
// size limit, the deadlines injected short, and the caller's cancellation.
#include "appcore/googlesheets/GoogleSheets.h"
#include "appcore/googlesheets/SheetMessages.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"
#include "platform/IoError.h"
#include "platform/https/HttpFailure.h"
#include "rendering/pdf/CancelledError.h"

#include "support/AnswerGate.h"
#include "support/HttpsStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Tamsel::GoogleSheets;
using Tamsel::GoogleSheetsSettings;
namespace SheetMessages = Tamsel::SheetMessages;

const std::string SheetId = "1AbC-d_EfGhIjK";
// Built from SheetId, which works because constants in one source file are initialised in the
// order they are declared.
const std::string ExportPath = "/spreadsheets/d/" + SheetId + "/export";
// Must end in the UserContentSuffix that Start configures, or redirects to it would be refused.
const std::string ContentHost = "doc-0s-1a.sheets-content.test";
// Exactly 20 * 1024 * 1024 bytes, the largest body still accepted.
constexpr std::size_t ExportLimit = 20'971'520;

// How a download ended: the bytes, or the kind of failure with its message and its cause.
struct DownloadOutcome {
    // Decides which other fields are filled: the bytes only for "bytes", the cause only for
    // "invalid" and "io". For "http" the message holds the failure's kind number instead of a
    // text.
    std::string kind; // "bytes", "invalid", "io", "http", "cancelled"
    std::string message;
    std::string cause; // "http <kind number> <status>", "cancelled" or ""
    std::vector<unsigned char> bytes;
};

// Rethrows the exception nested in the failure, if there is one, and names it by type. Without a
// nested exception rethrow_if_nested returns and the result is empty. A missing HTTP status is
// written as 0, so a time-out ends in " 0" and a refused answer in its status, such as " 503".
std::string NestedCause(const std::exception& failure)
{
    try {
        std::rethrow_if_nested(failure);
    } catch (const Orvane::Platform::HttpFailure& cause) {
        return "http " + std::to_string(static_cast<int>(cause.Kind())) + " "
            + std::to_string(cause.Status().value_or(0));
    } catch (const Tamsel::CancelledError&) {
        return "cancelled";
    } catch (...) {
        // A cause of an unexpected type gets a name of its own, so it cannot pass for a missing
        // one.
        return "other";
    }
    return "";
}

DownloadOutcome OutcomeOf(const std::function<std::vector<unsigned char>()>& download)
{
    try {
        // The download runs inside the try while the result is being built, so a throw leaves no
        // half-filled outcome. Exception types not listed below escape and fail the test.
        return {"bytes", "", "", download()};
    } catch (const Tamsel::InvalidDataError& refusal) {
        return {"invalid", refusal.what(), NestedCause(refusal), {}};
    } catch (const Orvane::Platform::IoError& failure) {
        return {"io", failure.what(), NestedCause(failure), {}};
    } catch (const Orvane::Platform::HttpFailure& failure) {
        return {"http", std::to_string(static_cast<int>(failure.Kind())), "", {}};
    } catch (const Tamsel::CancelledError&) {
        return {"cancelled", "", "", {}};
    }
}

// Must write the same format as NestedCause, including 0 for no status, because the tests compare
// the two texts.
std::string HttpCauseText(Orvane::Platform::HttpFailureKind kind, int status = 0)
{
    return "http " + std::to_string(static_cast<int>(kind)) + " " + std::to_string(status);
}

std::string BytesText(const std::vector<unsigned char>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// A test registers its routes, calls Start to run the server and point GoogleSheets at it, and
// then downloads by link. OutcomeOf turns the result or exception into plain values to compare,
// while Asked tells which paths the server saw. Handlers run on the server's threads, so the list
// of paths is kept under a lock and the count of held bytes is atomic. The gate lets a handler
// stall for as long as the test needs.
class GoogleSheetsDownloadTest : public testing::Test {
protected:
    GoogleSheetsDownloadTest()
        : server_({ContentHost})
    {
    }

    void Start(const std::function<void(GoogleSheetsSettings&)>& change = {})
    {
        server_.Start();
        // The port is known only once the server runs, so the settings are built after the start.
        // The resolve entries are tied to that port and send both host names to the local machine.
        const std::string port = std::to_string(server_.Port());
        GoogleSheetsSettings settings {.DocumentHost = "localhost",
            .UserContentSuffix = ".sheets-content.test",
            .Port = server_.Port(),
            .CertificateAuthorities = server_.AuthorityFile(),
            .Resolve = {"localhost:" + port + ":127.0.0.1", ContentHost + ":" + port + ":127.0.0.1"}};
        // The default argument is an empty function, and calling that would throw.
        if (change) {
            change(settings);
        }
        // The settings belong to GoogleSheets and not to this fixture, so they stay in force until
        // the next Configure.
        GoogleSheets::Configure(settings);
    }

    // A link as the user copies it: no port, the stand-in's comes from the settings.
    static std::string Link(const std::string& rest = "/edit")
    {
        return "https://localhost/spreadsheets/d/" + SheetId + rest;
    }
    std::string ContentUrl(const std::string& path) const
    {
        // Unlike a user's link, a redirect target is followed as written and therefore has to name
        // the port.
        return "https://" + ContentHost + ":" + std::to_string(server_.Port()) + path;
    }

    DownloadOutcome Download(const std::string& link, std::stop_token stop = {})
    {
        return OutcomeOf([&] { return GoogleSheets::Download(link, stop); });
    }

    // The paths asked for, in order.
    std::vector<std::string> Asked()
    {
        // Returns a copy made under the lock, so a caller can compare it while handlers go on
        // noting requests.
        const std::scoped_lock guard(lock_);
        return asked_;
    }
    void Note(const httplib::Request& request)
    {
        const std::scoped_lock guard(lock_);
        asked_.push_back(request.path);
    }

    // Serves `answer` at the path, noting each request.
    void Serve(const std::string& path, std::function<void(const httplib::Request&, httplib::Response&)> answer)
    {
        // The path is matched as a regular expression, which some tests use for numbered or
        // catch-all routes. The answer is copied into the handler, as the handler outlives this
        // call.
        server_.Routes().Get(path, [this, answer](const httplib::Request& request, httplib::Response& response) {
            Note(request);
            answer(request, response);
        });
    }

    // A body sent only once the gate opens, so that nothing of it can have come before.
    void ServeHeld(const std::string& path, int status, const std::string& type, std::size_t length)
    {
        Serve(path, [this, status, type, length](const httplib::Request&, httplib::Response& response) {
            response.status = status;
            // The length is declared up front, so the client gets status, type and Content-Length
            // while the body still waits at the gate.
            response.set_content_provider(length, type, [this](std::size_t, std::size_t, httplib::DataSink& sink) {
                gate_.Wait();
                const std::string block(65'536, 'a');
                const bool written = sink.write(block.data(), block.size());
                // Counts only what the connection accepted; a failed write adds nothing and ends
                // the body.
                heldSent_ += written ? block.size() : 0;
                return written;
            });
        });
    }

    const Orvane::Core::ScopedServices services_;
    // Members are destroyed in reverse order, so the gate has to stay declared below the server;
    // the other way round, a waiting handler could block the server's shutdown.
    HttpsStandIn server_;
    // Opened before the server stops, so that no handler holds it up.
    AnswerGate gate_;
    std::atomic<std::size_t> heldSent_ = 0;
    std::mutex lock_;
    std::vector<std::string> asked_;
};

TEST_F(GoogleSheetsDownloadTest, TheExportIsAskedForWithTheUserAgentAndTheSheetNumber)
{
    struct Seen {
        std::string query, agent, cookie;
    };
    std::vector<Seen> seen;
    const auto answer = [&](const httplib::Request& request, httplib::Response& response) {
        std::string query;
        // The expected texts below list the parameters by name, not in the order they were sent,
        // because the library keeps them sorted.
        for (const auto& [name, value] : request.params) {
            query += name + "=" + value + ";";
        }
        seen.push_back({query, request.get_header_value("User-Agent"), request.get_header_value("Cookie")});
        response.set_content("Артикул;Цена\nA-1;100\n", "text/csv; charset=utf-8");
    };
    Serve(ExportPath, answer);
    // A link to a published sheet has an extra "/e/" in its path and is exported from "/pub"
    // instead of "/export", with parameters of its own.
    Serve("/spreadsheets/d/e/" + SheetId + "/pub", answer);
    Start();

    // The blanks and the line break around the link must be trimmed, the sheet number taken from
    // the fragment, and "usp" dropped.
    EXPECT_EQ(
        BytesText(GoogleSheets::Download("  " + Link("/edit?usp=sharing#gid=7") + "\n")), "Артикул;Цена\nA-1;100\n");
    EXPECT_EQ(Download(Link("/edit")).kind, "bytes");
    EXPECT_EQ(Download("https://localhost/spreadsheets/d/e/" + SheetId + "/pubhtml?gid=9").kind, "bytes");

    ASSERT_EQ(seen.size(), 3U);
    EXPECT_EQ(seen[0].query, "format=csv;gid=7;");
    EXPECT_EQ(seen[0].agent, "ZiverQuorin/1.0");
    // A link without a sheet number sends no gid at all, rather than gid=0.
    EXPECT_EQ(seen[1].query, "format=csv;");
    EXPECT_EQ(seen[2].query, "gid=9;output=csv;single=true;");
}

TEST_F(GoogleSheetsDownloadTest, RedirectsOnTheServiceHostsAreFollowedWithoutCookies)
{
    std::vector<std::string> cookies;
    Serve(ExportPath, [&](const httplib::Request&, httplib::Response& response) {
        response.set_header("Set-Cookie", "NID=1; Path=/");
        response.set_redirect(ContentUrl("/export/abc"), 307);
    });
    Serve("/export/abc", [&](const httplib::Request& request, httplib::Response& response) {
        cookies.push_back(request.get_header_value("Cookie"));
        // A relative target resolves against the address that sent it: "../final?x=1" seen from
        // "/export/abc" is "/final?x=1" on the same content host.
        response.set_redirect("../final?x=1", 302);
    });
    Serve("/final", [&](const httplib::Request& request, httplib::Response& response) {
        // Cookie and host are joined by a bar, so an entry that starts with the bar proves that no
        // cookie was sent.
        cookies.push_back(request.get_header_value("Cookie") + "|" + request.get_header_value("Host"));
        response.set_content("a,b\n", "text/csv");
    });
    Start();

    EXPECT_EQ(BytesText(GoogleSheets::Download(Link())), "a,b\n");
    EXPECT_EQ(Asked(), (std::vector<std::string> {ExportPath, "/export/abc", "/final"}));
    EXPECT_EQ(cookies, (std::vector<std::string> {"", "|" + ContentHost + ":" + std::to_string(server_.Port())}));
}

TEST_F(GoogleSheetsDownloadTest, AtMostFiveRedirectsAreFollowed)
{
    // /hop/N leads to /hop/N+1 until the last, which is the table.
    int last = 0;
    // The handler reads the last hop's number by reference, so the test can lengthen the chain
    // between two downloads without a new route.
    Serve(R"(/hop/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        const int hop = std::stoi(request.matches[1].str());
        if (hop < last) {
            response.set_redirect("/hop/" + std::to_string(hop + 1), 302);
        } else {
            response.set_content("x\n", "text/csv");
        }
    });
    Serve(ExportPath,
        [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/hop/1", 301); });
    Serve("/loop", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/loop", 302); });
    Start();

    last = 5; // the export and five redirects: six requests
    EXPECT_EQ(Download(Link()).kind, "bytes");
    EXPECT_EQ(Asked().size(), 6U);

    last = 6;
    const DownloadOutcome sixth = Download(Link());
    EXPECT_EQ(sixth.message, SheetMessages::NoAccess);
    // The list goes on from the first download: 6 requests then and 6 now. The answer from
    // "/hop/5" would be the sixth redirect, so "/hop/6" is never asked for.
    EXPECT_EQ(Asked().size(), 12U);
    EXPECT_EQ(Asked().back(), "/hop/5");
}

TEST_F(GoogleSheetsDownloadTest, ARedirectAwayFromTheSharedSheetIsNoAccessAndNotFollowed)
{
    std::string location;
    // The header is set by hand, so odd targets reach the client exactly as written.
    Serve(ExportPath, [&](const httplib::Request&, httplib::Response& response) {
        response.set_header("Location", location);
        response.status = 302;
    });
    // Catches whatever else is asked for, so a wrongly followed redirect to this server would end
    // in bytes and show up in Asked. It must be registered after the export route, since the first
    // match wins.
    Serve(".*", [](const httplib::Request&, httplib::Response& response) { response.set_content("x\n", "text/csv"); });
    Start();
    const std::string port = std::to_string(server_.Port());

    // The targets include a sign-in host that does carry the content suffix, a path that becomes
    // "/ServiceLogin" once its dots are resolved, plain HTTP, bare addresses, the suffix without a
    // subdomain, the suffix only in the query or in the middle of a host name, a port above 65535
    // and an overlong path. The "ble" is a separate literal because its b would otherwise be read
    // as part of the hex escape before it.
    for (const std::string& odd : std::vector<std::string> {"https://accounts.sheets-content.test:" + port + "/signin",
             "/ServiceLogin?continue=x", "/a/../ServiceLogin", "http://localhost:" + port + "/x",
             "https://127.0.0.1:" + port + "/x", "https://sheets-content.test:" + port + "/x",
             "https://evil.test:" + port + "/?h=.sheets-content.test", "https://[::1]:" + port + "/x",
             "javascript:alert(1)", "/a b", "/t\xc3\xa4" "ble", "https://localhost:99999/x",
             "https://" + ContentHost + ".evil.test:" + port + "/x", std::string(60'000, '/')}) {
        // Cut short because the last target is 60,000 characters long.
        SCOPED_TRACE(odd.substr(0, 80));
        location = odd;
        const DownloadOutcome outcome = Download(Link());
        EXPECT_EQ(outcome.kind, "invalid");
        EXPECT_EQ(outcome.message, SheetMessages::NoAccess);
    }
    // None of them was asked for.
    EXPECT_EQ(Asked(), std::vector<std::string>(14, ExportPath));

    // An empty Location names no place: the answer is a redirect without one.
    location = "";
    EXPECT_EQ(Download(Link()).message, SheetMessages::NotReceived);
}

TEST_F(GoogleSheetsDownloadTest, RefusalsByStatusTypeAndLengthTakeNoBodyByte)
{
    // The gate stays closed throughout this test, so a client that wanted the body before judging
    // the answer would hang there instead of ending with the outcomes listed below.
    ServeHeld("/spreadsheets/d/notfound1234/export", 404, "text/csv", 100'000);
    ServeHeld("/spreadsheets/d/forbidden123/export", 403, "text/csv", 100'000);
    ServeHeld("/spreadsheets/d/failing12345/export", 503, "text/csv", 100'000);
    ServeHeld("/spreadsheets/d/signinpage12/export", 200, "text/html; charset=utf-8", 100'000);
    // The type and status are fine here; only the declared length, one byte over the limit, gives
    // the reason to refuse.
    ServeHeld("/spreadsheets/d/toolarge1234/export", 200, "text/csv", ExportLimit + 1);
    Start();

    struct Case {
        const char* id;
        const char* kind;
        const char* message;
        std::string cause;
    };
    // Refusals that concern the link itself carry no cause. A 503 is the server's trouble, so it
    // comes as an input/output error with the HTTP failure nested in it.
    const Case cases[] = {
        {"notfound1234", "invalid", SheetMessages::NotFound, ""},
        {"forbidden123", "invalid", SheetMessages::NoAccess, ""},
        {"failing12345", "io", SheetMessages::NotReceived,
            HttpCauseText(Orvane::Platform::HttpFailureKind::Status, 503)},
        {"signinpage12", "invalid", SheetMessages::NoAccess, ""},
        {"toolarge1234", "invalid", SheetMessages::TooLarge, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        const DownloadOutcome outcome = Download(std::string("https://localhost/spreadsheets/d/") + row.id + "/edit");
        EXPECT_EQ(outcome.kind, row.kind);
        EXPECT_EQ(outcome.message, row.message);
        EXPECT_EQ(outcome.cause, row.cause);
    }
    // The server still held every body back when each refusal came.
    EXPECT_EQ(heldSent_, 0U);
}

TEST_F(GoogleSheetsDownloadTest, TwentyMebibytesAreTakenAndOneByteMoreIsRefused)
{
    const std::string exact(ExportLimit, 'a');
    // Chunked, so that only the bytes read can tell.
    const auto chunked = [](std::size_t total) {
        // The total is copied into each inner function, because the outer call has returned long
        // before a request arrives.
        return [total](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/csv", [total](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                // The last block is cut to fit: 20,971,520 bytes make 209 blocks of 100,000 and
                // one of 71,520, so the body hits the limit exactly.
                const std::string block(std::min<std::size_t>(100'000, total - offset), 'b');
                return sink.write(block.data(), block.size());
            });
        };
    };
    Serve("/spreadsheets/d/exactlimit12/export", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(exact, "text/csv");
    });
    Serve("/spreadsheets/d/chunkedover1/export", chunked(ExportLimit + 1));
    Serve("/spreadsheets/d/chunkedexact/export", chunked(ExportLimit));
    // A body without end.
    Serve("/spreadsheets/d/endlessbody1/export", chunked(std::size_t {1} << 40));
    Start();

    // This one is sent with its length and the next one without, so the limit is shown to be
    // inclusive on both paths. The links also show that nothing is needed after the table's id.
    EXPECT_EQ(Download("https://localhost/spreadsheets/d/exactlimit12").bytes.size(), ExportLimit);
    EXPECT_EQ(Download("https://localhost/spreadsheets/d/chunkedexact").bytes.size(), ExportLimit);
    for (const char* id : {"chunkedover1", "endlessbody1"}) {
        SCOPED_TRACE(id);
        // The endless body can end in this message only if the client stops reading as soon as the
        // limit is passed.
        const DownloadOutcome outcome = Download(std::string("https://localhost/spreadsheets/d/") + id);
        EXPECT_EQ(outcome.kind, "invalid");
        EXPECT_EQ(outcome.message, SheetMessages::TooLarge);
    }
}

TEST_F(GoogleSheetsDownloadTest, ABodyOfWhiteSpaceHasNoDataAndOtherBytesAreTheReadersToJudge)
{
    std::string body;
    Serve(ExportPath,
        [&](const httplib::Request&, httplib::Response& response) { response.set_content(body, "text/csv"); });
    Start();

    // An empty body and one of spaces, tabs and line breaks count the same: the download worked,
    // but there is nothing to read.
    for (const std::string blank : {"", "  \r\n\t\r\n"}) {
        body = blank;
        const DownloadOutcome outcome = Download(Link());
        EXPECT_EQ(outcome.kind, "invalid");
        EXPECT_EQ(outcome.message, SheetMessages::NoData);
    }
    // These bytes are not valid UTF-8 and must still come back unchanged, since the download does
    // not judge the encoding.
    body = "\xff\xfe;\x80\n";
    EXPECT_EQ(BytesText(Download(Link()).bytes), body);
}

TEST_F(GoogleSheetsDownloadTest, StalledHeadersAndAStalledBodyMeanNoInternet)
{
    Serve("/spreadsheets/d/stalledhead1/export", [this](const httplib::Request&, httplib::Response& response) {
        gate_.Wait();
        response.set_content("late\n", "text/csv");
    });
    Serve("/spreadsheets/d/stalledbody1/export", [this](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/csv", [this](std::size_t offset, httplib::DataSink& sink) {
            // The first call sends four bytes, which completes the headers and begins the body;
            // the next call stalls. This way only the overall deadline can end the download.
            if (offset > 0) {
                gate_.Wait();
            }
            return sink.write("a,b\n", 4);
        });
    });
    // The headers within 300 ms, the whole download within 600 ms.
    Start([](GoogleSheetsSettings& settings) {
        settings.HeadersDeadline = 300ms;
        settings.Deadline = 600ms;
    });

    const DownloadOutcome head = Download("https://localhost/spreadsheets/d/stalledhead1");
    EXPECT_EQ(head.kind, "io");
    EXPECT_EQ(head.message, SheetMessages::Offline);
    // The headers' deadline is reported by the HTTP client itself as a time-out, with no status
    // because no answer came.
    EXPECT_EQ(head.cause, HttpCauseText(Orvane::Platform::HttpFailureKind::TimedOut));

    const DownloadOutcome body = Download("https://localhost/spreadsheets/d/stalledbody1");
    EXPECT_EQ(body.kind, "io");
    EXPECT_EQ(body.message, SheetMessages::Offline);
    // The overall deadline works by cancelling the transfer, so the cause is a cancellation
    // although the user is told of a lost connection. Compare the caller's own stop below, which
    // stays a plain "cancelled".
    EXPECT_EQ(body.cause, "cancelled");

    // Without the overall deadline the same stall ends only by the caller's stop.
    std::stop_source stop;
    // Declared after the stop source, so it is joined before the source is destroyed. Its 900 ms
    // lie beyond the 600 ms overall deadline, so a download still bound by that deadline would end
    // as "io" first.
    std::jthread stopper([&stop] {
        std::this_thread::sleep_for(900ms);
        stop.request_stop();
    });
    const auto within = [&] {
        return GoogleSheets::DownloadWithin("https://localhost/spreadsheets/d/stalledbody1", stop.get_token());
    };
    EXPECT_EQ(OutcomeOf(within).kind, "cancelled");
}

TEST_F(GoogleSheetsDownloadTest, TheCallersCancellationStaysACancellation)
{
    std::atomic<bool> headsSent = false;
    Serve("/spreadsheets/d/stalledhead1/export", [this](const httplib::Request&, httplib::Response& response) {
        gate_.Wait();
        response.set_content("late\n", "text/csv");
    });
    Serve("/spreadsheets/d/stalledbody1/export", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/csv", [&](std::size_t offset, httplib::DataSink& sink) {
            if (offset > 0) {
                // Set only after the first bytes were handed over, which proves that the second
                // case was stopped in the middle of a body and not while waiting for headers.
                headsSent = true;
                gate_.Wait();
            }
            return sink.write("a,b\n", 4);
        });
    });
    Start();

    for (const char* id : {"stalledhead1", "stalledbody1"}) {
        SCOPED_TRACE(id);
        // A stop request cannot be taken back, so each round needs a source of its own.
        std::stop_source stop;
        std::jthread stopper([&stop] {
            std::this_thread::sleep_for(200ms);
            stop.request_stop();
        });
        const DownloadOutcome outcome =
            Download(std::string("https://localhost/spreadsheets/d/") + id, stop.get_token());
        EXPECT_EQ(outcome.kind, "cancelled");
        EXPECT_EQ(outcome.message, "");
    }
    EXPECT_TRUE(headsSent);

    std::stop_source before;
    before.request_stop();
    // The token is stopped before the call. No route serves this path, so a request that did go
    // out would end as a missing table and not as a cancellation.
    EXPECT_EQ(Download(Link(), before.get_token()).kind, "cancelled");
}

TEST_F(GoogleSheetsDownloadTest, ServersThatCannotBeReachedOrBreakOffAreTold)
{
    Serve("/spreadsheets/d/cutshort1234/export", [](const httplib::Request&, httplib::Response& response) {
        // Declares 1000 bytes, sends 10 and returns false, which makes the server drop the
        // connection in the middle of the body.
        response.set_content_provider(1000, "text/csv", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("0123456789", 10);
            return false;
        });
    });
    Serve("/spreadsheets/d/hugeheaders1/export", [](const httplib::Request&, httplib::Response& response) {
        // The distinct names add up to 400,000 bytes of header values, more than the client
        // accepts. It reports this as too large, but the user sees the same message as for a lost
        // connection.
        for (int i = 0; i < 400; ++i) {
            response.set_header("X-Filler-" + std::to_string(i), std::string(1000, 'h'));
        }
        response.set_content("x\n", "text/csv");
    });
    Start();

    // A body cut short is passed on as the client tells it.
    const DownloadOutcome cut = Download("https://localhost/spreadsheets/d/cutshort1234");
    // This is the client's own exception and is not wrapped, so its kind number arrives as the
    // message and there is no cause.
    EXPECT_EQ(cut.kind, "http");
    EXPECT_EQ(cut.message, std::to_string(static_cast<int>(Orvane::Platform::HttpFailureKind::Transfer)));

    const DownloadOutcome huge = Download("https://localhost/spreadsheets/d/hugeheaders1");
    EXPECT_EQ(huge.message, SheetMessages::Offline);
    EXPECT_EQ(huge.cause, HttpCauseText(Orvane::Platform::HttpFailureKind::TooLarge));

    // Nothing listens on the port the settings name.
    GoogleSheets::Configure({.DocumentHost = "localhost", .UserContentSuffix = ".sheets-content.test", .Port = 1,
        .CertificateAuthorities = server_.AuthorityFile(), .Resolve = {"localhost:1:127.0.0.1"}});
    // The resolve entry had to name the new port as well, since entries apply to one host and
    // port. The server is still running, but not on this port, so the connection is refused.
    const DownloadOutcome closed = Download(Link());
    EXPECT_EQ(closed.message, SheetMessages::Offline);
    EXPECT_EQ(closed.cause, HttpCauseText(Orvane::Platform::HttpFailureKind::Connection));

    // The settings still point to the closed port, so getting these messages instead of Offline
    // shows that both links are refused before any connection is tried.
    EXPECT_EQ(Download("https://localhost/spreadsheets/d/short").message, SheetMessages::NoTableId);
    EXPECT_EQ(Download("https://example.test/").message, SheetMessages::NotALink);
}

}
