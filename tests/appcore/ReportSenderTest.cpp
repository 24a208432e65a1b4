// Sending a support report to a local HTTPS stand-in of the support endpoint: the request, the
// identifier kept while the same report is retried, and every answer that is no acknowledgement.
#include "appcore/support/ReportSender.h"
#include "appcore/support/SupportDelivery.h"
#include "core/json/Json.h"
#include "core/services/ScopedServices.h"
#include "core/text/GuidText.h"
#include "core/text/Utf16.h"

#include "support/HttpsStandIn.h"

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::ReportSender;
using Tamsel::SupportDelivery;

// Echoes the identifier of the request, which the sender requires before it counts a report as
// delivered. It has the shape Serve expects, so tests can pass it directly or call it from their
// own answers.
void Acknowledge(const std::string& id, httplib::Response& response)
{
    response.set_content(Json{{"received", true}, {"id", id}}.dump(), "application/json");
}

// What the stand-in received.
struct Received {
    std::string path;
    std::string client;
    std::string contentType;
    Json body;
};

// The server handles requests on threads of its own while the test runs on another, so the record
// of requests is shared and read or written only under the lock. A test calls Serve first, since
// that starts the server and points the sender at it.
class ReportSenderTest : public testing::Test {
protected:
    // Answers each report with `answer` of its identifier; records every request.
    void Serve(std::function<void(const std::string& id, httplib::Response&)> answer)
    {
        // The route matches every path, so a request sent to a wrong address is still recorded and
        // shows up in the path check. `answer` is captured by value because the handler is called
        // after Serve has returned.
        standIn_.Routes().Post(".*", [this, answer](const httplib::Request& request, httplib::Response& response) {
            Received received{request.path, request.get_header_value("X-Client"),
                request.get_header_value("Content-Type"), Json::parse(request.body)};
            // Read before the record is moved into the list, since `received` must not be used
            // afterwards.
            const std::string id = received.body.value("id", "");
            {
                // The lock covers only the list and is released before the answer runs.
                std::lock_guard guard(lock_);
                received_.push_back(std::move(received));
            }
            answer(id, response);
        });
        standIn_.Start();
        // This address ends in a slash and other tests pass one without it. Both are accepted, and
        // the expected path has a single slash before "support".
        SupportDelivery::Configure({.endpoint = standIn_.Url("/api/v1/"), .certificateAuthorities = standIn_.AuthorityFile()});
    }

    // Returns a copy made under the lock, so a test can examine it without holding the lock.
    std::vector<Received> Requests()
    {
        std::lock_guard guard(lock_);
        return received_;
    }

    Orvane::Core::ScopedServices services_;
    HttpsStandIn standIn_;

private:
    std::mutex lock_;
    std::vector<Received> received_;
};

TEST_F(ReportSenderTest, PostsTheReportAsCompactJsonAndIsAcknowledged)
{
    Serve(Acknowledge);
    std::string comment;
    // Each letter is one UTF-16 unit but two bytes in UTF-8. This separates a limit of 2,000 units
    // from one of 2,000 bytes, which would keep only 1,000 letters.
    for (int i = 0; i < 2500; ++i) {
        comment += "ж";
    }

    EXPECT_TRUE(ReportSender::Send("Отчёт\r\n", comment));

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/v1/support/reports");
    EXPECT_EQ(requests[0].client, "desktop");
    EXPECT_EQ(requests[0].contentType, "application/json; charset=utf-8");
    const Json& body = requests[0].body;
    std::vector<std::string> keys;
    // Collects the names in the order they were sent, so the comparison below checks the order of
    // the members as well as their presence.
    for (const auto& member : body.items()) {
        keys.push_back(member.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "text", "comment", "version", "platform", "consent"}));
    EXPECT_TRUE(Orvane::Core::GuidText::IsValid(body["id"].get<std::string>()));
    // The text arrives unchanged, with its closing line break neither trimmed nor converted.
    EXPECT_EQ(body["text"], "Отчёт\r\n");
    EXPECT_EQ(body["comment"], Orvane::Core::Utf16::Prefix(comment, 2000));
    EXPECT_EQ(Orvane::Core::Utf16::Length(body["comment"].get<std::string>()), 2000u);
    EXPECT_EQ(body["version"], "1.0.10 (1128)");
    EXPECT_EQ(body["platform"], "Linux");
    EXPECT_EQ(body["consent"], true);
}

TEST_F(ReportSenderTest, ARetryAfterAFailureKeepsItsIdentifierAndAnAcknowledgedReportGetsANewOne)
{
    int answered = 0;
    // Only the first request fails; every later one is acknowledged under its own identifier.
    Serve([&answered](const std::string& id, httplib::Response& response) {
        if (answered++ == 0) {
            response.status = 500;
            return;
        }
        Acknowledge(id, response);
    });
    std::string comment(2500, 'c');
    // The same first 2,000 units as `comment`, so the same "comment" member: another message still.
    std::string otherTail = std::string(2000, 'c') + std::string(500, 'd');

    // The four calls give the identifiers A, A, B and C. The failed report is retried as A, the
    // acknowledgement ends A, the same message sent again is a new report B, and the message with
    // another tail is C.
    EXPECT_FALSE(ReportSender::Send("Отчёт", comment));
    EXPECT_TRUE(ReportSender::Send("Отчёт", comment));
    EXPECT_TRUE(ReportSender::Send("Отчёт", comment));
    EXPECT_TRUE(ReportSender::Send("Отчёт", otherTail));

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].body["id"], requests[1].body["id"]);
    EXPECT_NE(requests[2].body["id"], requests[1].body["id"]);
    EXPECT_EQ(requests[3].body["comment"], requests[2].body["comment"]);
    EXPECT_NE(requests[3].body["id"], requests[2].body["id"]);
}

TEST_F(ReportSenderTest, AnAcknowledgementOfAnotherIdentifierIsNone)
{
    // The answer is well formed and says "received", so the foreign identifier is all that is
    // wrong with it.
    Serve([](const std::string&, httplib::Response& response) {
        response.set_content(R"({"received": true, "id": "other"})", "application/json");
    });
    EXPECT_FALSE(ReportSender::Send("Отчёт", std::nullopt));
    EXPECT_FALSE(ReportSender::Send("Отчёт", std::nullopt));
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    // A missing comment is sent as an empty string, so the member is always present in the body.
    EXPECT_EQ(requests[0].body["comment"], "");
    // An answer that is not accepted counts as a failure, so the second attempt keeps the
    // identifier of the first.
    EXPECT_EQ(requests[0].body["id"], requests[1].body["id"]);
}

TEST(ReportSender, ARedirectAServerErrorAndAnOversizedBodyAreNoDelivery)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& id, httplib::Response&)> answer;
    };
    // One stand-in per answer: each case configures a fresh set of services and server.
    const std::vector<Case> cases = {
        {"redirect", [](const std::string&, httplib::Response& response) { response.set_redirect("/elsewhere", 302); }},
        {"500", [](const std::string& id, httplib::Response& response) {
             response.status = 500;
             Acknowledge(id, response);
         }},
        {"oversized", [](const std::string& id, httplib::Response& response) {
             Json body{{"received", true}, {"id", id}, {"padding", std::string(SupportDelivery::BodyLimit, 'p')}};
             response.set_content(body.dump(), "application/json");
         }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Orvane::Core::ScopedServices services;
        HttpsStandIn standIn;
        // The row is captured by reference, which is sound because `cases` outlives the server
        // made in this pass.
        standIn.Routes().Post(".*", [&row](const httplib::Request& request, httplib::Response& response) {
            row.answer(Json::parse(request.body).value("id", ""), response);
        });
        standIn.Start();
        // No endpoint is configured here. The address comes as the third argument of Send, which
        // takes one for a single call.
        SupportDelivery::Configure({.certificateAuthorities = standIn.AuthorityFile()});
        EXPECT_FALSE(ReportSender::Send("Отчёт", std::nullopt, standIn.Url("/api/v1")));
    }
}

TEST_F(ReportSenderTest, NoConnectionAStrangeCertificateOrNoAddressIsNoDelivery)
{
    // The server runs and would acknowledge anything that reached it, so the empty record at the
    // end proves that none of these attempts got through.
    Serve(Acknowledge);
    // Nothing listens on port 1 of this computer.
    EXPECT_FALSE(ReportSender::Send("Отчёт", std::nullopt, "https://127.0.0.1:1/api/v1"));
    // An empty or malformed address gives false like any other failed delivery, not an exception.
    EXPECT_FALSE(ReportSender::Send("Отчёт", std::nullopt, ""));
    EXPECT_FALSE(ReportSender::Send("Отчёт", std::nullopt, "no address"));
    {
        // Certificate checks stay on: an authority that does not vouch for the server refuses it.
        Orvane::Core::ScopedServices services;
        // Server and address stay the same and only the trusted authority changes. The connection
        // is refused before a request is sent, so nothing is recorded.
        SupportDelivery::Configure({.endpoint = standIn_.Url("/api/v1"), .certificateAuthorities = standIn_.StrangerAuthorityFile()});
        EXPECT_FALSE(ReportSender::Send("Отчёт", std::nullopt));
    }
    EXPECT_TRUE(Requests().empty());
}

TEST(SupportDelivery, FingerprintsAndAcknowledgements)
{
    Orvane::Core::ScopedServices services;
    const std::array<std::string, 2> parts{"a", "b"};
    // Pins the exact fingerprint, so a change in how the parts are joined, hashed or written out
    // fails here.
    EXPECT_EQ(SupportDelivery::Key(parts), "82D34C7D68CF28219CE4AB8DD592D88DEC35D1EF51625BEEF76220C2DF266BD3");

    // The identifier for a kind and fingerprint stays the same from call to call until Delivered
    // is called for that pair.
    const std::string report = SupportDelivery::IdFor("report", "F1");
    EXPECT_EQ(SupportDelivery::IdFor("report", "F1"), report);
    // Kinds keep their own entries; a fingerprint that merely begins like another is another.
    const std::string feedback = SupportDelivery::IdFor("feedback", "F1");
    EXPECT_NE(feedback, report);
    EXPECT_EQ(SupportDelivery::IdFor("report", "F1"), report);
    SupportDelivery::Delivered("report", "F");
    EXPECT_EQ(SupportDelivery::IdFor("report", "F1"), report);
    // Delivery ends this one entry: the next request for it gets a new identifier, while the
    // feedback entry with the same fingerprint keeps its own.
    SupportDelivery::Delivered("report", "F1");
    EXPECT_NE(SupportDelivery::IdFor("report", "F1"), report);
    EXPECT_EQ(SupportDelivery::IdFor("feedback", "F1"), feedback);

    // Extra members and any order are allowed, but the identifier must match by case, "received"
    // must be the JSON value true, and the top level must be an object. Text that is not JSON, or
    // is empty, gives false without throwing.
    const std::vector<std::pair<std::string, bool>> bodies = {
        {R"({"received":true,"id":"x"})", true},
        {R"({"id":"x","received":true,"more":[1]})", true},
        {R"({"received":true,"id":"X"})", false},
        {R"({"received":"true","id":"x"})", false},
        {R"({"received":1,"id":"x"})", false},
        {R"({"received":true})", false},
        {R"([{"received":true,"id":"x"}])", false},
        {"received", false},
        {"", false},
    };
    for (const auto& [body, accepted] : bodies) {
        EXPECT_EQ(SupportDelivery::Accepted(body, "x"), accepted) << body;
    }
}

}
