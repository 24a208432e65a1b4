// Reading the journal of code orders.
#include "appcore/codes/store/HonestOrders.h"

#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"

namespace Tamsel {

namespace {

// A field that is absent and one that is null both read as an empty text, so an order that lacks
// one of its fields still counts.
std::string OrderText(const Orvane::Core::Json& order, std::string_view name)
{
    const auto found = order.find(name);
    return found == order.end() || found->is_null() ? std::string() : found->get<std::string>();
}

}

HonestOrders::Journal HonestOrders::Read(const std::string& path)
{
    try {
        // Reading and parsing share this failure. It never leaves Read: the catch below turns it
        // into a journal that is not ok.
        auto tooLarge = [] { return std::make_exception_ptr(InvalidDataError("Журнал заказов кодов слишком велик")); };
        const auto bytes = Paths::ReadBounded(path, FileLimit, tooLarge, tooLarge, {}, true);
        if (!bytes) {
            return {};
        }
        const Orvane::Core::StrictJson::Failures failures {tooLarge,
            [](const std::string&) { return std::make_exception_ptr(InvalidDataError("Повторяющееся поле")); }, {}};
        const auto root = Orvane::Core::StrictJson::ParseValue(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), FileLimit, failures);
        if (!root.is_array()) {
            return {std::nullopt, false};
        }
        std::vector<Order> orders;
        // One element that is no object rejects the whole journal, and the orders gathered before
        // it are dropped.
        for (const auto& order : root) {
            if (!order.is_object()) {
                return {std::nullopt, false};
            }
            orders.push_back({OrderText(order, "file"), OrderText(order, "stand"), OrderText(order, "inn")});
        }
        // An empty array gives an engaged but empty list, which a caller can tell from the none of
        // a missing file.
        return {std::move(orders), true};
    } catch (const std::exception&) {
        return {std::nullopt, false};
    }
}

}
