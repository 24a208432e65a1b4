// The vendor's workspace service as an HTTPS stand-in on 127.0.0.1: sessions for the devices it
// knows, local mode for the ones it does not, a moved station, expired tokens, and answers broken
// on purpose; authorised operations are routed by name to handlers the test registers, so further
// operations join without changing the session side.
#pragma once

#include "appcore/pool/WorkspaceSettings.h"
#include "support/HttpsStandIn.h"

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace WorkspaceTests {

struct WorkspaceOffer {
    std::string id = "ws-1";
    std::string salt = "c2FsdC1mb3ItcG9vbA";
    long long epoch = 1;
};

class WorkspaceStandIn {
public:
    // How the next answers come out, whatever they would have said.
    enum class Broken { None, NotJson, Array, TooLarge };
    // An authorised operation: the request's JSON body (null for none) and its query → the answer;
    // called under `lock`.
    using Operation = std::function<nlohmann::json(const nlohmann::json& body, const httplib::Request& request)>;

    struct Seen {
        std::string method;
        std::string target;
        std::string authorization;
        std::string client;
        std::string body;
    };

    // Registers the operations before the server starts; `operations` by name after "/workspace/".
    explicit WorkspaceStandIn(std::map<std::string, Operation> operations = {}) : operations_(std::move(operations))
    {
        server.Routes().Post("/api/v1/workspace/session",
            [this](const httplib::Request& request, httplib::Response& response) { Session(request, response); });
        const auto route = [this](const httplib::Request& request, httplib::Response& response) { Authorised(request, response); };
        server.Routes().Post(R"(/api/v1/workspace/([a-z]+))", route);
        server.Routes().Get(R"(/api/v1/workspace/([a-z]+))", route);
        // As a real service answers: without Nagle's wait on the answer's second write, which the
        // client's delayed acknowledgement would stretch to 40 ms a request.
        server.Routes().set_tcp_nodelay(true);
        server.Start();
    }

    // The client's settings pointed here; a generous time-out for loaded machines.
    Tamsel::WorkspaceSettings Settings() const
    {
        Tamsel::WorkspaceSettings settings;
        settings.Host = "127.0.0.1:" + std::to_string(server.Port());
        settings.CertificateAuthorities = server.AuthorityFile();
        settings.Timeout = std::chrono::seconds(60);
        return settings;
    }

    ~WorkspaceStandIn() { Release(); }
    WorkspaceStandIn(const WorkspaceStandIn&) = delete;
    WorkspaceStandIn& operator=(const WorkspaceStandIn&) = delete;

    // Authorised requests wait unanswered from now until Release.
    void Hold()
    {
        const std::scoped_lock guard(holdLock_);
        holding_ = true;
    }
    void Release()
    {
        {
            const std::scoped_lock guard(holdLock_);
            holding_ = false;
        }
        held_.notify_all();
    }

    // Every token issued so far answers 401 from now on.
    void ExpireTokens()
    {
        const std::scoped_lock guard(lock);
        tokens.clear();
    }

    std::vector<Seen> Requests() const
    {
        const std::scoped_lock guard(lock);
        return seen;
    }
    int Count(const std::string& operation) const
    {
        const std::scoped_lock guard(lock);
        int count = 0;
        for (const Seen& one : seen) {
            count += one.target.starts_with("/api/v1/workspace/" + operation) ? 1 : 0;
        }
        return count;
    }

    mutable std::mutex lock;
    // deviceId → the workspace offered to it; unknown devices get 404.
    std::map<std::string, WorkspaceOffer> devices;
    // Unknown devices hear "Устройство не найдено" instead of an empty 404.
    bool unknownDeviceMessage = false;
    // This many session requests answer 409 "STATION_MOVED".
    int moves = 0;
    // Set: the session answer names this station instead of the one sent.
    std::string otherStation;
    // Set: the token issued.
    std::optional<std::string> issuedToken;
    Broken broken = Broken::None;
    // This many authorised requests answer 401 although their token is valid.
    int refusals = 0;
    std::set<std::string> tokens;
    // Token → the body of the session request it was issued for (who the device said it is).
    std::map<std::string, nlohmann::json> sessions;
    std::vector<Seen> seen;

private:
    void Record(const httplib::Request& request)
    {
        seen.push_back({request.method, request.target, request.get_header_value("Authorization"),
            request.get_header_value("X-Client"), request.body});
    }

    // Answers a broken body when the test asked for one; true then.
    bool AnswerBroken(httplib::Response& response) const
    {
        switch (broken) {
        case Broken::None:
            return false;
        case Broken::NotJson:
            response.set_content("<html>gateway</html>", "text/html");
            break;
        case Broken::Array:
            response.set_content(R"([{"token":"t"}])", "application/json");
            break;
        case Broken::TooLarge: {
            // 2 MiB and one byte of valid JSON.
            const std::string head = R"({"pad":")";
            std::string text = head + std::string(Tamsel::WorkspaceSettings::BodyLimit + 1 - head.size() - 2, 'x') + "\"}";
            response.set_content(text, "application/json");
            break;
        }
        }
        return true;
    }

    void Session(const httplib::Request& request, httplib::Response& response)
    {
        const std::scoped_lock guard(lock);
        Record(request);
        if (AnswerBroken(response)) {
            return;
        }
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        const auto device = body.is_object() && body.contains("deviceId") ? devices.find(body["deviceId"].get<std::string>())
                                                                          : devices.end();
        if (device == devices.end()) {
            response.status = 404;
            if (unknownDeviceMessage) {
                response.set_content(R"({"error":{"code":"DEVICE_UNKNOWN","message":"Устройство не найдено"}})",
                    "application/json");
            }
            return;
        }
        if (moves > 0) {
            --moves;
            response.status = 409;
            response.set_content(R"({"error":{"code":"STATION_MOVED"}})", "application/json");
            return;
        }
        const std::string token = issuedToken.value_or("token-" + std::to_string(seen.size()));
        tokens.insert(token);
        sessions[token] = body;
        const WorkspaceOffer& offer = device->second;
        const nlohmann::json answer {{"token", token},
            {"workspace", {{"id", offer.id}, {"salt", offer.salt}, {"epoch", offer.epoch}}},
            {"station", {{"id", otherStation.empty() ? body.value("station", "") : otherStation}}}};
        response.set_content(answer.dump(), "application/json");
    }

    void Authorised(const httplib::Request& request, httplib::Response& response)
    {
        {
            std::unique_lock waiting(holdLock_);
            held_.wait(waiting, [this] { return !holding_; });
        }
        const std::scoped_lock guard(lock);
        Record(request);
        const std::string authorization = request.get_header_value("Authorization");
        if (!authorization.starts_with("Device ") || !tokens.contains(authorization.substr(7)) || refusals > 0) {
            refusals = refusals > 0 ? refusals - 1 : 0;
            response.status = 401;
            response.set_content(R"({"error":{"code":"AUTH_EXPIRED"}})", "application/json");
            return;
        }
        if (AnswerBroken(response)) {
            return;
        }
        const auto operation = operations_.find(request.matches[1]);
        if (operation == operations_.end()) {
            response.status = 404;
            response.set_content(R"({"error":{"code":"NO_OPERATION"}})", "application/json");
            return;
        }
        const auto body = request.body.empty() ? nlohmann::json() : nlohmann::json::parse(request.body, nullptr, false);
        response.set_content(operation->second(body, request).dump(), "application/json");
    }

    std::map<std::string, Operation> operations_;
    std::mutex holdLock_;
    std::condition_variable held_;
    bool holding_ = false;

public:
    // Last: it stops serving before anything its handlers use goes.
    HttpsStandIn server;
};

}
