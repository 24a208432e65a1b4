// The document schema policy of one set of program services: installed once, then fixed, with
// the key sets of the document schema built from it.
#pragma once

#include "core/document/DocumentSchema.h"
#include "core/json/JsonFwd.h"

#include <memory>
#include <mutex>

namespace Orvane::Core {

// Held in a ServiceSlot; ValueRules and DocumentSchema::Installed read the one in force.
class SchemaPolicy {
public:
    // The same policy again is accepted; a different one fails with SCHEMA_DEFINITIONS_CHANGED
    // and a malformed one with SCHEMA_DEFINITIONS.
    void Initialize(const Json& policy);

    // SCHEMA_DEFINITIONS_MISSING before Initialize. Never replaced afterwards, so the references
    // stay valid while this policy lives.
    const Json& Definitions() const;
    const DocumentSchema& Schema() const;

private:
    struct Installed;

    const Installed& Current() const;

    mutable std::mutex lock_;
    std::shared_ptr<const Installed> installed_;
};

}
