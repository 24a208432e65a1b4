// Code orders at the marking system's order station: the order list of the profile, placing an
// order that is never sent twice, and following it until its codes are in the marking-code store.
// Every operation blocks (files, tools, the network): the app runs them on its workers.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tamsel {
class HonestCodeStore;
class HonestSignConnector;
class IntegrationKeys;
}

// Apart from the code store's reader of old order journals, which shares the short name.
namespace Tamsel::CodeOrders {

class HonestOrders {
public:
    HonestOrders() = delete;

    static constexpr std::int64_t FileLimit = 4'194'304;
    static constexpr std::string_view ListFile = "runtime/profile/honest-orders.json";
    static constexpr std::int32_t QuantityLimit = 150'000;
    // One codes request asks for no more.
    static constexpr std::int32_t CodesPerRequest = 150'000;
    static constexpr const char* UnknownText =
        "СУЗ не подтвердила результат заказа. Проверьте заказ в СУЗ перед повторным запросом.";
    static constexpr const char* ExpiredText = "Срок авторизации в СУЗ истёк. Нажмите «Проверить» и повторите заказ.";
    static constexpr const char* IncompleteText = "СУЗ вернула неполный ответ. Повторите позже.";

    struct Order {
        // The station's hyphenated GUID, or "?" and a local 32-digit one while the result is unknown.
        std::string Id;
        std::string Connection;
        // Unix time in milliseconds.
        std::int64_t At = 0;
        std::string Gtin;
        std::int32_t Quantity = 0;
        std::string Group;
        std::string State;
        std::int32_t Received = 0;
        std::string File;
        std::string Reason;
        std::int32_t Rejected = 0;
        std::string Details;
        bool Interrupted = false;
        std::int32_t Printed = 0;
        std::optional<std::string> Inn;
        std::optional<std::string> Stand;
        std::optional<std::string> Participant;
        std::optional<std::string> Station;
        std::optional<std::string> Release;
        // Codes counted before orders kept their own count.
        std::int32_t Earlier = 0;

        bool operator==(const Order&) const = default;
    };

    // The result of an order is not known: the station may hold it, so nothing sends it again.
    class OrderUnknown : public std::runtime_error {
    public:
        explicit OrderUnknown(HonestOrders::Order order) : std::runtime_error(UnknownText), order_(std::move(order)) {}
        const HonestOrders::Order& Order() const noexcept { return order_; }

    private:
        HonestOrders::Order order_;
    };

    struct Group {
        std::string Code;
        std::string Name;
        int Template = 0;
    };
    struct Release {
        std::string Code;
        std::string Caption;
    };
    // In the order dialog's order; the first of each is its default.
    static std::span<const Group> Groups();
    static std::span<const Release> Releases();

    struct Listing {
        // Newest first.
        std::vector<Order> Orders;
        bool Readable = true;
    };

    // The order list, under the profile's private root by default.
    static std::string DefaultPath();

    // The list newest first; a missing file is readable and empty, any failure unreadable and empty.
    static Listing Read(const std::optional<std::string>& path = std::nullopt);
    // The orders in the given order as the list file, replaced whole.
    static void Write(const std::vector<Order>& orders, const std::optional<std::string>& path = std::nullopt);
    // Inserts the order, or replaces the entry `replaced` (and any of its own id), keeping the file
    // oldest first. A list that reads whole but does not parse is set aside first; one that cannot
    // be read fails the save and stays as it is.
    static void SaveOrder(const Order& order, std::string_view replaced, const std::optional<std::string>& path = std::nullopt);
    // Takes an entry out of the list under the same rules.
    static void RemoveOrder(std::string_view id, const std::optional<std::string>& path = std::nullopt);

    static Order UniqueProgress(Order order);
    // The problem text, or none; `normalised` gets the 14-digit form in every case.
    static std::optional<std::string> GtinProblem(std::string_view typed, std::string& normalised);
    static std::string Short(std::string_view text);
    // "Заказ 1a2b3c4d от dd.MM.yyyy", the day in local time.
    static std::string FileName(const Order& order);
    static bool Done(const Order& order);
    static std::string StateText(const Order& order);

    // One station request with the pass and, with a body, its detached signature; the JSON answer.
    static Orvane::Core::Json Call(HonestSignConnector& connector, const IntegrationKeys& keys, const std::string& method,
        const std::string& pathAndQuery, const std::optional<Orvane::Core::Json>& body, std::stop_token stop);
    // Places a new order; OrderUnknown once the request may have reached the station.
    static Order Create(HonestSignConnector& connector, const IntegrationKeys& keys, const std::string& connection,
        const Group& group, const std::string& gtin, std::int32_t quantity, const std::string& release, std::stop_token stop);
    // The order as the station now has it, its issued codes imported into the store.
    static Order Update(HonestSignConnector& connector, const IntegrationKeys& keys, const Order& order,
        const HonestCodeStore& store, std::stop_token stop);

    // The list file's JSON text, and its orders read back (InvalidDataError when they do not validate).
    static std::string ListText(const std::vector<Order>& orders);
    static std::vector<Order> ParseList(std::string_view bytes);
    // The posting file of a provisional order: held while its POST runs.
    static std::string PostingPath(const Order& order, const std::optional<std::string>& path = std::nullopt);
};

}
