// Order-station requests: the address with the OMS ID, the pass and the detached signature of the
// exact body bytes in their headers, and the refused key told as an expired sign-in.
#include "appcore/markingsystem/HonestOrderRequests.h"

#include "appcore/integrations/IntegrationHttp.h"
#include "appcore/integrations/IntegrationKeys.h"
#include "appcore/integrations/IntegrationProblem.h"
#include "appcore/markingsystem/CryptoProSigner.h"
#include "appcore/markingsystem/HonestOrders.h"
#include "appcore/markingsystem/HonestSignAnswers.h"
#include "appcore/markingsystem/HonestSignConnector.h"

#include <algorithm>
#include <span>

namespace Tamsel::CodeOrders {
namespace {

// The check for a refused key in SendStationRequest spells this title out again, so the two have
// to change together.
constexpr const char* StationTitle = "СУЗ";

// Tests the alphabet only, not the length or where "=" stands. Refusing empty text matters too:
// SendStationRequest takes an empty signature to mean there is no body.
bool Base64Text(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    });
}

}

StationRequest PrepareStationRequest(HonestSignConnector& connector, const IntegrationKeys& keys, const std::string& method,
    const std::string& pathAndQuery, const std::optional<Orvane::Core::Json>& body, std::stop_token stop)
{
    StationRequest request;
    request.Method = method;
    request.Body = body;
    request.Pass = connector.Token(keys, stop);
    // Refused before signing and before the send, while Create can still take its provisional
    // order back.
    if (!HonestSignAnswers::SendablePass(request.Pass)) {
        throw IntegrationProblem("Пропуск «Честного знака» нельзя передать в запросе. Нажмите «Проверить» и повторите заказ.");
    }
    if (body) {
        // The signature covers these exact compact bytes, while the request carries the body as
        // JSON. It has to be written out in the same form when sent, or the signature will not
        // match.
        const std::string text = Orvane::Core::CompactText(*body);
        const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        request.Signature = CryptoProSigner::SignDetached(bytes, keys["certificate"], stop);
        if (!Base64Text(request.Signature)) {
            throw IntegrationProblem("Не удалось подписать заказ. Проверьте носитель электронной подписи и ПИН-код.");
        }
    }
    // "/api/v3/order" gets "?omsId=", while "/api/v3/order/status?orderId=1" already has a query
    // and gets "&omsId=".
    const char joint = pathAndQuery.find('?') == std::string::npos ? '?' : '&';
    request.Address = HonestSignConnector::Suz(keys) + pathAndQuery + joint + "omsId=" + keys["omsId"];
    return request;
}

Orvane::Core::Json SendStationRequest(const StationRequest& request, std::stop_token stop)
{
    const auto headers = [&request](Orvane::Platform::HttpHeaders& list) {
        list.emplace_back("clientToken", request.Pass);
        if (!request.Signature.empty()) {
            list.emplace_back("X-Signature", request.Signature);
        }
    };
    try {
        return IntegrationHttp::Json(request.Method, request.Address, StationTitle, headers, request.Body, stop);
    } catch (const IntegrationProblem& problem) {
        // The refused key is known only by how the message begins, so a change in that wording
        // would let the plain problem through instead of the expiry text.
        if (std::string_view(problem.what()).starts_with("СУЗ: ключ не подходит")) {
            // Keeps the original problem as the cause.
            throw IntegrationProblem(HonestOrders::ExpiredText, std::current_exception());
        }
        throw;
    }
}

// Both steps in one, for callers that need not know whether a failure came before or after the
// send. Create runs them apart for that reason.
Orvane::Core::Json HonestOrders::Call(HonestSignConnector& connector, const IntegrationKeys& keys, const std::string& method,
    const std::string& pathAndQuery, const std::optional<Orvane::Core::Json>& body, std::stop_token stop)
{
    return SendStationRequest(PrepareStationRequest(connector, keys, method, pathAndQuery, body, stop), stop);
}

}
