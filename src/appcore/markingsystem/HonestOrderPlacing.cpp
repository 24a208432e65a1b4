// Placing an order: saved as "UNKNOWN" under a provisional id before it is sent, its posting file
// held for the whole POST so that no other copy sends the same order meanwhile, and replaced by
// the station's order once its id comes back. Until the POST is handed to the network a failure
// takes the provisional order back; from then on the order stays unknown.
#include "appcore/markingsystem/HonestOrders.h"

#include "appcore/codes/CrossProcessLock.h"
#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/integrations/IntegrationKeys.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/integrations/IntegrationStatusStore.h"
#include "appcore/markingsystem/HonestOrderLocks.h"
#include "appcore/markingsystem/HonestOrderRequests.h"
#include "appcore/markingsystem/HonestSignAnswers.h"
#include "appcore/printing/PrintClock.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "platform/IoError.h"
#include "platform/files/LockFile.h"
#include "rendering/pdf/CancelledError.h"

#include <nlohmann/json.hpp>

namespace Tamsel::CodeOrders {
namespace {

using Orvane::Core::Json;
using Order = HonestOrders::Order;

Json OrderBody(const HonestOrders::Group& group, const std::string& gtin, std::int32_t quantity, const std::string& release)
{
    Json product = Json::object();
    product["gtin"] = gtin;
    product["quantity"] = quantity;
    product["serialNumberType"] = "OPERATOR";
    product["templateId"] = group.Template;
    product["cisType"] = "UNIT";
    Json attributes = Json::object();
    attributes["releaseMethodType"] = release;
    attributes["createMethodType"] = "SELF_MADE";
    Json body = Json::object();
    body["productGroup"] = group.Code;
    body["products"] = Json::array({std::move(product)});
    body["attributes"] = std::move(attributes);
    return body;
}

std::optional<std::string> ConnectionInn(const std::string& connection)
{
    const IntegrationStatusStore statuses(Paths::At(IntegrationStatusStore::MainFile));
    const IntegrationStatusStore::Statuses read = statuses.Read();
    const auto found = read.find(connection);
    if (found == read.end()) {
        return std::nullopt;
    }
    return found->second.Inn;
}

bool SameOrder(const Order& a, const Order& b)
{
    return a.Connection == b.Connection && a.Stand == b.Stand && a.Station == b.Station && a.Participant == b.Participant
        && a.Release == b.Release && a.Gtin == b.Gtin && a.Group == b.Group && a.Quantity == b.Quantity;
}

bool ProvisionalId(std::string_view id)
{
    return id.size() == 33 && id.front() == '?' && HonestSignAnswers::HexRun(id, 1, 32);
}

// An identical order being posted by another copy right now: its posting file is held.
void RefuseIdenticalInFlight(const Order& provisional, const std::string& list)
{
    for (const Order& earlier : HonestOrders::Read(list).Orders) {
        if (earlier.Id.starts_with('?') && SameOrder(earlier, provisional)
            && CrossProcessLock::HeldElsewhere(HonestOrders::PostingPath(earlier, list)) && ProvisionalId(earlier.Id)) {
            throw HonestOrders::OrderUnknown(earlier);
        }
    }
}

// The provisional order never left the program: it goes, and the real failure is shown.
void TakeBack(const Order& provisional, const std::string& list)
{
    try {
        HonestOrders::RemoveOrder(provisional.Id, list);
    } catch (const std::exception&) {
        // Left as "UNKNOWN", the safe side: the user looks it up at the station.
    }
}

}

std::string HonestOrders::PostingPath(const Order& order, const std::optional<std::string>& path)
{
    return path.value_or(DefaultPath()) + "." + order.Id.substr(order.Id.starts_with('?') ? 1 : 0) + ".posting";
}

HonestOrders::Order HonestOrders::Create(HonestSignConnector& connector, const IntegrationKeys& keys,
    const std::string& connection, const Group& group, const std::string& gtin, std::int32_t quantity,
    const std::string& release, std::stop_token stop)
{
    const Json body = OrderBody(group, gtin, quantity, release);
    const std::optional<std::string> inn = ConnectionInn(connection);

    Order provisional;
    provisional.Id = "?" + Orvane::Core::GuidText::NewCompact();
    provisional.Connection = connection;
    provisional.At = std::chrono::duration_cast<std::chrono::milliseconds>(PrintClock::UtcNow().time_since_epoch()).count();
    provisional.Gtin = gtin;
    provisional.Quantity = quantity;
    provisional.Group = group.Code;
    provisional.State = "UNKNOWN";
    provisional.Inn = inn;
    provisional.Stand = keys["stand"];
    provisional.Participant = inn && !inn->empty() ? *inn : connection;
    provisional.Station = keys["omsId"];
    provisional.Release = release;

    const std::string list = DefaultPath();
    std::optional<Orvane::Platform::LockFile> posting;
    {
        const std::scoped_lock monitor(OrdersMonitor());
        const CrossProcessLock::Release lock = TakeListLock(list);
        RefuseIdenticalInFlight(provisional, list);
        posting.emplace(Orvane::Platform::LockFile::Hold(PostingPath(provisional, list),
            Orvane::Platform::LockFile::Removal::DeleteOnClose));
        SaveOrder(provisional, provisional.Id, list);
    }

    StationRequest request;
    try {
        request = PrepareStationRequest(connector, keys, "POST", "/api/v3/order", body, stop);
    } catch (...) {
        TakeBack(provisional, list);
        throw;
    }

    Json answer;
    try {
        answer = SendStationRequest(request, stop);
    } catch (const IntegrationProblem&) {
        throw OrderUnknown(provisional);
    } catch (const CancelledError&) {
        throw OrderUnknown(provisional);
    } catch (const Orvane::Platform::IoError&) {
        throw OrderUnknown(provisional);
    } catch (const InvalidOperationError&) {
        throw OrderUnknown(provisional);
    } catch (const JsonParseError&) {
        throw OrderUnknown(provisional);
    } catch (const nlohmann::json::exception&) {
        throw OrderUnknown(provisional);
    }

    const std::string id = IntegrationHttp::Text(answer.is_object() && answer.contains("orderId") ? &answer["orderId"] : nullptr);
    if (!HonestSignAnswers::GuidShaped(id) || id.size() != 36) {
        throw OrderUnknown(provisional);
    }
    Order placed = provisional;
    placed.Id = id;
    placed.State = "PENDING";
    try {
        SaveOrder(placed, provisional.Id, list);
    } catch (const std::exception&) {
        // The station holds it, the file does not say so: never offer to place it again.
        throw OrderUnknown(provisional);
    }
    return placed;
}

}
