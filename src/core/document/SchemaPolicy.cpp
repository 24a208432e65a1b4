// The document schema policy of one set of program services.
#include "core/document/SchemaPolicy.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

namespace Orvane::Core {
namespace {

// Each name is looked up twice: as an object at the top of the policy, and as a list of key names
// under "optional".
constexpr const char* Sections[] = {"document", "ziver", "element"};

// Checks only the outline:
// {"document":{},"ziver":{},"element":{},"optional":{"document":[],"ziver":[],"element":[]}}
// passes. Further keys and the contents of the three sections are not looked at.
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

struct SchemaPolicy::Installed {
    explicit Installed(const Json& given)
        : policy(given)
        , schema(policy)
    {
    }

    // Must stay declared before schema: members are built in declaration order, and schema is
    // built from this copy, not from the caller's object.
    const Json policy;
    const DocumentSchema schema;
};

void SchemaPolicy::Initialize(const Json& policy)
{
    // Needs no lock, as it reads only the argument. A malformed policy therefore fails as
    // malformed even when another is already installed.
    CheckPolicyShape(policy);
    std::lock_guard guard(lock_);
    if (!installed_) {
        // If building the schema throws, installed_ stays empty and Initialize can be called
        // again.
        installed_ = std::make_shared<const Installed>(policy);
        return;
    }
    if (!JsonEqual(installed_->policy, policy)) {
        throw Tamsel::TamselError("SCHEMA_DEFINITIONS_CHANGED", "");
    }
}

const SchemaPolicy::Installed& SchemaPolicy::Current() const
{
    std::lock_guard guard(lock_);
    if (!installed_) {
        throw Tamsel::TamselError("SCHEMA_DEFINITIONS_MISSING", "");
    }
    // The reference may outlive the guard because installed_ is never reassigned once set.
    return *installed_;
}

const Json& SchemaPolicy::Definitions() const
{
    return Current().policy;
}

const DocumentSchema& SchemaPolicy::Schema() const
{
    return Current().schema;
}

}
