// One order-station request in two steps: made ready (the pass, the body's signature, the headers
// checked), then sent. Placing an order tells a failure before anything left from one after.
#pragma once

#include "core/json/Json.h"

#include <optional>
#include <stop_token>
#include <string>

namespace Tamsel {
class HonestSignConnector;
class IntegrationKeys;
}

namespace Tamsel::CodeOrders {

struct StationRequest {
    std::string Method;
    std::string Address;
    std::string Pass;
    // Base64; empty without a body.
    std::string Signature;
    std::optional<Orvane::Core::Json> Body;
};

// Nothing is sent yet. The pass's and the signature's failures pass unchanged; a pass or a
// signature a header cannot carry as it is (controls, line breaks, non-ASCII) is refused.
StationRequest PrepareStationRequest(HonestSignConnector& connector, const IntegrationKeys& keys, const std::string& method,
    const std::string& pathAndQuery, const std::optional<Orvane::Core::Json>& body, std::stop_token stop);

// The station's JSON answer; its refused key becomes the expiry text.
Orvane::Core::Json SendStationRequest(const StationRequest& request, std::stop_token stop);

}
