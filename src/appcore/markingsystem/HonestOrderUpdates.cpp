// Following an order: the station's buffer status, the issued blocks fetched again when the
// station has passed more codes than the store holds, the missing codes while the order is
// active, each answer imported into the store and saved at once so progress survives a failure.
#include "appcore/markingsystem/HonestOrders.h"

#include "appcore/codes/HonestCodeRules.h"
#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/HonestFiles.h"
#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/integrations/IntegrationKeys.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/markingsystem/HonestSignAnswers.h"
#include "appcore/markingsystem/HonestSignConnector.h"
#include "appcore/qr/QrPercent.h"
#include "core/services/TamselError.h"
#include "core/text/WhiteSpaceText.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Tamsel::CodeOrders {
namespace {

using Orvane::Core::Json;
using Order = HonestOrders::Order;

// Null for a missing name and for something that is not an object alike. The pointer leads into
// the given JSON, which has to outlive it.
const Json* AnswerMember(const Json& object, const char* name)
{
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::string AnswerText(const Json& object, const char* name)
{
    return IntegrationHttp::Text(AnswerMember(object, name));
}

// Ends the update when an answer does not match the order, block or station asked for. Blocks
// imported before that stay saved.
[[noreturn]] void Unconfirmed()
{
    throw IntegrationProblem(HonestOrders::UnknownText);
}

// The answer itself when it is an object, else the first object of an array.
const Json& StatusObject(const Json& answer)
{
    if (answer.is_object()) {
        return answer;
    }
    if (answer.is_array()) {
        const auto found = std::ranges::find_if(answer, [](const Json& element) { return element.is_object(); });
        if (found != answer.end()) {
            return *found;
        }
    }
    throw IntegrationProblem(HonestOrders::IncompleteText);
}

std::string WithoutDecline(std::string reason)
{
    constexpr std::string_view Declined = "Order declined:";
    // The search resumes at the same place because the erased text closes up: "Order declined:
    // Order declined: no stock" ends as "no stock" after the trim.
    for (std::size_t at = reason.find(Declined); at != std::string::npos; at = reason.find(Declined, at)) {
        reason.erase(at, Declined.size());
    }
    return std::string(WhiteSpaceText::Trim(reason));
}

std::int64_t TotalPassed(const Json& status)
{
    const Json* passed = AnswerMember(status, "totalPassed");
    // A missing count is an error rather than zero, as zero would hide codes the station has
    // already passed on.
    if (passed == nullptr || !passed->is_number()) {
        throw InvalidDataError("В ответе СУЗ нет числа «totalPassed».");
    }
    return static_cast<std::int64_t>(passed->get<double>());
}

// What one Update works with: the order as it stands, where its codes go, and the requests.
class OrderFollow {
public:
    // The order parameter has been moved from, so query_ reads order_. That works because members
    // are initialised in the order they are declared, with order_ ahead of query_. The connector,
    // keys and store are held by reference and must outlive this object.
    OrderFollow(HonestSignConnector& connector, const IntegrationKeys& keys, Order order, const HonestCodeStore& store,
        std::stop_token stop)
        : connector_(connector), keys_(keys), order_(std::move(order)), store_(store), stop_(std::move(stop)),
          oms_(keys["omsId"]), query_("orderId=" + QrPercent::Encode(order_.Id) + "&gtin=" + QrPercent::Encode(order_.Gtin))
    {
    }

    // Asks for the status, then recovers passed codes before requesting new ones, so that codes
    // lost on the way are not counted as still to be issued.
    Order Run()
    {
        const Json answer = Get("/api/v3/order/status?" + query_);
        const Json& status = StatusObject(answer);
        const std::string state = AnswerText(status, "bufferStatus");
        if (state == "REJECTED") {
            order_.State = state;
            order_.Reason = WithoutDecline(AnswerText(status, "rejectionReason"));
            // A rejected order is saved and returned before any codes are asked for.
            HonestOrders::SaveOrder(order_, order_.Id);
            return order_;
        }
        // An answer without a status keeps the last known state.
        if (!state.empty()) {
            order_.State = state;
        }
        if ((state == "ACTIVE" || state == "EXHAUSTED") && !HonestOrders::Done(order_)) {
            PrepareImport();
            // With totalPassed at 150 and Received at 100, the blocks are fetched again. When
            // Earlier is above zero the status count is not read at all, so its absence does no
            // harm then.
            if (order_.Earlier > 0 || TotalPassed(status) > order_.Received) {
                FetchBlocksAgain();
            }
            // Done is asked again because the recovered blocks may have completed the order. An
            // exhausted order stops here, with nothing new to request.
            if (state == "ACTIVE" && !HonestOrders::Done(order_)) {
                // With 1000 ordered and 400 received this asks for 600 or CodesPerRequest,
                // whichever is less. One update makes one such request and leaves the rest to
                // later ones.
                const std::int32_t missing = std::min(order_.Quantity - order_.Received, HonestOrders::CodesPerRequest);
                Import(Get("/api/v3/codes?" + query_ + "&quantity=" + std::to_string(missing)));
            }
        }
        // Saves the state even when nothing was imported.
        HonestOrders::SaveOrder(order_, order_.Id);
        return order_;
    }

private:
    Json Get(const std::string& pathAndQuery)
    {
        return HonestOrders::Call(connector_, keys_, "GET", pathAndQuery, std::nullopt, stop_);
    }

    void PrepareImport()
    {
        fileName_ = HonestOrders::FileName(order_);
        // The first non-empty one wins: the participant, then the INN, then the connection's name.
        const std::string owner = order_.Participant && !order_.Participant->empty() ? *order_.Participant
            : order_.Inn && !order_.Inn->empty()                                     ? *order_.Inn
                                                                                     : order_.Connection;
        record_ = HonestFiles::Source(fileName_, owner, "");
        // The store is later asked for its count under this id, so it has to be built the same way
        // in each update for progress to carry on.
        record_.Id = order_.Connection + "/" + order_.Id;
        record_.Inn = order_.Inn.value_or("");
        record_.Order = order_.Id;
        record_.Station = oms_;
        record_.Group = order_.Group;
        // An order with no stand saved counts as a test one, as an empty optional differs from
        // "work".
        record_.Test = order_.Stand != "work";
        record_.Remark = order_.Release == "REMARK";
    }

    // Lists the order's blocks and requests each again by its id, importing one before asking for
    // the next. A failure midway therefore keeps the blocks already taken.
    void FetchBlocksAgain()
    {
        const Json answer = Get("/api/v3/order/codes/blocks?" + query_);
        const Json* blocks = AnswerMember(answer, "blocks");
        // Order, GTIN and station must all match before the first import, or another order's codes
        // could be stored under this one.
        if (AnswerText(answer, "orderId") != order_.Id || AnswerText(answer, "gtin") != order_.Gtin || AnswerText(answer, "omsId") != oms_
            || blocks == nullptr || !blocks->is_array()) {
            Unconfirmed();
        }
        for (const Json& block : *blocks) {
            if (!block.is_object()) {
                continue;
            }
            const std::string id = AnswerText(block, "blockId");
            // The id goes into the next address without encoding, so it must have the full
            // 36-character GUID form.
            if (id.size() != 36 || !HonestSignAnswers::GuidShaped(id)) {
                Unconfirmed();
            }
            const Json codes = Get("/api/v3/order/codes/retry?blockId=" + id);
            if (AnswerText(codes, "blockId") != id) {
                Unconfirmed();
            }
            Import(codes);
        }
    }

    // Passes one answer's codes to the store, then saves the order's new counts. The station and
    // the list are checked first, so a wrong answer changes nothing.
    void Import(const Json& answer)
    {
        const Json* codes = AnswerMember(answer, "codes");
        if (AnswerText(answer, "omsId") != oms_ || codes == nullptr || !codes->is_array()) {
            Unconfirmed();
        }
        std::vector<std::string> lines;
        lines.reserve(codes->size());
        for (const Json& code : *codes) {
            lines.push_back(IntegrationHttp::Text(&code));
        }
        HonestCodeStore::ImportOptions options;
        options.File = record_;
        // The GTIN and group are copied into the check, so it does not depend on order_.
        options.Check = [gtin = order_.Gtin, group = order_.Group](const StoreCodeRules::Code& code) -> std::optional<std::string> {
            const std::size_t slash = code.Key.find('/');
            // Takes what follows the first slash of the key: "x/ABC" gives "ABC", and a key
            // without a slash gives empty text.
            const HonestCodeRules::Code parsed {code.Text, code.Gtin, slash == std::string::npos ? "" : code.Key.substr(slash + 1)};
            try {
                return HonestCodeRules::OrderProblem(parsed, gtin, group);
            } catch (const TamselError& refused) {
                // A refusal thrown by the rules becomes this code's own problem instead of
                // breaking out of the store's import.
                return std::string(refused.what());
            }
        };
        const HonestImport imported = store_.Import(fileName_, lines, options);
        order_.File = fileName_;
        // Taken from the store's count for this record rather than added up, so a block delivered
        // twice is not summed twice here.
        order_.Received = store_.ReceivedFrom(record_.Id);
        // Received now comes from the store, so nothing is left to recover on account of earlier
        // progress.
        order_.Earlier = 0;
        order_.Rejected = static_cast<std::int32_t>(imported.Errors.size());
        order_.Printed = imported.Printed;
        HonestOrders::SaveOrder(order_, order_.Id);
    }

    HonestSignConnector& connector_;
    const IntegrationKeys& keys_;
    Order order_;
    const HonestCodeStore& store_;
    std::stop_token stop_;
    std::string oms_;
    std::string query_;
    std::string fileName_;
    HonestFile record_;
};

}

HonestOrders::Order HonestOrders::Update(HonestSignConnector& connector, const IntegrationKeys& keys, const Order& order,
    const HonestCodeStore& store, std::stop_token stop)
{
    // A provisional id is unknown to the station, and keys for another stand or station cannot
    // answer for this order. An order saved without a stand or station passes the check.
    if (order.Id.starts_with('?') || (order.Stand && *order.Stand != keys["stand"])
        || (order.Station && *order.Station != keys["omsId"])) {
        throw OrderUnknown(order);
    }
    // The saved entry is preferred because the caller's copy may be older than the last save. If
    // the list has no such order, or gave none, the caller's copy is used.
    Order current = order;
    for (const Order& listed : Read().Orders) {
        if (listed.Id == order.Id && listed.Connection == order.Connection) {
            current = listed;
            break;
        }
    }
    // A complete order is returned without any request.
    if (Done(current)) {
        return current;
    }
    return OrderFollow(connector, keys, std::move(current), store, std::move(stop)).Run();
}

}
