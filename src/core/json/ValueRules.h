// Typed reads of JSON values, the system's digest, and the installed document schema policy.
#pragma once

#include "core/json/JsonFwd.h"

#include <set>
#include <span>
#include <string>
#include <string_view>

namespace Orvane::Core {

class ValueRules {
public:
    // The string under `key`; MISSING_STRING when absent or null, INVALID_STRING for another kind.
    static std::string S(const Json& node, std::string_view key);
    // The finite number under `key`; INVALID_NUMBER for anything else or an absent key.
    static double N(const Json& node, std::string_view key);

    // SHA-256 as 64 lower-case hexadecimal digits.
    static std::string Hash(std::span<const unsigned char> bytes);
    static std::string Hash(std::string_view bytes);
    // Hash of the node's compact JSON text.
    static std::string Digest(const Json& node);

    // Installs the schema policy once per set of program services (SchemaPolicy); the same
    // policy again is accepted, a different one fails with SCHEMA_DEFINITIONS_CHANGED.
    static void InitializeDefinitions(const Json& policy);
    static const Json& Definitions();
    // A copy of the "document", "ziver" or "element" section, free to change.
    static Json Policy(std::string_view section);
    static std::set<std::string> Optional(std::string_view section);

    // The text of a stored label document: two spaces per level, CR LF line ends.
    static std::string WriteIndented(const Json& document);
};

}
