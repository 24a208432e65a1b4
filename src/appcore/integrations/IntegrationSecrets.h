// The secret key fields of every integration connection, one protected credential per connection
// key ("Orvane Integrations/" + key). Plain blocking functions: the app runs them on its workers.
#pragma once

#include "appcore/integrations/IntegrationKeys.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Tamsel {

class IntegrationSecrets {
public:
    static constexpr std::size_t PayloadLimit = 2048;
    static constexpr std::string_view TargetPrefix = "Orvane Integrations/";
    static constexpr std::string_view ProtectedPrefix = "OVDP1:";
    static constexpr std::string_view TooLong = "Ключ слишком длинный.";

    // Replaces the connection's whole stored set with the trimmed values (not the shop name).
    // More than 2048 bytes of payload fail with TooLong and leave the stored set as it was;
    // protection and storage failures are ProtectionError with their user texts.
    static void Save(std::string_view key, const IntegrationKeys& keys);
    // The stored set, or none when nothing usable is stored (missing, over 2048 bytes, not a JSON
    // object). A protected part that does not unprotect fails with the unprotect text.
    static std::optional<IntegrationKeys> Load(std::string_view key);
    // Deleting what is not stored succeeds.
    static void Delete(std::string_view key);

    // The payload Save stores: the members in ordinal order, the writer's default escaping.
    static std::string Payload(const IntegrationKeys& keys);
    // The keys of an unprotected payload, or none (over the limit, not JSON, not an object): a
    // string member as it is, a number or true/false as its JSON text, anything else as "".
    static std::optional<IntegrationKeys> ReadPayload(std::span<const unsigned char> payload);
};

}
