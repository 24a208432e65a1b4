// Not a test: places and follows code orders as the order windows do, for the orders' kill tests,
// against an order station on 127.0.0.1 with the fake CryptoPro tools. The private root is the
// environment's, so the test reads the same order list.
// Usage: honest_order_driver TOOLS HOST:PORT AUTHORITY place QUANTITY
//        honest_order_driver TOOLS HOST:PORT AUTHORITY follow
// Prints the placed order's id, or each followed order's id and state; exit codes: 0 done,
// 2 the order's result is unknown, 1 another failure.
#include "appcore/CodeStoreTestSupport.h"
#include "appcore/MarkingSystemFixtures.h"
#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/markingsystem/HonestOrders.h"
#include "appcore/markingsystem/HonestSignConnector.h"
#include "appcore/markingsystem/MarkingSystemSettings.h"
#include "core/services/ScopedServices.h"
#include "documents/paths/Paths.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

using Tamsel::CodeOrders::HonestOrders;

int Follow(Tamsel::HonestSignConnector& connector, const Tamsel::IntegrationKeys& keys)
{
    CodeStoreTests::FramingVault vault;
    CodeStoreTests::Gs1Rules rules;
    const Tamsel::HonestCodeStore::Services services {vault, rules, nullptr, [] { return std::string("PC-1"); }};
    const Tamsel::HonestCodeStore store(Tamsel::Paths::At("runtime/profile/honest-codes.json"), services);
    for (const HonestOrders::Order& order : HonestOrders::Read().Orders) {
        try {
            const HonestOrders::Order now = HonestOrders::Update(connector, keys, order, store, {});
            std::cout << now.Id << ' ' << now.State << '\n';
        } catch (const std::exception& failure) {
            std::cout << order.Id << ' ' << failure.what() << '\n';
        }
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() < 4) {
        std::cerr << "usage: honest_order_driver TOOLS HOST:PORT AUTHORITY place QUANTITY | follow\n";
        return 1;
    }
    const Orvane::Core::ScopedServices services;
    Tamsel::MarkingSystemSettings settings;
    settings.ToolFolder = arguments[0];
    settings.TrueApiWork = settings.TrueApiSandbox = settings.SuzWork = settings.SuzSandbox = arguments[1];
    Tamsel::MarkingSystemSettings::Configure(settings);
    Tamsel::IntegrationHttpSettings http;
    http.CertificateAuthorities = arguments[2];
    Tamsel::IntegrationHttp::Configure(http);
    const Tamsel::IntegrationKeys keys = MarkingSystemTests::Keys();
    // The sign-in is not what these runs try: the station's pass is known.
    Tamsel::HonestSignConnector::RememberPass(keys, "pass-1");
    Tamsel::HonestSignConnector connector;
    if (arguments[3] == "follow") {
        return Follow(connector, keys);
    }
    try {
        const HonestOrders::Order placed = HonestOrders::Create(connector, keys, "honest-sign", HonestOrders::Groups()[4],
            "04607004650642", std::stoi(arguments.at(4)), "PRODUCTION", {});
        std::cout << placed.Id << '\n';
        return 0;
    } catch (const HonestOrders::OrderUnknown& unknown) {
        std::cout << unknown.Order().Id << '\n';
        return 2;
    } catch (const std::exception& failure) {
        std::cerr << failure.what() << '\n';
        return 1;
    }
}
