// The code pool of one marking-code store: codes and reports moved between the store and the
// workspace's shared pool, take jobs completed also after a lost answer or a crash, and the codes
// printed in the workspace. Blocking: run on a worker.
#pragma once

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/pool/PoolPrintedCode.h"
#include "appcore/pool/StoppableLock.h"
#include "appcore/pool/WorkspaceClient.h"
#include "core/json/Json.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Tamsel {

class HonestPool {
public:
    // One product request of a take job.
    struct Item {
        std::string Gtin;
        bool Remark = false;
        std::int32_t Count = 0;
    };
    // The answer of a take job.
    struct JobResult {
        // None when no session was available or the pool was short.
        std::optional<std::string> Job;
        // What the pool lacks, as the service listed it; none unless it was short.
        std::optional<Orvane::Core::Json> Short;
        // Some literal codes were refused; nothing of the job was stored.
        bool Refused = false;
    };
    struct Opening {
        bool Connected = false;
        std::string Station;
        std::string Salt;
    };
    using PrintedCode = PoolPrintedCode;
    // Arranges for the source to be stopped once the time has passed; what it returns lives until
    // the wait is over and ends the arrangement.
    using Timer = std::function<std::jthread(std::chrono::milliseconds after, std::stop_source source)>;

    static constexpr std::size_t OpenAdoptChunk = 2000;
    static constexpr std::size_t FlushChunk = 1000;
    static constexpr std::size_t CodeChunk = 150;
    static constexpr std::size_t PrintedPage = 2000;
    static constexpr std::chrono::minutes ReturnAge {10};
    static constexpr std::chrono::seconds SignOutLimit {5};
    // How often an upload drops the codes the pool accepted from the store.
    static constexpr std::chrono::seconds UploadedEvery {1};

    HonestPool(std::shared_ptr<const HonestCodeStore> store, WorkspaceClient::Services services);
    HonestPool(const HonestPool&) = delete;
    HonestPool& operator=(const HonestPool&) = delete;

    // The pool of the profile's store, shared by every caller of the process.
    static std::shared_ptr<HonestPool> Default();
    // Tests: the pool Default gives until the services end; none puts the profile's back.
    static void ReplaceDefault(std::shared_ptr<HonestPool> pool);
    // Whether the default store is bound to a pool and active.
    static bool Active();
    // Starts one synchronisation of the default pool in the background unless one runs.
    static void Tick(bool refresh);
    // The same without the feed, and only while the default store is bound to a workspace: the
    // program's own rhythm, so that printed codes are reported and unused ones go back also while
    // the codes window stays closed, and a computer outside a workspace never asks the network.
    static void TickIfBound();
    // The last flush before the session of that workspace ends: every unused taken code given back
    // and the reports sent, for at most 5 s (the timer's limit). Quitting does not call it: a quit
    // never waits for a dead network, and taken codes still return by the 10-minute rule.
    static void BeforeSignOut(std::string_view workspace, const Timer& timer = SystemTimer);
    static std::jthread SystemTimer(std::chrono::milliseconds after, std::stop_source source);

    // The whole cycle under the pool lock.
    void Synchronize(bool refresh, std::stop_token stop);
    // False when the pool asks for confirmation; else the store's own removal.
    bool RemoveFile(const HonestFile& file, bool confirmed, std::stop_token stop);
    // One take job written into the store and completed, under the pool lock.
    JobResult Prepare(std::span<const Item> items, std::span<const std::string> literals, std::stop_token stop,
        const std::optional<std::string>& localJob);
    // The workspace's printed codes of the store's organisation, each key once.
    std::vector<PrintedCode> Printed(std::stop_token stop);
    // The marking codes labels carry as they are and the default store cannot use itself, taken from
    // the pool; nothing while the store is not pooled. A refusal does not stop the caller's printing.
    static void CoverLiterals(std::span<const std::string> literals, std::stop_token stop);

    // The parts the above are made of; their callers hold the pool lock.
    Orvane::Core::Json Op(std::string_view name, Orvane::Core::Json body, std::stop_token stop);
    Opening Open(std::stop_token stop);
    void Upload(const std::string& station, const std::string& salt, std::stop_token stop);
    JobResult Recover(const std::string& station, const std::string& salt, const Orvane::Core::Json& job, std::stop_token stop);
    void Forget(const std::string& station, std::string_view job);
    void FlushPrinted(const std::string& station, const std::string& salt, std::stop_token stop);
    void FlushReturns(const std::string& station, const std::string& salt, std::stop_token stop);

    const HonestCodeStore& Store() const noexcept { return *store_; }
    WorkspaceClient& Client() noexcept { return client_; }

private:
    static void TickInBackground(bool refresh, bool onlyBound);

    std::shared_ptr<const HonestCodeStore> store_;
    WorkspaceClient::Services services_;
    WorkspaceClient client_;
    // One cycle, job or look at a time.
    StoppableLock lock_;
};

}
