// The workspace service's code pool for the workspace stand-in: codes kept by (organisation digest,
// GTIN, tag) and known by their key digest, take jobs answered alike when repeated, pages of fetched
// and printed codes, and the change feed of the counts.
#pragma once

#include "WorkspaceStandIn.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/pool/HonestPool.h"
#include "appcore/pool/WorkspaceSettings.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace WorkspaceTests {

class PoolStandIn {
public:
    using Stock = std::tuple<std::string, std::string, std::string>; // org, g, tag

    // The "ops" and "changes" operations of the workspace stand-in.
    std::map<std::string, WorkspaceStandIn::Operation> Operations()
    {
        return {{"ops", [this](const nlohmann::json& body, const httplib::Request&) { return Ops(body); }},
            {"changes", [this](const nlohmann::json&, const httplib::Request& request) { return Changes(request); }}};
    }

    // The pool operations received, in order, as {name, body without type and id}.
    std::vector<std::pair<std::string, nlohmann::json>> Received() const
    {
        const std::scoped_lock guard(lock);
        return received;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& [name, body] : Received()) {
            names.push_back(name);
        }
        return names;
    }
    int FreeIn(const Stock& stock) const
    {
        const std::scoped_lock guard(lock);
        const auto found = free.find(stock);
        return found == free.end() ? 0 : static_cast<int>(found->second.size());
    }
    // The key digests of every free code.
    std::set<std::string> FreeKeys() const
    {
        const std::scoped_lock guard(lock);
        std::set<std::string> keys;
        for (const auto& [stock, codes] : free) {
            for (const auto& code : codes) {
                keys.insert(code.at("k").get<std::string>());
            }
        }
        return keys;
    }
    // Key digest → every job its code was handed out to, in order.
    std::map<std::string, std::vector<std::string>> HandedOut() const
    {
        const std::scoped_lock guard(lock);
        std::map<std::string, std::vector<std::string>> jobsOf;
        for (const auto& [id, job] : jobs) {
            for (const auto& code : job.codes) {
                jobsOf[code.at("k").get<std::string>()].push_back(id);
            }
        }
        return jobsOf;
    }

    mutable std::mutex lock;
    // Free codes ({c, k, g, tag}) of each stock, handed out from the front.
    std::map<Stock, std::deque<nlohmann::json>> free;
    // Every key digest the pool holds (free, issued or spent).
    std::set<std::string> known;
    // Set: the answer to every "take" (after the pool's own checks are skipped).
    std::optional<nlohmann::json> takeAnswer;
    // Codes per "fetch" page.
    std::size_t page = 1000;
    // Set: the pages "fetch" answers, in order, whatever the job.
    std::optional<std::deque<nlohmann::json>> pages;
    // Literal key digests "exact" refuses.
    std::set<std::string> refuse;
    bool confirmRemoval = false;
    // This many "add" operations are answered; the later ones are applied and their answers lost.
    std::size_t answeredAdds = SIZE_MAX;
    // What "printed" lists, paged by 2000 from `since`.
    std::vector<nlohmann::json> printed;
    nlohmann::json products = nlohmann::json::array();
    long long seq = 0;
    // Called under the lock with the name of each operation as it arrives, before it is applied: a
    // client killed there dies with its answer unread, the operation applied unless this says it
    // was lost on the way.
    std::function<bool(const std::string& name)> arriving;

private:
    struct Job {
        nlohmann::json take;
        std::vector<nlohmann::json> codes;
        std::optional<nlohmann::json> exact;
    };

    nlohmann::json Ops(const nlohmann::json& body)
    {
        const std::scoped_lock guard(lock);
        nlohmann::json op = body.at("ops").at(0);
        const std::string name = op.at("type").get<std::string>().substr(5);
        op.erase("type");
        op.erase("id");
        received.emplace_back(name, op);
        if (arriving && !arriving(name)) {
            return {{"results", nlohmann::json::array()}};
        }
        nlohmann::json answer = Answer(name, op);
        if (name == "add" && answeredAdds-- == 0) {
            answeredAdds = 0;
            return {{"results", nlohmann::json::array()}};
        }
        return {{"results", nlohmann::json::array({std::move(answer)})}};
    }

    nlohmann::json Answer(const std::string& name, const nlohmann::json& op)
    {
        if (name == "add") {
            for (const auto& code : op.at("codes")) {
                if (known.insert(code.at("k").get<std::string>()).second && !op.contains("job")) {
                    free[{op.at("org"), code.at("g"), code.at("tag")}].push_back(code);
                }
            }
            return nlohmann::json::object();
        }
        if (name == "take") {
            return Take(op);
        }
        if (name == "fetch") {
            if (pages) {
                nlohmann::json next = pages->empty() ? nlohmann::json {{"codes", nlohmann::json::array()}} : pages->front();
                if (!pages->empty()) {
                    pages->pop_front();
                }
                return next;
            }
            const Job& job = jobs.at(op.at("job"));
            const std::size_t from = op.at("from");
            nlohmann::json codes = nlohmann::json::array();
            for (std::size_t i = from; i < std::min(job.codes.size(), from + page); ++i) {
                codes.push_back(job.codes[i]);
            }
            return {{"codes", codes}};
        }
        if (name == "exact") {
            Job& job = jobs[op.at("job")];
            if (!job.exact) {
                nlohmann::json refused = nlohmann::json::array();
                for (const auto& code : op.at("codes")) {
                    if (refuse.contains(code.at("k"))) {
                        refused.push_back(code.at("k"));
                    }
                }
                job.exact = nlohmann::json {{"refused", refused}};
            }
            return *job.exact;
        }
        if (name == "return") {
            for (const auto& code : op.at("codes")) {
                free[{org_.at(code.at("k")), code.at("g"), code.at("tag")}].push_back(code);
            }
            return nlohmann::json::object();
        }
        if (name == "remove") {
            if (confirmRemoval && !op.at("confirmed").get<bool>()) {
                return {{"confirm", true}};
            }
            return {{"removed", 0}};
        }
        if (name == "printed") {
            const std::size_t since = op.at("since");
            nlohmann::json codes = nlohmann::json::array();
            for (std::size_t i = since; i < std::min(printed.size(), since + 2000); ++i) {
                codes.push_back(printed[i]);
            }
            return {{"codes", codes}};
        }
        // "adopt", "spend", "received": recorded only.
        return nlohmann::json::object();
    }

    nlohmann::json Take(const nlohmann::json& op)
    {
        const std::string id = op.at("job");
        if (const auto seen = jobs.find(id); seen != jobs.end() && !seen->second.take.is_null()) {
            return seen->second.take;
        }
        if (takeAnswer) {
            return *takeAnswer;
        }
        nlohmann::json lacking = nlohmann::json::array();
        for (const auto& item : op.at("items")) {
            const int have = static_cast<int>(free[{op.at("org"), item.at("g"), item.at("tag")}].size());
            if (have < item.at("n").get<int>()) {
                lacking.push_back({{"g", item.at("g")}, {"tag", item.at("tag")}, {"n", item.at("n").get<int>() - have}});
            }
        }
        Job& job = jobs[id];
        if (!lacking.empty()) {
            job.take = {{"short", lacking}};
            return job.take;
        }
        int total = 0;
        for (const auto& item : op.at("items")) {
            auto& stock = free[{op.at("org"), item.at("g"), item.at("tag")}];
            for (int n = 0; n < item.at("n").get<int>(); ++n, ++total) {
                org_[stock.front().at("k")] = op.at("org");
                job.codes.push_back(stock.front());
                stock.pop_front();
            }
        }
        job.take = {{"total", total}};
        return job.take;
    }

    nlohmann::json Changes(const httplib::Request& request)
    {
        const std::scoped_lock guard(lock);
        received.emplace_back("changes", nlohmann::json {{"since", request.get_param_value("since")}});
        return {{"products", products}, {"seq", seq}};
    }

    std::vector<std::pair<std::string, nlohmann::json>> received;
    std::map<std::string, Job> jobs;
    // Key digest → the organisation whose stock the code was taken from.
    std::map<std::string, nlohmann::json> org_;
};

// Puts the profile's pool and the service's settings back when a test that replaced them ends,
// however it ends.
struct DefaultPoolScope {
    DefaultPoolScope() = default;
    DefaultPoolScope(const DefaultPoolScope&) = delete;
    DefaultPoolScope& operator=(const DefaultPoolScope&) = delete;
    ~DefaultPoolScope()
    {
        Tamsel::HonestPool::ReplaceDefault(nullptr);
        Tamsel::WorkspaceSettings::Configure(settings);
    }

    Tamsel::WorkspaceSettings settings = Tamsel::WorkspaceSettings::Current();
};

}
