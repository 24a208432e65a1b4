// Not a test: the main window over a marketplace stand-in, to load a shop's goods by hand and look
// at the chooser (build/bin/shop_window).
//   shop_window [--theme Light|Dark] [--answer cards|failure|never] [--delay-ms N]
// Two Ozon cabinets are connected: "ozon" and "ozon~2" (shop "Второй склад"), their keys saved in
// the run's own secrets. The connector answers 3,000 cards after the delay (1,500 ms unless
// given): sizes, products with barcodes beginning with 46 and 20 or "OZN", technical
// characteristics, caps with a blank size and a "Размер" characteristic. Every later load adds two
// products with two barcodes each, so a refresh has new goods to decide. The label open in the
// window shows the columns Название and Штрихкод.
#include "support/EditorLabels.h"

#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/integrations/IntegrationSecrets.h"
#include "appcore/services/ProgramServices.h"
#include "appcore/sources/shops/MarketplaceAccess.h"
#include "core/services/TamselError.h"
#include "host/TamselApp.h"
#include "mainwindow/TamselShell.h"
#include "mainwindow/tabs/EditorWorkspace.h"
#include "mainwindow/tabs/TabRow.h"
#include "rendering/pdf/CancelledError.h"
#include "sources/LabelSources.h"
#include "support/ShippedPolicy.h"

#include <QTimer>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::IntegrationProduct;

// How a shop load ends. main reads the choice from --answer and hands it through the marketplace
// to both connectors, where Products acts on it: Cards and Failure come after the delay, while
// Never waits until the load is stopped.
enum class Answer { Cards, Failure, Never };

// A 13-digit barcode of the prefix and the number, with its check digit.
std::string Ean(const std::string& prefix, int number)
{
    const std::string body = std::to_string(number);
    // Zeros between prefix and number fill the body to 12 digits. Prefix and number together must
    // not exceed 12 characters, or the unsigned subtraction wraps; a two-digit prefix leaves room
    // for any non-negative int.
    const std::string digits = prefix + std::string(12 - prefix.size() - body.size(), '0') + body;
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Weights run 1, 3, 1, 3 from the left. "46" with number 1 gives 460000000001, whose sum
        // is 4 + 18 + 3 = 25, so the check digit is 5.
        sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten, keeping the
    // result at 13 digits.
    return digits + std::to_string((10 - sum % 10) % 10);
}

IntegrationProduct Card(const std::string& article, const std::string& title, const std::string& size, std::string barcode,
    IntegrationProduct::Characteristics properties)
{
    // Both cabinets' cards carry the same service name; nothing in a card tells which cabinet it
    // came from.
    return {.Service = "Ozon", .Article = article, .Title = title, .Size = size, .Color = "", .Barcode = std::move(barcode),
        .Properties = std::move(properties)};
}

// The shop's cards: every tenth product of two barcodes (46… and 20…), every seventh of an
// "OZN…" code beside its 46…, every thirteenth a cap of blank size with "Размер".
std::vector<IntegrationProduct> ShopCards(int extraProducts)
{
    static const std::vector<std::string> sizes {"S", "M", "L"};
    static const std::vector<std::string> materials {"хлопок", "лён", "шерсть", "полиэстер"};
    std::vector<IntegrationProduct> cards;
    // Counts sizes rather than cards: it grows with each 46… code, and a second code of the same
    // size reuses the number.
    int barcode = 0;
    // The size is checked between products, so no product loses some of its sizes. Product 862
    // brings the list from 2,997 to exactly 3,000 cards; changing the divisors below may make it
    // overshoot.
    for (int product = 1; cards.size() < 3000; ++product) {
        const std::string article = "OZ-" + std::to_string(product);
        IntegrationProduct::Characteristics properties {{"Состав", materials[product % materials.size()]},
            {"Страна", product % 3 == 0 ? "Китай" : "Россия"}, {"Бренд", "Ziver"},
            {"rich_content_json", "{\"content\":[]}"}, {"Описание", "<p>Товар " + std::to_string(product) + "</p>"}};
        // Tested first, so product 130 is a cap with one card although it also divides by ten.
        if (product % 13 == 0) {
            // The characteristics are built anew for each product, so this entry stays with the
            // cap.
            properties.emplace("Размер", "XL");
            cards.push_back(Card(article, "Кепка " + std::to_string(product), " ", Ean("46", ++barcode), properties));
            continue;
        }
        const std::string title = "Футболка " + std::to_string(product);
        for (const std::string& size : sizes) {
            cards.push_back(Card(article, title, size, Ean("46", ++barcode), properties));
            if (product % 10 == 0) {
                // Same article and size as the card before, differing only in the barcode: product
                // 10 gives six cards, two for each of S, M and L. Product 70 also lands here, not
                // in the branch for sevens.
                cards.push_back(Card(article, title, size, Ean("20", barcode), properties));
            } else if (product % 7 == 0) {
                // Product 7 holds barcode numbers 19 to 21, so its first code of this kind is
                // OZN100000019.
                cards.push_back(Card(article, title, size, "OZN" + std::to_string(100'000'000 + barcode), properties));
            }
        }
    }
    // Numbering restarts at 1 on each call, so a later load repeats the earlier additions and
    // appends new ones.
    for (int added = 1; added <= extraProducts; ++added) {
        const std::string article = "NEW-" + std::to_string(added);
        const std::string title = "Новинка " + std::to_string(added);
        // Numbers from 900,001 up stay clear of the counter above, which ends at 2,454.
        cards.push_back(Card(article, title, "M", Ean("46", 900'000 + added), {{"Состав", "хлопок"}}));
        cards.push_back(Card(article, title, "M", Ean("20", 900'000 + added), {{"Состав", "хлопок"}}));
    }
    return cards;
}

class StandInConnector final : public Tamsel::MarketConnector {
public:
    StandInConnector(std::string title, Answer answer, std::chrono::milliseconds delay)
        : title_(std::move(title)), answer_(answer), delay_(delay)
    {
    }

    std::string Title() const override { return title_; }
    std::string BaseTitle() const override { return "Ozon"; }

    // Ignores the keys and blocks the calling thread until the delay passes or a stop is
    // requested. A stop wins over the chosen answer, so a cancelled load never reports the
    // failure.
    std::vector<IntegrationProduct> Products(const Tamsel::IntegrationKeys&, std::stop_token stop) override
    {
        std::mutex mutex;
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        if (answer_ == Answer::Never) {
            // Nothing notifies the condition and the predicate stays false, so only the stop token
            // ends this wait; spurious wake-ups do not.
            stopped.wait(lock, stop, [] { return false; });
        } else {
            stopped.wait_for(lock, stop, delay_, [] { return false; });
        }
        if (stop.stop_requested()) {
            throw Tamsel::CancelledError();
        }
        if (answer_ == Answer::Failure) {
            throw Tamsel::IntegrationProblem("Ozon не ответил: 503 Service Unavailable");
        }
        // The first load adds nothing, the second 2 products, the third 4. Cancelled and failed
        // loads leave before this line and do not count.
        return ShopCards(2 * loads_++);
    }

private:
    std::string title_;
    Answer answer_;
    std::chrono::milliseconds delay_;
    // Each cabinet counts its own loads, so refreshing one adds no goods to the other. Atomic, so
    // that overlapping loads get different counts.
    std::atomic<int> loads_ = 0;
};

class StandInMarketplace final : public Tamsel::MarketplaceAccess {
public:
    StandInMarketplace(Answer answer, std::chrono::milliseconds delay)
    {
        Add("ozon", "", "Ozon", answer, delay);
        Add("ozon~2", "Второй склад", "Ozon · Второй склад", answer, delay);
    }

    Statuses SafeStatuses() const override { return statuses_; }
    Tamsel::IntegrationLoads Loads(const std::string&) const override { return {}; }
    // Hands out the same connector for a key each time, which keeps its load count across lookups.
    // An unknown key throws instead of returning null.
    std::shared_ptr<Tamsel::MarketConnector> Find(const std::string& key) const override
    {
        const auto found = connectors_.find(key);
        if (found == connectors_.end()) {
            throw Tamsel::InvalidOperationError("Неизвестная интеграция: " + key);
        }
        return found->second;
    }

private:
    // Enters one cabinet under the same key in the statuses, the connectors and the saved secrets;
    // the three must agree for the shop to be found and loaded.
    void Add(const std::string& key, const std::string& shop, const std::string& title, Answer answer, std::chrono::milliseconds delay)
    {
        Tamsel::IntegrationStatus status;
        status.Shop = shop;
        statuses_[key] = status;
        connectors_[key] = std::make_shared<StandInConnector>(title, answer, delay);
        Tamsel::IntegrationSecrets::Save(key,
            Tamsel::IntegrationKeys(Tamsel::IntegrationKeys::Values {{"Api-Key", "stand-in-" + key}, {"Client-Id", "1"}}));
    }

    Statuses statuses_;
    std::map<std::string, std::shared_ptr<StandInConnector>, std::less<>> connectors_;
};

Json ShopLabel()
{
    // The names in braces must match the variables' names below, and each variable in turn names
    // the column it reads.
    Json label = TestSupport::Label(58, 40,
        {TestSupport::Text(1, 2, 2, 54, 12, "{Название}"), TestSupport::Text(2, 2, 20, 54, 8, "{Штрихкод}")});
    label["variables"] = Json::array({
        {{"id", "55555555-5555-4555-8555-555555555555"}, {"name", "Название"}, {"kind", "column"}, {"column", "Название"},
            {"sample", "Футболка"}},
        {{"id", "66666666-6666-4666-8666-666666666666"}, {"name", "Штрихкод"}, {"kind", "column"}, {"column", "Штрихкод"},
            {"sample", "4600000000011"}},
    });
    return label;
}

int Usage()
{
    std::cerr << "usage: shop_window [--theme Light|Dark] [--answer cards|failure|never] [--delay-ms N]\n";
    // main returns this as the exit code, before any window is made.
    return 2;
}

}

int main(int argc, char** argv)
{
    std::string theme = "Light";
    Answer answer = Answer::Cards;
    std::chrono::milliseconds delay(1500);
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Options come in pairs, so the index moves twice per round. A missing value reads as
        // empty, which --answer and --delay-ms answer with the usage text.
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        ++i;
        if (option == "--theme") {
            theme = value;
        } else if (option == "--answer" && (value == "cards" || value == "failure" || value == "never")) {
            answer = value == "cards" ? Answer::Cards : value == "failure" ? Answer::Failure : Answer::Never;
        } else if (option == "--delay-ms" && !value.empty()) {
            delay = std::chrono::milliseconds(std::stoi(value));
        } else {
            return Usage();
        }
    }
    Tamsel::TamselApp application(argc, argv);
    Tamsel::TamselApp::Initialize();
    const Tamsel::ProgramServices services;
    TestSupport::InstallShippedPolicy();
    // Declared before the shell, so it is destroyed after it; the shell's sources get only a plain
    // pointer. Its constructor already saves both cabinets' keys.
    StandInMarketplace market(answer, delay);

    Tamsel::TamselShell shell(theme);
    shell.Sources().ConnectMarketplace(&market);
    shell.resize(1280, 800);
    shell.show();
    // Runs once exec has started the event loop. waitFor then spins a nested loop until the
    // label's tab is added, so the window stays responsive meanwhile.
    QTimer::singleShot(0, &shell, [&shell] { QCoro::waitFor(shell.Tabs().AddDocument(ShopLabel(), std::nullopt, true)); });
    const int result = Tamsel::TamselApp::exec();
    // Detaches the marketplace while both objects still exist, before the shell's own destruction
    // begins.
    shell.Sources().ConnectMarketplace(nullptr);
    return result;
}
