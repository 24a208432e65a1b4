// The order list's content read in one pass of the event parser, each order built straight from
// its members: a list of 4 MiB is read without a node per value.
#include "appcore/markingsystem/HonestOrders.h"

#include "core/json/JsonEventParser.h"
#include "core/services/TamselError.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace Tamsel::CodeOrders {
namespace {

using Order = HonestOrders::Order;

// LoadList reports what is thrown here as a damaged list.
[[noreturn]] void Damaged()
{
    throw InvalidDataError("Список заказов кодов повреждён");
}

// The members in the file's order.
enum class ListKey { Id, Connection, At, Gtin, Quantity, Group, State, Received, File, Reason, Inn, Stand, Participant,
    Station, Release, Earlier, Rejected, Details, Interrupted, Printed };
// Sizes both KeyNames and the parser's members_, so a new member needs this count, a ListKey and a
// name.
constexpr std::size_t KeyCount = 20;

// A name's position here is its ListKey value: "quantity" stands at index 4, which is
// ListKey::Quantity. Moving one without the other would read values into the wrong fields.
constexpr std::array<std::string_view, KeyCount> KeyNames {"id", "connection", "at", "gtin", "quantity", "group", "state",
    "received", "file", "reason", "inn", "stand", "participant", "station", "release", "earlier", "rejected", "details",
    "interrupted", "printed"};

struct Value {
    enum class Kind { Absent, Null, Boolean, Number, Text, Nested };
    // Absent stays when the order has no such member, which lets Built tell a missing value from
    // an explicit null.
    Kind Type = Kind::Absent;
    bool Flag = false;
    double Number = 0;
    std::string Text;
};

// A number taken as floating point and truncated; one the type cannot hold is damage.
template <typename Whole>
Whole WholeNumber(const Value& value)
{
    if (value.Type != Value::Kind::Number) {
        Damaged();
    }
    const double truncated = std::trunc(value.Number);
    // The upper bound is the negated minimum and is itself excluded, because the largest 64-bit
    // value has no exact double. For 32 bits, 2147483647.9 truncates and passes, while 2147483648
    // is refused.
    if (!std::isfinite(truncated) || truncated < static_cast<double>(std::numeric_limits<Whole>::min())
        || truncated >= -static_cast<double>(std::numeric_limits<Whole>::min())) {
        Damaged();
    }
    return static_cast<Whole>(truncated);
}

std::string RequiredText(Value& value)
{
    if (value.Type != Value::Kind::Text) {
        Damaged();
    }
    // The text is moved out, so a member can be read only once per order.
    return std::move(value.Text);
}

// A missing member and a null both mean no value; any other type but text is damage.
std::optional<std::string> OptionalText(Value& value)
{
    if (value.Type == Value::Kind::Absent || value.Type == Value::Kind::Null) {
        return std::nullopt;
    }
    return RequiredText(value);
}

// Receives the parser's events. depth_ is 0 outside the list, 1 in it and 2 in an order; skip_
// counts the open containers inside a member. For [{"x":[1]}] depth_ goes 1, 2, 3 and back, and
// the order is built when it returns from 2 to 1.
class ListEvents {
public:
    std::vector<Order> Orders;

    void StartArray()
    {
        if (depth_ == 0) {
            ++depth_;
            return;
        }
        OpenNested();
    }
    void StartObject()
    {
        if (depth_ == 0) {
            Damaged();
        }
        if (depth_ == 1) {
            ++depth_;
            // Cleared for each order, or a member missing here would keep the value of the order
            // before.
            members_ = {};
            return;
        }
        OpenNested();
    }
    void EndArray() { Close(); }
    void EndObject() { Close(); }
    void Key(std::string&& name)
    {
        // Names inside a nested value are passed over, so an inner "id" cannot overwrite the
        // order's own.
        if (skip_ == 0) {
            const auto* found = std::find(KeyNames.begin(), KeyNames.end(), name);
            // An unknown name gives null, which sends its value to ignored_. A name given twice
            // keeps the later value.
            current_ = found == KeyNames.end() ? nullptr : &members_[static_cast<std::size_t>(found - KeyNames.begin())];
        }
    }
    void Null() { Scalar().Type = Value::Kind::Null; }
    void Boolean(bool flag)
    {
        Value& value = Scalar();
        value.Type = Value::Kind::Boolean;
        value.Flag = flag;
    }
    void Number(std::string_view token, bool)
    {
        Value& value = Scalar();
        value.Type = Value::Kind::Number;
        const auto read = std::from_chars(token.data(), token.data() + token.size(), value.Number);
        // from_chars leaves the value untouched when it is out of range. Infinity makes
        // WholeNumber refuse it, yet the same number in an unknown member does no harm.
        if (read.ec == std::errc::result_out_of_range) {
            value.Number = std::numeric_limits<double>::infinity();
        } else if (read.ec != std::errc()) {
            Damaged();
        }
    }
    void Text(std::string&& text)
    {
        Value& value = Scalar();
        value.Type = Value::Kind::Text;
        value.Text = std::move(text);
    }

private:
    // A value inside an order's member, kept only as "not a plain value".
    void OpenNested()
    {
        // Only an array gets here at depth 1, as StartObject has already handled an order; an
        // array directly in the list is damage.
        if (depth_ == 1) {
            Damaged();
        }
        if (skip_ == 0 && current_ != nullptr) {
            current_->Type = Value::Kind::Nested;
        }
        ++skip_;
        ++depth_;
    }
    void Close()
    {
        // The depth drops before the test, so 1 means an order has just ended, while the end of
        // the list gives 0 and builds nothing.
        --depth_;
        if (skip_ > 0) {
            --skip_;
        } else if (depth_ == 1) {
            Orders.push_back(Built());
        }
    }
    Value& Scalar()
    {
        // A plain value at the top or directly in the list belongs to no order.
        if (depth_ < 2) {
            Damaged();
        }
        // Values of unknown members, and inside nested ones, go nowhere.
        return skip_ > 0 || current_ == nullptr ? ignored_ : *current_;
    }

    // One bad member throws and so loses the whole list, not just this order.
    Order Built()
    {
        Order order;
        order.Id = RequiredText(Member(ListKey::Id));
        order.Connection = RequiredText(Member(ListKey::Connection));
        order.At = WholeNumber<std::int64_t>(Member(ListKey::At));
        order.Gtin = RequiredText(Member(ListKey::Gtin));
        order.Quantity = WholeNumber<std::int32_t>(Member(ListKey::Quantity));
        order.Group = RequiredText(Member(ListKey::Group));
        order.State = RequiredText(Member(ListKey::State));
        order.Received = WholeNumber<std::int32_t>(Member(ListKey::Received));
        order.File = RequiredText(Member(ListKey::File));
        order.Reason = RequiredText(Member(ListKey::Reason));
        order.Rejected = WholeNumber<std::int32_t>(Member(ListKey::Rejected));
        order.Details = RequiredText(Member(ListKey::Details));
        order.Printed = WholeNumber<std::int32_t>(Member(ListKey::Printed));
        // This member may be missing, which keeps the default, but a null is damage.
        if (Member(ListKey::Interrupted).Type != Value::Kind::Absent) {
            if (Member(ListKey::Interrupted).Type != Value::Kind::Boolean) {
                Damaged();
            }
            order.Interrupted = Member(ListKey::Interrupted).Flag;
        }
        order.Inn = OptionalText(Member(ListKey::Inn));
        order.Stand = OptionalText(Member(ListKey::Stand));
        order.Participant = OptionalText(Member(ListKey::Participant));
        order.Station = OptionalText(Member(ListKey::Station));
        order.Release = OptionalText(Member(ListKey::Release));
        Value& earlier = Member(ListKey::Earlier);
        // Without "earlier" all the received codes count as earlier ones. UniqueProgress leaves
        // equal numbers alone, so the next update fetches the blocks again.
        order.Earlier = earlier.Type == Value::Kind::Absent ? order.Received : WholeNumber<std::int32_t>(earlier);
        return HonestOrders::UniqueProgress(std::move(order));
    }

    Value& Member(ListKey key) { return members_[static_cast<std::size_t>(key)]; }

    int depth_ = 0;
    int skip_ = 0;
    std::array<Value, KeyCount> members_ {};
    // Points into members_ of this same object, so a copied or moved handler would still refer to
    // the old one.
    Value* current_ = nullptr;
    Value ignored_;
};

}

// Gives all the orders in the file's own order or throws; LoadList does the sorting.
std::vector<HonestOrders::Order> HonestOrders::ParseList(std::string_view bytes)
{
    ListEvents events;
    Orvane::Core::JsonEventParser<ListEvents> parser(bytes, events);
    parser.Run();
    return std::move(events.Orders);
}

}
