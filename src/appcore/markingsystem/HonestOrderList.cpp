// The order list file: its JSON both ways, reading, writing and saving one order under the
// orders monitor and the list's cross-process lock.
#include "appcore/markingsystem/HonestOrders.h"

#include "appcore/codes/CrossProcessLock.h"
#include "appcore/markingsystem/HonestOrderLocks.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

namespace Tamsel::CodeOrders {
namespace {

using Orvane::Core::Json;
namespace FileSystem = Orvane::Platform::FileSystem;

using Order = HonestOrders::Order;

// Why an order list gave no orders: its content is bad, or it could not be read at all.
enum class ListState { Parsed, Damaged, Failed };

// The default state is Parsed, so a value-initialised result means an empty list in good order.
struct LoadedList {
    std::vector<Order> Orders;
    ListState State = ListState::Parsed;
};

// A type of its own, so that LoadList can tell an oversized file from the other failures of a
// read. It derives from std::runtime_error, so its handler has to stand before the one for
// std::exception.
class ListDamage : public std::runtime_error {
public:
    ListDamage() : std::runtime_error("Список заказов кодов повреждён") {}
};

Json OptionalJson(const std::optional<std::string>& text)
{
    return text ? Json(*text) : Json(nullptr);
}

// Turns read and parse failures into a state instead of letting them out, since ChangeList treats
// them differently: Damaged moves the file aside, Failed stops the save. Orders come back newest
// first.
LoadedList LoadList(const std::string& path)
{
    std::optional<std::vector<unsigned char>> bytes;
    try {
        const auto tooLarge = [] { return std::make_exception_ptr(ListDamage()); };
        // A file that grows while it is read is no damage of its own: it is read again next time.
        const auto grew = [] { return std::make_exception_ptr(InvalidDataError("Список заказов кодов изменился")); };
        bytes = Paths::ReadBounded(path, HonestOrders::FileLimit, tooLarge, grew, {}, true);
    } catch (const ListDamage&) {
        return {{}, ListState::Damaged};
    } catch (const std::exception&) {
        return {{}, ListState::Failed};
    }
    // No bytes and no exception gives an empty Parsed list, so a first save can go ahead.
    if (!bytes) {
        return {};
    }
    try {
        std::vector<Order> orders =
            HonestOrders::ParseList(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        // Reversing before the stable sort puts the later of two orders with equal times first. A
        // file holding A(5), B(5), C(3) becomes C, B, A and then B, A, C.
        std::ranges::reverse(orders);
        std::ranges::stable_sort(orders, std::ranges::greater {}, &Order::At);
        // Running out of memory says nothing about the content. Reported as Damaged, it would make
        // ChangeList move a good file aside.
        return {std::move(orders), ListState::Parsed};
    } catch (const std::bad_alloc&) {
        return {{}, ListState::Failed};
    } catch (const std::exception&) {
        return {{}, ListState::Damaged};
    }
}

std::string LocalStamp()
{
    const auto now = std::chrono::floor<std::chrono::seconds>(PrintClock::UtcNow());
    // The local offset is added first, so gmtime_r splits the shifted time into local fields:
    // 10:00 UTC with an offset of three hours is stamped 13:00.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now + PrintClock::LocalOffset(now));
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[sizeof "yyyymmdd-hhmmss"];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Moved under a name that must be free: a link made first fails when that name exists.
void SetListAside(const std::string& path)
{
    const std::string aside = path + ".damaged-" + LocalStamp();
    // The link comes before the removal, so the content has a name at every moment, and a failed
    // link leaves the list where it was.
    FileSystem::HardLink(path, aside);
    FileSystem::Remove(path);
}

}

std::string HonestOrders::DefaultPath()
{
    return Paths::At(ListFile);
}

std::string HonestOrders::ListText(const std::vector<Order>& orders)
{
    // ordered_json keeps the members in the order they are added. Their names have to match
    // KeyNames in the parser, or a saved list will not read back.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Order& order : orders) {
        nlohmann::ordered_json node = nlohmann::ordered_json::object();
        node["id"] = order.Id;
        node["connection"] = order.Connection;
        node["at"] = order.At;
        node["gtin"] = order.Gtin;
        node["quantity"] = order.Quantity;
        node["group"] = order.Group;
        node["state"] = order.State;
        node["received"] = order.Received;
        node["file"] = order.File;
        node["reason"] = order.Reason;
        node["inn"] = OptionalJson(order.Inn);
        node["stand"] = OptionalJson(order.Stand);
        node["participant"] = OptionalJson(order.Participant);
        node["station"] = OptionalJson(order.Station);
        node["release"] = OptionalJson(order.Release);
        node["earlier"] = order.Earlier;
        node["rejected"] = order.Rejected;
        node["details"] = order.Details;
        node["interrupted"] = order.Interrupted;
        node["printed"] = order.Printed;
        list.push_back(std::move(node));
    }
    // Compact, with non-ASCII text left unescaped. Invalid UTF-8 is replaced, because the default
    // handler would throw and the save would fail over one bad string.
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Takes the earlier part out of the progress: Received 30 with Earlier 10 becomes 20 and 0. When
// both are equal nothing changes, and the Earlier left above zero makes the next update fetch the
// blocks again.
HonestOrders::Order HonestOrders::UniqueProgress(Order order)
{
    if (order.Earlier > 0 && order.Earlier < order.Received) {
        order.Received -= order.Earlier;
        order.Earlier = 0;
    }
    return order;
}

HonestOrders::Listing HonestOrders::Read(const std::optional<std::string>& path)
{
    const std::scoped_lock monitor(OrdersMonitor());
    LoadedList loaded = LoadList(path.value_or(DefaultPath()));
    // The flag is false for a damaged list and for an unreadable one alike, and the orders are
    // then empty.
    return {std::move(loaded.Orders), loaded.State == ListState::Parsed};
}

// Takes no lock itself and keeps the order it is given. ChangeList calls it with both locks held
// and the orders oldest first.
void HonestOrders::Write(const std::vector<Order>& orders, const std::optional<std::string>& path)
{
    Paths::Atomic(path.value_or(DefaultPath()), ListText(orders), static_cast<std::int32_t>(FileLimit));
}

namespace {

// Re-reads the list under both locks, changes it and writes it back oldest first.
void ChangeList(const std::string& file, const std::function<void(std::vector<Order>& oldestFirst)>& change)
{
    // The monitor comes first and the lock file second, the same order as in Create. Both are held
    // until the write is done, so no change slips in between reading and writing.
    const std::scoped_lock monitor(OrdersMonitor());
    const CrossProcessLock::Release lock = TakeListLock(file);
    LoadedList loaded = LoadList(file);
    if (loaded.State == ListState::Failed) {
        // A list we could not read may be whole: writing now would drop every earlier order.
        throw InvalidDataError(HonestOrders::UnknownText);
    }
    if (loaded.State == ListState::Damaged) {
        SetListAside(file);
    }
    // Undoes LoadList's newest-first order, which also brings orders with equal times back to
    // their order in the file.
    std::ranges::reverse(loaded.Orders);
    change(loaded.Orders);
    HonestOrders::Write(loaded.Orders, file);
}

}

void HonestOrders::SaveOrder(const Order& order, std::string_view replaced, const std::optional<std::string>& path)
{
    ChangeList(path.value_or(DefaultPath()), [&](std::vector<Order>& orders) {
        // Dropping both ids lets one call serve two uses: a repeated save replaces the order's old
        // entry, and a placed order takes over from its provisional one in a single write.
        std::erase_if(orders, [&](const Order& earlier) { return earlier.Id == replaced || earlier.Id == order.Id; });
        orders.push_back(order);
        // The sort is stable, so the order just added stays behind others with the same time.
        std::ranges::stable_sort(orders, {}, &Order::At);
    });
}

void HonestOrders::RemoveOrder(std::string_view id, const std::optional<std::string>& path)
{
    ChangeList(path.value_or(DefaultPath()),
        [&](std::vector<Order>& orders) { std::erase_if(orders, [&](const Order& earlier) { return earlier.Id == id; }); });
}

}
