// The key test of the label document's objects, with the key sets taken once from the installed
// schema policy.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Orvane::Core {

// The allowed keys of one section ("document", "ziver" or "element") in test order: the
// policy's keys, then the validator's required names, then the names always allowed.
class SchemaSection {
public:
    SchemaSection(const Json& policy, std::string_view section, std::span<const std::string_view> required,
        std::span<const std::string_view> alwaysOptional, std::span<const std::string_view> typedLater);

    std::size_t Size() const { return keys_.size(); }
    std::optional<std::size_t> Position(std::string_view name) const;

    // Throws the first fault of the key test; otherwise leaves in `values`, by position, each
    // present non-null value (nullptr for absent and null keys).
    void Check(const Json& object, std::vector<const Json*>& values) const;

private:
    enum class ScalarKind { None, String, Number, Boolean };

    struct Key {
        std::string name;
        bool optional = false;
        // The kind that the policy's default asks of a value; None when it asks nothing.
        ScalarKind kind = ScalarKind::None;
    };

    static ScalarKind KindOf(const Json& value);

    std::string section_;
    std::vector<Key> keys_;
    std::unordered_map<std::string_view, std::size_t> positions_;
    std::vector<std::size_t> required_;
};

// The three sections of one schema policy (SchemaPolicy builds them as it is installed).
class DocumentSchema {
public:
    explicit DocumentSchema(const Json& policy);

    // Those of the policy in force; SCHEMA_DEFINITIONS_MISSING before one is installed.
    static const DocumentSchema& Installed();

    const SchemaSection& Document() const { return document_; }
    const SchemaSection& Label() const { return label_; }
    const SchemaSection& Element() const { return element_; }

private:
    SchemaSection document_;
    SchemaSection label_;
    SchemaSection element_;
};

// One object that passed its key test; its values are found by name without searching the
// object. The storage is kept from one object to the next.
class CheckedObject {
public:
    explicit CheckedObject(const SchemaSection& section);

    void Check(const Json& object);
    const Json& Object() const { return *object_; }
    // The value under an allowed name; nullptr when absent, null or not an allowed name.
    const Json* Find(std::string_view name) const;

private:
    const SchemaSection& section_;
    std::vector<const Json*> values_;
    const Json* object_ = nullptr;
};

}
