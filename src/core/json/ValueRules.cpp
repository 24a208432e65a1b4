// Typed reads of JSON values, the system's digest, and the installed document schema policy.
#include "core/json/ValueRules.h"

#include "core/digests/Sha256.h"
#include "core/document/SchemaPolicy.h"
#include "core/json/Json.h"
#include "core/services/ServiceSlot.h"
#include "core/services/TamselError.h"

#include <cmath>

namespace Orvane::Core {

std::string ValueRules::S(const Json& node, std::string_view key)
{
    const auto name = std::string(key);
    const auto found = node.is_object() ? node.find(name) : node.end();
    if (!node.is_object() || found == node.end() || found->is_null()) {
        throw Tamsel::TamselError("MISSING_STRING", name);
    }
    if (!found->is_string()) {
        throw Tamsel::TamselError("INVALID_STRING", name);
    }
    return found->get<std::string>();
}

double ValueRules::N(const Json& node, std::string_view key)
{
    const auto name = std::string(key);
    if (node.is_object()) {
        const auto found = node.find(name);
        if (found != node.end() && found->is_number()) {
            const double value = found->get<double>();
            if (std::isfinite(value)) {
                return value;
            }
        }
    }
    throw Tamsel::TamselError("INVALID_NUMBER", name);
}

std::string ValueRules::Hash(std::span<const unsigned char> bytes)
{
    Sha256 hasher;
    hasher.Update(bytes);
    return hasher.Final();
}

std::string ValueRules::Hash(std::string_view bytes)
{
    return Hash(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

std::string ValueRules::Digest(const Json& node)
{
    return Hash(CompactText(node));
}

void ValueRules::InitializeDefinitions(const Json& policy)
{
    ServiceSlot<SchemaPolicy>::Installed()->Initialize(policy);
}

const Json& ValueRules::Definitions()
{
    // The slot keeps the policy alive for as long as its set of services is in force.
    return ServiceSlot<SchemaPolicy>::Installed()->Definitions();
}

Json ValueRules::Policy(std::string_view section)
{
    return Definitions().at(std::string(section));
}

std::set<std::string> ValueRules::Optional(std::string_view section)
{
    std::set<std::string> keys;
    for (const auto& key : Definitions().at("optional").at(std::string(section))) {
        keys.insert(key.get<std::string>());
    }
    return keys;
}

std::string ValueRules::WriteIndented(const Json& document)
{
    // The writer's own line ends are LF; strings hold no raw line breaks, so every LF is one.
    const auto text = document.dump(2, ' ', false, Json::error_handler_t::replace);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

}
