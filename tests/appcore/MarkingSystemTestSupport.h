// The marking system's surroundings for its tests: the fake CryptoPro tools in a folder of their
// own, a listing written for them, and the marking system's API and order station as one HTTPS
// stand-in that checks the attached signatures the fake makes.
#pragma once

#include "MarkingSystemFixtures.h"
#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/integrations/IntegrationKeys.h"
#include "appcore/markingsystem/MarkingSystemSettings.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/ScopedServices.h"
#include "core/text/Base64.h"
#include "support/HttpsStandIn.h"
#include "support/ScopedVariable.h"
#include "support/TempFolder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace MarkingSystemTests {

// A print clock that stays where the test puts it.
class FixedClock final : public Tamsel::TimeProvider {
public:
    std::chrono::system_clock::time_point UtcNow() const override { return now.load(); }
    // The offset is the same for every moment, so the starting time of 12:00 UTC is 15:00 local.
    std::chrono::seconds LocalOffset(std::chrono::system_clock::time_point) const override { return std::chrono::hours(3); }

    // Atomic, so that a test can move the time while another thread reads it.
    std::atomic<std::chrono::system_clock::time_point> now {
        std::chrono::sys_days {std::chrono::year(2026) / std::chrono::March / 20} + std::chrono::hours(12)};
};

// Fresh services with the fake tools in place and short time-outs; the listing is the test's.
class FakeTools {
public:
    FakeTools()
    {
        // Both tool names lead to the same fake program.
        for (const char* name : {"certmgr", "csptest"}) {
            std::filesystem::create_symlink(ZQ_BIN_DIR "/fake_cryptopro", folder.Path(name));
        }
        // These settings start from the defaults and replace the current ones whole. Build this
        // object before MarkingStandIn, which adds its hosts to the current settings; in the other
        // order the hosts would be lost.
        Tamsel::MarkingSystemSettings settings;
        settings.ToolFolder = folder.Path();
        settings.ListTimeout = std::chrono::seconds(10);
        settings.SignTimeout = std::chrono::seconds(10);
        Tamsel::MarkingSystemSettings::Configure(settings);
        Tamsel::PrintClock::Replace(clock);
    }
    // A copy's destructor would take the clock away while the first object still needs it.
    FakeTools(const FakeTools&) = delete;
    FakeTools& operator=(const FakeTools&) = delete;
    ~FakeTools() { Tamsel::PrintClock::Replace(nullptr); }

    // The file is written before the variable is set. A second call ends the earlier variable
    // first and then sets it anew.
    void List(const std::string& listing) { listingFile_.emplace("ZQ_FAKE_LISTING", folder.Write("listing.txt", listing)); }

    const Orvane::Core::ScopedServices services;
    TempFolder folder;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>();

private:
    // Declared last and so destroyed first: the variable is gone before the folder with the
    // listing it names.
    std::optional<ScopedVariable> listingFile_;
};

// /api/v3/true-api/auth/key, /auth/simpleSignIn/<connection> and the order station's /api/v3/ping
// on one server; what they answer is the test's to change before the requests.
class MarkingStandIn {
public:
    MarkingStandIn()
    {
        server.Routes().Get("/api/v3/true-api/auth/key", [this](const httplib::Request&, httplib::Response& response) {
            // Handlers run on the server's threads, so each takes the lock before touching the
            // answers and counters. A test that changes them while requests may be running needs
            // it too.
            const std::scoped_lock guard(lock);
            ++challenges;
            response.set_content(challengeBody, "application/json");
        });
        server.Routes().Post(R"(/api/v3/true-api/auth/simpleSignIn/(.+))",
            [this](const httplib::Request& request, httplib::Response& response) {
                const std::scoped_lock guard(lock);
                ++signIns;
                signedFor = request.matches[1];
                const auto body = nlohmann::json::parse(request.body);
                const auto bytes = Orvane::Core::Base64::Decode(body.at("data").get<std::string>());
                const std::string envelope(bytes.begin(), bytes.end());
                // The expected data is read from the challenge body as it stands now, not as it
                // was handed out. Changing the body between the two requests makes the signature
                // fail.
                const std::string issued = nlohmann::json::parse(challengeBody).value("data", "");
                // The whole envelope has to match, line breaks included: the marker, the
                // thumbprint, the word attached, then the challenge's data, QWERTYUIOP0123456789
                // by default. Another certificate or a detached signature is refused.
                const bool genuine = body.at("uuid") == nlohmann::json::parse(challengeBody).value("uuid", "")
                    && envelope == "FAKE-SIGNED\n" + expectedThumbprint + "\nattached\n" + issued;
                // No status is set, so a refusal also goes out as 200 and the client has to find
                // the error in the body.
                response.set_content(genuine ? signInBody : R"({"error_message":"signature refused"})", "application/json");
            });
        server.Routes().Get("/api/v3/ping", [this](const httplib::Request& request, httplib::Response& response) {
            const std::scoped_lock guard(lock);
            ++pings;
            // The token and the identifier are only recorded here; comparing them is left to the
            // test. A missing one is stored as an empty string.
            pingToken = request.get_header_value("clientToken");
            pingOms = request.get_param_value("omsId");
            response.set_content(pingBody, "application/json");
        });
        server.Start();
        Tamsel::IntegrationHttpSettings http;
        http.CertificateAuthorities = server.AuthorityFile();
        Tamsel::IntegrationHttp::Configure(http);
        // Starting from the current settings keeps the tool folder and the time-outs that
        // FakeTools put there.
        Tamsel::MarkingSystemSettings settings = Tamsel::MarkingSystemSettings::Current();
        const std::string host = "127.0.0.1:" + std::to_string(server.Port());
        // All four addresses are the same, so a test cannot tell work from sandbox by the host
        // that was called.
        settings.TrueApiWork = settings.TrueApiSandbox = settings.SuzWork = settings.SuzSandbox = host;
        Tamsel::MarkingSystemSettings::Configure(settings);
    }

    std::mutex lock;
    std::string challengeBody = std::string(R"({"uuid":")") + Challenge + R"(","data":"QWERTYUIOP0123456789"})";
    std::string signInBody = R"({"token":"pass-1"})";
    std::string pingBody = std::string(R"({"omsId":")") + Oms + R"(","apiVersion":"3"})";
    std::string expectedThumbprint = Thumbprint;
    int challenges = 0;
    int signIns = 0;
    int pings = 0;
    std::string signedFor;
    std::string pingToken;
    std::string pingOms;
    // Declared last so that the server goes first, while the lock and the strings its handlers use
    // still exist.
    HttpsStandIn server;
};

}
