// A marketplace access of fixed statuses and connectors for the tests and benchmarks: each
// connector gives its cards, or fails, or waits for the stop.
#pragma once

#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/sources/shops/MarketplaceAccess.h"
#include "core/services/TamselError.h"
#include "rendering/pdf/CancelledError.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

// Serves canned marketplace data out of public fields that a test fills by hand or through
// Connect. The code under test then reads them through the MarketplaceAccess and MarketConnector
// interfaces. A connector's answer field picks how Products ends. Connectors are held by shared
// pointer, so a change to the one Connect returned is seen by whoever got it from Find. The fields
// carry no lock, so set them before another thread uses the fake.
class FakeConnector final : public Tamsel::MarketConnector {
public:
    enum class Answer { Cards, Failure, Never };

    FakeConnector(std::string title, std::string baseTitle) : title_(std::move(title)), baseTitle_(std::move(baseTitle)) {}

    std::string Title() const override { return title_; }
    std::string BaseTitle() const override { return baseTitle_; }

    std::vector<Tamsel::IntegrationProduct> Products(const Tamsel::IntegrationKeys& keys, std::stop_token stop) override
    {
        // Kept before the answer is chosen, so a test can check the keys even after a call that
        // throws.
        lastKeys = keys;
        if (answer == Answer::Failure) {
            throw Tamsel::IntegrationProblem(failure);
        }
        if (answer == Answer::Never) {
            std::mutex mutex;
            std::condition_variable_any stopped;
            std::unique_lock lock(mutex);
            // The predicate is never true, so only a stop request ends the wait; a token already
            // stopped ends it at once.
            stopped.wait(lock, stop, [] { return false; });
            throw Tamsel::CancelledError();
        }
        return cards;
    }

    Answer answer = Answer::Cards;
    std::vector<Tamsel::IntegrationProduct> cards;
    std::string failure;
    std::optional<Tamsel::IntegrationKeys> lastKeys;

private:
    std::string title_;
    std::string baseTitle_;
};

class FakeMarketplace final : public Tamsel::MarketplaceAccess {
public:
    Statuses SafeStatuses() const override { return statuses; }

    Tamsel::IntegrationLoads Loads(const std::string& key) const override
    {
        // An unknown key gives default loads here, while Find throws for one.
        const auto found = loads.find(key);
        return found == loads.end() ? Tamsel::IntegrationLoads {} : found->second;
    }

    std::shared_ptr<Tamsel::MarketConnector> Find(const std::string& key) const override
    {
        const auto found = connectors.find(key);
        if (found == connectors.end()) {
            throw Tamsel::InvalidOperationError("Неизвестная интеграция: " + key);
        }
        return found->second;
    }

    // A connection with its status (shop name) and connector.
    std::shared_ptr<FakeConnector> Connect(const std::string& key, const std::string& shop, const std::string& title,
        const std::string& baseTitle)
    {
        Tamsel::IntegrationStatus status;
        status.Shop = shop;
        statuses[key] = status;
        auto connector = std::make_shared<FakeConnector>(title, baseTitle);
        // Connecting the same key again replaces its status and connector; a caller still holding
        // the earlier connector keeps that one.
        connectors[key] = connector;
        return connector;
    }

    Statuses statuses;
    std::map<std::string, Tamsel::IntegrationLoads> loads;
    std::map<std::string, std::shared_ptr<FakeConnector>> connectors;
};

}
