// Not a test: the workspace service with its code pool as an HTTPS stand-in on 127.0.0.1, for trying
// by hand two copies of the program that share marking codes through one workspace
// (build/bin/workspace_station, with build/bin/pool_window as the computers).
//   workspace_station AUTHORITY [--device ID]...
// Writes the service's authority to AUTHORITY, prints "workspace 127.0.0.1:PORT" and serves until it
// is killed, printing each pool operation as "DEVICE (NAME): pool.TYPE". Each device given is
// offered the one workspace "ws-1"; others work locally. Beyond the pool stand-in it keeps what a
// real service would for the windows: the counts of each stock in the change feed ("issued" being
// the codes no longer free), and every spent code as printed by the computer and station whose
// session reported it, so the reprint history of one computer lists the codes another printed.
//
// Two computers, each with its own private root (tried under Xvfb, DISPLAY=:99):
//   mkdir -p /tmp/pool && build/bin/workspace_station /tmp/pool/authority.pem --device dev-a --device dev-b
//   build/bin/pool_window --codes /tmp/pool/codes.txt
//   W="--port PORT --authority /tmp/pool/authority.pem"
//   XDG_DATA_HOME=/tmp/pool/a/d XDG_CONFIG_HOME=/tmp/pool/a/c build/bin/pool_window $W --device dev-a --name Склад
//   XDG_DATA_HOME=/tmp/pool/b/d XDG_CONFIG_HOME=/tmp/pool/b/c build/bin/pool_window $W --device dev-b --name Касса
// In A, Файл → Коды маркировки → "Загрузить файл" /tmp/pool/codes.txt: the window's tick gives the
// codes to the pool.
// In B, Файл → Экспорт этикетки: the numbering takes its code from the pool. B's next tick reports it spent;
// the "Повторная печать" of A's codes window then lists it, printed at "Касса".
#include "appcore/PoolStandIn.h"
#include "appcore/WorkspaceStandIn.h"

#include "appcore/codes/HonestCodeRules.h"
#include "core/services/ScopedServices.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <pthread.h>

namespace {

using nlohmann::json;
using WorkspaceTests::PoolStandIn;
using WorkspaceTests::WorkspaceStandIn;

// The pool's "ops" followed by what the service shows of them: the feed's counts and the printed
// codes. Called under the workspace's lock, one operation at a time.
class ServiceBook {
public:
    explicit ServiceBook(PoolStandIn& pool) : pool_(pool), ops_(pool.Operations().at("ops")) {}

    // The operations of the workspace stand-in.
    std::map<std::string, WorkspaceStandIn::Operation> Operations()
    {
        auto operations = pool_.Operations();
        operations["ops"] = [this](const json& body, const httplib::Request& request) {
            json answer = ops_(body, request);
            const json& op = body.at("ops").at(0);
            const std::string type = op.at("type");
            const auto found = workspace_->sessions.find(request.get_header_value("Authorization").substr(7));
            const json session = found == workspace_->sessions.end() ? json::object() : found->second;
            std::cout << session.value("deviceId", "") << " (" << session.value("name", "") << "): " << type << std::endl;
            if (type == "pool.add") {
                Added(op);
            } else if (type == "pool.spend") {
                Spent(op, session);
            }
            Count();
            return answer;
        };
        return operations;
    }
    // The stand-in serving the operations, whose sessions tell who reported; given before anyone
    // knows its port, so before the first request.
    void Serve(const WorkspaceStandIn& workspace) { workspace_ = &workspace; }

private:
    struct Code {
        PoolStandIn::Stock stock;
        std::string serial;
    };

    void Added(const json& op)
    {
        for (const json& code : op.at("codes")) {
            const auto parsed = Tamsel::HonestCodeRules::Parse(code.value("c", ""), true);
            codes_.try_emplace(code.at("k"), Code {{op.at("org"), code.at("g"), code.at("tag")}, parsed.Ok() ? parsed.Value().Serial : ""});
        }
    }

    // Each key of the report as printed now by the reporting computer; a key the pool was never
    // given has no GTIN to be listed by and is left out.
    void Spent(const json& op, const json& session)
    {
        const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch()).count();
        const std::scoped_lock guard(pool_.lock);
        for (const json& key : op.at("keys")) {
            const std::string k = key.is_object() ? key.at("k").get<std::string>() : key.get<std::string>();
            const auto code = codes_.find(k);
            if (code == codes_.end()) {
                continue;
            }
            json printed {{"k", k}, {"g", std::get<1>(code->second.stock)}, {"at", now}, {"computer", session.value("name", "")},
                {"station", session.value("station", "")}};
            if (!code->second.serial.empty()) {
                printed["serial"] = code->second.serial;
            }
            pool_.printed.push_back(std::move(printed));
        }
    }

    // The feed's counts of every stock the pool was given; a new sequence number when they changed.
    void Count()
    {
        std::map<PoolStandIn::Stock, int> given;
        for (const auto& [k, code] : codes_) {
            ++given[code.stock];
        }
        const std::scoped_lock guard(pool_.lock);
        json products = json::array();
        for (const auto& [stock, count] : given) {
            const auto free = pool_.free.find(stock);
            const int left = free == pool_.free.end() ? 0 : static_cast<int>(free->second.size());
            const auto& [org, g, tag] = stock;
            products.push_back({{"org", org}, {"g", g}, {"tag", tag}, {"free", left}, {"issued", count - left}});
        }
        if (products != pool_.products) {
            pool_.products = std::move(products);
            ++pool_.seq;
        }
    }

    PoolStandIn& pool_;
    WorkspaceStandIn::Operation ops_;
    const WorkspaceStandIn* workspace_ = nullptr;
    // Key digest → the stock it was added to and its serial, every code the pool was given.
    std::map<std::string, Code> codes_;
};

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

int Usage()
{
    std::cerr << "usage: workspace_station AUTHORITY [--device ID]...\n";
    return 2;
}

}

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]).starts_with("--")) {
        return Usage();
    }
    std::vector<std::string> devices;
    for (int i = 2; i < argc; i += 2) {
        if (std::string(argv[i]) != "--device" || i + 1 >= argc) {
            return Usage();
        }
        devices.emplace_back(argv[i + 1]);
    }
    // Blocked before the server's threads start, which inherit the mask: the signal that ends the
    // station reaches only the wait below, and the stand-in's folder is removed on the way out.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    const Orvane::Core::ScopedServices services;
    PoolStandIn pool;
    ServiceBook book(pool);
    WorkspaceStandIn workspace(book.Operations());
    book.Serve(workspace);
    {
        const std::scoped_lock guard(workspace.lock);
        for (const std::string& device : devices) {
            workspace.devices[device] = {};
        }
    }
    std::ofstream(argv[1], std::ios::binary) << Contents(workspace.server.AuthorityFile());
    std::cout << "workspace 127.0.0.1:" << workspace.server.Port() << std::endl;
    int signal = 0;
    sigwait(&ending, &signal);
    return 0;
}
