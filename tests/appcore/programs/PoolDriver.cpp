// Not a test: one computer of a workspace, its marking-code store synchronised with the code pool and
// take jobs prepared, against the workspace stand-in on 127.0.0.1, for the pool's kill tests.
// Usage: pool_driver STORE HOST:PORT AUTHORITY DEVICE sync
//        pool_driver STORE HOST:PORT AUTHORITY DEVICE take COUNT JOBS
// "take" runs a cycle first, then up to JOBS jobs of COUNT codes each, printing each job's id.
// Exit codes: 0 done, 5 the pool was short, 1 another failure.
#include "appcore/CodeStoreTestSupport.h"
#include "appcore/pool/HonestPool.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "core/services/ScopedServices.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::HonestPool;

constexpr int Short = 5;

int Take(HonestPool& pool, int count, int jobs)
{
    pool.Synchronize(false, {});
    const std::vector<HonestPool::Item> items {{CodeStoreTests::StoreGtin, false, count}};
    for (int job = 0; job < jobs; ++job) {
        const HonestPool::JobResult result = pool.Prepare(items, {}, {}, std::nullopt);
        if (!result.Job) {
            std::cout << "short\n";
            return Short;
        }
        std::cout << *result.Job << '\n';
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool sync = arguments.size() == 5 && arguments[4] == "sync";
    const bool take = arguments.size() == 7 && arguments[4] == "take";
    if (!sync && !take) {
        std::cerr << "usage: pool_driver STORE HOST:PORT AUTHORITY DEVICE sync | take COUNT JOBS\n";
        return 1;
    }
    const Orvane::Core::ScopedServices services;
    Tamsel::WorkspaceSettings settings;
    settings.Host = arguments[1];
    settings.CertificateAuthorities = arguments[2];
    settings.Timeout = std::chrono::seconds(60);
    Tamsel::WorkspaceSettings::Configure(settings);

    const CodeStoreTests::FramingVault vault;
    const CodeStoreTests::Gs1Rules rules;
    const Tamsel::HonestCodeStore::Services storeServices {vault, rules, nullptr, [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store(arguments[0], storeServices);
    const std::string& device = arguments[3];
    const Json identity {{"deviceId", device}, {"fingerprint", "fp-" + device}, {"name", "PC-" + device}};
    HonestPool pool(std::shared_ptr<const Tamsel::HonestCodeStore>(std::shared_ptr<void>(), &store),
        Tamsel::WorkspaceClient::Services {[identity] { return std::optional<Json>(identity); }, {}});
    try {
        if (sync) {
            pool.Synchronize(false, {});
            return 0;
        }
        return Take(pool, std::stoi(arguments[5]), std::stoi(arguments[6]));
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
}
