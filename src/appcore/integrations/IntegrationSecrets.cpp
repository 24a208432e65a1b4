// The secret key fields of every integration connection, protected in the credential store.
#include "appcore/integrations/IntegrationSecrets.h"

#include "core/json/Json.h"
#include "core/json/JsonWriter.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "core/text/WhiteSpaceText.h"
#include "platform/protection/CredentialStore.h"
#include "platform/protection/DataProtection.h"

#include <algorithm>
#include <vector>

namespace Tamsel {

namespace {

using Orvane::Core::Json;
namespace CredentialStore = Orvane::Platform::CredentialStore;
namespace DataProtection = Orvane::Platform::DataProtection;

// Keeps each connection's key values as one JSON object in the credential store, under a name
// built from the connection key. Save trims and serialises the values, checks the size, protects
// the bytes and puts a prefix before them. Load goes the opposite way, using that prefix to tell a
// protected credential from a plain JSON one, and both forms end in ReadPayload.
std::string CredentialTarget(std::string_view key)
{
    return std::string(IntegrationSecrets::TargetPrefix) + std::string(key);
}

std::span<const unsigned char> PayloadBytes(std::string_view text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

bool HasProtectedPrefix(std::span<const unsigned char> blob)
{
    const std::string_view prefix = IntegrationSecrets::ProtectedPrefix;
    // The size is compared first, since std::equal would otherwise read past the end of a shorter
    // blob.
    return blob.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), blob.begin());
}

std::string ValueText(const Json& value)
{
    if (value.is_string()) {
        return value.get<std::string>();
    }
    // Null, arrays and objects fall past this to the empty string, so the field stays in the set
    // without a value.
    if (value.is_number() || value.is_boolean()) {
        return Orvane::Core::JsonWriter::Write(value);
    }
    return {};
}

}

std::string IntegrationSecrets::Payload(const IntegrationKeys& keys)
{
    // The map already holds the names in ordinal order.
    Json object = Json::object();
    for (const auto& [name, value] : keys.All()) {
        object[name] = std::string(WhiteSpaceText::Trim(value));
    }
    return Orvane::Core::JsonWriter::Write(object);
}

std::optional<IntegrationKeys> IntegrationSecrets::ReadPayload(std::span<const unsigned char> payload)
{
    // Checked here as well as in Save, because a credential read from the store may not have been
    // written by Save.
    if (payload.size() > PayloadLimit) {
        return std::nullopt;
    }
    const Orvane::Core::StrictJson::Failures failures {
        [] { return std::make_exception_ptr(InvalidDataError("too large")); },
        {},
        [] { return std::make_exception_ptr(InvalidDataError("not an object")); },
    };
    Json root;
    try {
        root = Orvane::Core::StrictJson::ParseValue(
            std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()), PayloadLimit, failures);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!root.is_object()) {
        return std::nullopt;
    }
    IntegrationKeys::Values values;
    for (const auto& [name, value] : root.items()) {
        values[name] = ValueText(value);
    }
    return IntegrationKeys(std::move(values));
}

void IntegrationSecrets::Save(std::string_view key, const IntegrationKeys& keys)
{
    const std::string payload = Payload(keys);
    // The limit applies to the plain JSON, before protection and prefix add their bytes: 2048
    // passes, 2049 throws. Throwing ahead of the write keeps the old credential.
    if (payload.size() > PayloadLimit) {
        throw InvalidDataError(std::string(TooLong));
    }
    // The flag selects the direction: true protects here, false unprotects in Load.
    const std::vector<unsigned char> sealed = DataProtection::Run(PayloadBytes(payload), true);
    std::vector<unsigned char> blob(ProtectedPrefix.begin(), ProtectedPrefix.end());
    blob.insert(blob.end(), sealed.begin(), sealed.end());
    CredentialStore::Write(CredentialTarget(key), blob);
}

std::optional<IntegrationKeys> IntegrationSecrets::Load(std::string_view key)
{
    const std::optional<std::vector<unsigned char>> blob = CredentialStore::Read(CredentialTarget(key));
    if (!blob) {
        return std::nullopt;
    }
    // A plain payload that parses as a JSON object cannot start with this prefix, so the two forms
    // are not confused. Changing the prefix would make existing protected credentials be read as
    // plain JSON and count as absent.
    if (HasProtectedPrefix(*blob)) {
        // This runs outside any try block, so an unprotect failure reaches the caller instead of
        // turning into none.
        return ReadPayload(DataProtection::Run(std::span(*blob).subspan(ProtectedPrefix.size()), false));
    }
    // Stored without protection: read as it stands.
    return ReadPayload(*blob);
}

void IntegrationSecrets::Delete(std::string_view key)
{
    CredentialStore::Delete(CredentialTarget(key));
}

}
