// Typed reads of JSON values, the system's digest, and the installed document schema policy.
#include "core/ValueRules.h"

#include "core/Json.h"
#include "core/Sha256.h"
#include "core/TamselError.h"

#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace Orvane::Core {

namespace {

// Reads typed values from JSON, hashes bytes, texts and JSON nodes, and holds one policy for the
// whole process. InitializeDefinitions checks the policy's shape and installs it; Definitions,
// Policy and Optional read it and throw until that has happened. Each section named here must be
// an object in the policy and have an array of strings under "optional".
constexpr const char* Sections[] = {"document", "ziver", "element"};

std::mutex policyMutex;
// Installed once and never replaced, so references handed out stay valid.
std::unique_ptr<const Json> installedPolicy;

// Optional relies on this check when it converts the listed keys to strings without testing them.
void CheckPolicyShape(const Json& policy)
{
    const auto malformed = [] { return Tamsel::TamselError("SCHEMA_DEFINITIONS", ""); };
    if (!policy.is_object()) {
        throw malformed();
    }
    for (const char* section : Sections) {
        const auto body = policy.find(section);
        if (body == policy.end() || !body->is_object()) {
            throw malformed();
        }
        const auto optional = policy.find("optional");
        if (optional == policy.end() || !optional->is_object()) {
            throw malformed();
        }
        const auto keys = optional->find(section);
        if (keys == optional->end() || !keys->is_array()) {
            throw malformed();
        }
        for (const auto& key : *keys) {
            if (!key.is_string()) {
                throw malformed();
            }
        }
    }
}

}

// A node that is no object, an absent key and a null all count as missing; a value of another type
// is invalid. An empty string is returned like any other.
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

// Every failure gives the same error, including a number that is not finite. Integers are
// converted to double; numbers written as strings are refused.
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

// Nodes with the same compact text have the same digest.
std::string ValueRules::Digest(const Json& node)
{
    return Hash(CompactText(node));
}

void ValueRules::InitializeDefinitions(const Json& policy)
{
    // Checked before the lock is taken, so a malformed policy is never installed.
    CheckPolicyShape(policy);
    std::lock_guard lock(policyMutex);
    if (!installedPolicy) {
        installedPolicy = std::make_unique<const Json>(policy);
        return;
    }
    // Installing an equal policy again does nothing; a different one throws and leaves the first
    // in force.
    if (!JsonEqual(*installedPolicy, policy)) {
        throw Tamsel::TamselError("SCHEMA_DEFINITIONS_CHANGED", "");
    }
}

const Json& ValueRules::Definitions()
{
    std::lock_guard lock(policyMutex);
    if (!installedPolicy) {
        throw Tamsel::TamselError("SCHEMA_DEFINITIONS_MISSING", "");
    }
    return *installedPolicy;
}

Json ValueRules::Policy(std::string_view section)
{
    return Definitions().at(std::string(section));
}

// The set drops duplicate keys and orders the rest.
std::set<std::string> ValueRules::Optional(std::string_view section)
{
    std::set<std::string> keys;
    for (const auto& key : Definitions().at("optional").at(std::string(section))) {
        keys.insert(key.get<std::string>());
    }
    return keys;
}

// Bytes that are not valid UTF-8 are replaced instead of making the dump throw. No line end
// follows the last line.
std::string ValueRules::WriteIndented(const Json& document)
{
    // The writer's own line ends are LF; strings hold no raw line breaks, so every LF is one.
    const auto text = document.dump(2, ' ', false, Json::error_handler_t::replace);
    std::string out;
    // Leaves a sixteenth more for the added carriage returns: 1600 bytes reserve 1700, enough for
    // 100 line ends. With more of them the string simply grows.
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
