// The marking system's order station as an HTTPS stand-in on 127.0.0.1: new orders checked
// against the fake tools' detached signature of the exact body bytes, the buffer status, codes,
// issued blocks and their retry, each answer set by the test. Codes are "01" GTIN "21" serial
// GS "93" check: any code store's GS1 rules read them.
#pragma once

#include "MarkingSystemFixtures.h"
#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/markingsystem/MarkingSystemSettings.h"
#include "core/text/Base64.h"
#include "support/HttpsStandIn.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace MarkingSystemTests {

inline constexpr const char* StationPass = "pass-1";
inline constexpr const char* PlacedId = "9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";

inline std::string StationCode(const std::string& gtin, int serial)
{
    std::string text = std::to_string(serial);
    text.insert(text.begin(), 13 - text.size(), 'S');
    return "01" + gtin + "21" + text + "\x1d" + "93AB12";
}

class OrderStation {
public:
    // How the station answers a new order.
    enum class Posting { Placed, Garbage, Dropped, Refused };
    // How the status comes: the object, an array of one object, an empty array.
    enum class StatusForm { Object, Array, EmptyArray };

    OrderStation()
    {
        server.Routes().Post("/api/v3/order", [this](const httplib::Request& request, httplib::Response& response) {
            const std::scoped_lock guard(lock);
            ++posts;
            omsAsked = request.get_param_value("omsId");
            const auto signature = Orvane::Core::Base64::Decode(request.get_header_value("X-Signature"));
            signatureMatched = std::string(signature.begin(), signature.end())
                == "FAKE-SIGNED\n" + std::string(Thumbprint) + "\ndetached\n" + request.body;
            postedBody = request.body;
            if (request.get_header_value("clientToken") != StationPass || !signatureMatched) {
                response.status = 403;
                return;
            }
            if (posting == Posting::Refused) {
                response.status = 500;
                return;
            }
            ++taken;
            takenQuantities.push_back(nlohmann::json::parse(request.body)["products"][0]["quantity"].get<int>());
            if (postDelay.count() > 0) {
                std::this_thread::sleep_for(postDelay);
            }
            if (posting == Posting::Dropped) {
                // The order is taken, the answer never arrives: the connection is cut.
                response.set_content_provider(64, "application/json", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
                return;
            }
            response.set_content(posting == Posting::Placed ? R"({"omsId":")" + std::string(Oms) + R"(","orderId":")" + NextId() + R"("})"
                                                            : std::string(R"({"orderId":"12345"})"),
                "application/json");
        });
        server.Routes().Get("/api/v3/order/status", [this](const httplib::Request& request, httplib::Response& response) {
            const std::scoped_lock guard(lock);
            ++statuses;
            if (Refuse(request, response)) {
                return;
            }
            nlohmann::json status = {{"orderId", request.get_param_value("orderId")}, {"gtin", request.get_param_value("gtin")},
                {"bufferStatus", bufferStatus}, {"totalPassed", totalPassed}};
            if (!rejection.empty()) {
                status["rejectionReason"] = rejection;
            }
            const nlohmann::json answer = form == StatusForm::Object ? status
                : form == StatusForm::Array                          ? nlohmann::json::array({status})
                                                                     : nlohmann::json::array();
            response.set_content(answer.dump(), "application/json");
        });
        server.Routes().Get("/api/v3/codes", [this](const httplib::Request& request, httplib::Response& response) {
            const std::scoped_lock guard(lock);
            if (Refuse(request, response)) {
                return;
            }
            const int quantity = std::stoi(request.get_param_value("quantity"));
            asked.push_back(quantity);
            const int issuedNow = codesPerAnswer > 0 ? std::min(quantity, codesPerAnswer) : quantity;
            response.set_content(CodesAnswer(request.get_param_value("gtin"), issuedNow).dump(), "application/json");
        });
        server.Routes().Get("/api/v3/order/codes/blocks", [this](const httplib::Request& request, httplib::Response& response) {
            const std::scoped_lock guard(lock);
            if (Refuse(request, response)) {
                return;
            }
            nlohmann::json list = nlohmann::json::array();
            for (const auto& [id, codes] : blocks) {
                list.push_back({{"blockId", id}, {"quantity", codes.size()}});
            }
            const nlohmann::json answer = {{"orderId", request.get_param_value("orderId")}, {"gtin", request.get_param_value("gtin")},
                {"omsId", blocksOms}, {"blocks", list}};
            response.set_content(answer.dump(), "application/json");
        });
        server.Routes().Get("/api/v3/order/codes/retry", [this](const httplib::Request& request, httplib::Response& response) {
            const std::scoped_lock guard(lock);
            if (Refuse(request, response)) {
                return;
            }
            const std::string id = request.get_param_value("blockId");
            ++retries;
            const nlohmann::json answer = {{"omsId", Oms}, {"blockId", retryAnswersOtherBlock ? std::string(PlacedId) : id},
                {"codes", blocks.contains(id) ? blocks.at(id) : std::vector<std::string> {}}};
            response.set_content(answer.dump(), "application/json");
        });
        // The connection's check pings the station.
        server.Routes().Get("/api/v3/ping", [](const httplib::Request&, httplib::Response& response) {
            const nlohmann::json answer = {{"omsId", Oms}, {"apiVersion", "3"}};
            response.set_content(answer.dump(), "application/json");
        });
        server.Start();
        Tamsel::IntegrationHttpSettings http;
        http.CertificateAuthorities = server.AuthorityFile();
        // Answers of 150,000 codes are made and read on a busy machine too.
        http.HeadersDeadline = http.BodyDeadline = std::chrono::minutes(5);
        Tamsel::IntegrationHttp::Configure(http);
        Tamsel::MarkingSystemSettings settings = Tamsel::MarkingSystemSettings::Current();
        const std::string host = "127.0.0.1:" + std::to_string(server.Port());
        settings.TrueApiWork = settings.TrueApiSandbox = settings.SuzWork = settings.SuzSandbox = host;
        Tamsel::MarkingSystemSettings::Configure(settings);
    }

    // Codes numbered on from the last one issued, under the answer's OMS ID.
    nlohmann::json CodesAnswer(const std::string& gtin, int quantity)
    {
        std::vector<std::string> codes;
        codes.reserve(static_cast<std::size_t>(quantity));
        for (int i = 0; i < quantity; ++i) {
            codes.push_back(StationCode(codesGtin.empty() ? gtin : codesGtin, ++issued));
        }
        return {{"omsId", codesOms}, {"codes", codes}};
    }

    // The same id every time unless fresh ones are asked for.
    std::string NextId() const
    {
        if (!freshIds) {
            return PlacedId;
        }
        char id[40];
        // Told apart in their first 8 characters too, as the windows show them.
        std::snprintf(id, sizeof id, "%08d-5e4f-4a3b-8c2d-1e0f9a8b7c6d", taken);
        return id;
    }

    int Requests()
    {
        const std::scoped_lock guard(lock);
        return posts + statuses + static_cast<int>(asked.size()) + retries;
    }

    std::mutex lock;
    Posting posting = Posting::Placed;
    StatusForm form = StatusForm::Object;
    std::string bufferStatus = "PENDING";
    int totalPassed = 0;
    std::string rejection;
    bool expired = false;
    std::string codesOms = Oms;
    std::string blocksOms = Oms;
    // Codes of another product, as a faulty station could send.
    std::string codesGtin;
    bool retryAnswersOtherBlock = false;
    bool freshIds = false;
    // A station that issues fewer codes than asked; 0: all of them.
    int codesPerAnswer = 0;
    // How long the station takes over a new order before it answers.
    std::chrono::milliseconds postDelay {0};
    std::map<std::string, std::vector<std::string>> blocks;

    int posts = 0;
    int taken = 0;
    int statuses = 0;
    int retries = 0;
    int issued = 0;
    bool signatureMatched = false;
    std::string postedBody;
    std::string omsAsked;
    std::vector<int> asked;
    std::vector<int> takenQuantities;
    HttpsStandIn server;

private:
    bool Refuse(const httplib::Request& request, httplib::Response& response) const
    {
        if (expired || request.get_header_value("clientToken") != StationPass || request.get_param_value("omsId") != Oms) {
            response.status = 401;
            return true;
        }
        return false;
    }
};

}
