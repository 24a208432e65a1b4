// The connection to the marking system "Честный знак" and its order station: the key fields, the
// sign-in with an attached signature of the system's challenge, the pass kept in memory for
// the code orders, and the check of a connection.
#pragma once

#include "appcore/integrations/IntegrationConnector.h"
#include "appcore/runs/OffsetDateTime.h"

#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class HonestSignConnector : public IntegrationConnector {
public:
    static constexpr std::string_view ServiceKey = "honest-sign";
    static constexpr std::string_view ServiceTitle = "Честный знак";
    // A pass lives 10 hours at the system; it is used 5 minutes less.
    static constexpr std::chrono::minutes PassLifetime {10 * 60 - 5};

    // One sign-in identity; the connection id, OMS ID and thumbprint upper case, the stand as typed.
    struct Station {
        std::string Stand;
        std::string Connection;
        std::string Oms;
        std::string Certificate;

        auto operator<=>(const Station&) const = default;
    };

    HonestSignConnector();

    std::string Key() const override { return std::string(ServiceKey); }
    std::string Title() const override { return std::string(ServiceTitle); }
    std::string Abilities() const override;
    const std::vector<IntegrationField>& Fields() const override { return fields_; }
    std::string KeyHelp() const override;
    bool HasShipments() const override { return false; }

    // The certificate found with its key, a fresh sign-in, and the order station's ping answering
    // the same OMS ID: the owner, the signature's end and the stand.
    IntegrationAccount Check(const IntegrationKeys& keys, std::stop_token stop) override;
    // "certificate" when exactly one listed certificate has its key and is still valid.
    Suggested Suggestions(std::stop_token stop) override;

    // The fields present and shaped; IntegrationProblem with the first failure's text.
    void Validate(const IntegrationKeys& keys) const;
    // The pass of the keys' station: the remembered one while it lasts, else a fresh sign-in's.
    std::string Token(const IntegrationKeys& keys, std::stop_token stop);
    // Always a fresh sign-in; the pass is remembered.
    std::string SignIn(const IntegrationKeys& keys, std::stop_token stop);

    // The marking system's API base and the order station's, by the stand ("work": production).
    static std::string TrueApi(const IntegrationKeys& keys);
    static std::string Suz(const IntegrationKeys& keys);
    static Station StationOf(const IntegrationKeys& keys);
    static void RememberPass(const IntegrationKeys& keys, const std::string& pass);

private:
    std::vector<IntegrationField> fields_;
};

}
