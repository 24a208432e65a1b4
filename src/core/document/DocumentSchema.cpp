// The key test of the label document's objects, with the key sets taken once from the installed
// schema policy.
#include "core/document/DocumentSchema.h"

#include "core/document/SchemaPolicy.h"
#include "core/json/Json.h"
#include "core/services/ServiceSlot.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <unordered_set>

namespace Orvane::Core {

namespace {

constexpr std::string_view DocumentRequired[] = {"id", "title", "ziver", "elements", "createdAt", "modifiedAt"};
constexpr std::string_view LabelRequired[] = {"name", "widthMM", "heightMM"};
constexpr std::string_view ElementRequired[] = {"id", "kind", "name", "xMM", "yMM", "widthMM", "heightMM"};

constexpr std::string_view DocumentAlwaysOptional[] = {"variables", "preferredPrinter", "featureNames"};
constexpr std::string_view ElementAlwaysOptional[] = {"frameAuto", "shrinkToFit"};

// Read right after the key test with the typed readers, so that a missing, null or mistyped
// format or version fails with the readers' own codes.
constexpr std::string_view DocumentTypedLater[] = {"format", "version"};

}

SchemaSection::SchemaSection(const Json& policy, std::string_view section, std::span<const std::string_view> required,
    std::span<const std::string_view> alwaysOptional, std::span<const std::string_view> typedLater)
    : section_(section)
{
    const auto& defaults = policy.at(section_);
    std::unordered_set<std::string> optional;
    for (const auto& name : policy.at("optional").at(section_)) {
        optional.insert(name.get<std::string>());
    }
    for (const auto name : alwaysOptional) {
        optional.emplace(name);
    }

    const auto add = [&](const std::string& name, const Json* fallback) {
        if (std::any_of(keys_.begin(), keys_.end(), [&](const Key& key) { return key.name == name; })) {
            return;
        }
        const bool later = std::find(typedLater.begin(), typedLater.end(), name) != typedLater.end();
        Key key{name, optional.contains(name) || later, ScalarKind::None};
        if (fallback != nullptr && !later) {
            key.kind = KindOf(*fallback);
        }
        keys_.push_back(std::move(key));
    };
    for (const auto& [name, fallback] : defaults.items()) {
        add(name, &fallback);
    }
    for (const auto name : required) {
        add(std::string(name), nullptr);
    }
    for (const auto name : alwaysOptional) {
        add(std::string(name), nullptr);
    }

    // Indexed only now: the names no longer move.
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        positions_.emplace(keys_[i].name, i);
        if (!keys_[i].optional) {
            required_.push_back(i);
        }
    }
}

SchemaSection::ScalarKind SchemaSection::KindOf(const Json& value)
{
    if (value.is_string()) {
        return ScalarKind::String;
    }
    if (value.is_number()) {
        return ScalarKind::Number;
    }
    if (value.is_boolean()) {
        return ScalarKind::Boolean;
    }
    return ScalarKind::None;
}

std::optional<std::size_t> SchemaSection::Position(std::string_view name) const
{
    const auto found = positions_.find(name);
    if (found == positions_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void SchemaSection::Check(const Json& object, std::vector<const Json*>& values) const
{
    std::fill(values.begin(), values.end(), nullptr);
    // Missing keys are reported before any fault of a property, so the first property fault
    // waits until every key has been seen.
    std::optional<Tamsel::TamselError> propertyFault;
    for (auto property = object.begin(); property != object.end(); ++property) {
        const auto position = positions_.find(property.key());
        if (position == positions_.end()) {
            if (!propertyFault) {
                propertyFault.emplace("UNKNOWN_FIELD", section_ + "." + property.key());
            }
            continue;
        }
        // A null is fine for an optional key; for any other key it is reported as missing below.
        if (property->is_null()) {
            continue;
        }
        values[position->second] = &*property;
        const auto kind = keys_[position->second].kind;
        if (kind != ScalarKind::None && KindOf(*property) != kind && !propertyFault) {
            propertyFault.emplace("INVALID_DOCUMENT", property.key());
        }
    }
    for (const auto position : required_) {
        if (values[position] == nullptr) {
            throw Tamsel::TamselError("INVALID_DOCUMENT", section_ + "." + keys_[position].name);
        }
    }
    if (propertyFault) {
        throw *propertyFault;
    }
}

DocumentSchema::DocumentSchema(const Json& policy)
    : document_(policy, "document", DocumentRequired, DocumentAlwaysOptional, DocumentTypedLater)
    , label_(policy, "ziver", LabelRequired, {}, {})
    , element_(policy, "element", ElementRequired, ElementAlwaysOptional, {})
{
}

const DocumentSchema& DocumentSchema::Installed()
{
    // The slot keeps the schema alive for as long as its set of services is in force.
    return ServiceSlot<SchemaPolicy>::Installed()->Schema();
}

CheckedObject::CheckedObject(const SchemaSection& section)
    : section_(section)
    , values_(section.Size(), nullptr)
{
}

void CheckedObject::Check(const Json& object)
{
    object_ = &object;
    section_.Check(object, values_);
}

const Json* CheckedObject::Find(std::string_view name) const
{
    const auto position = section_.Position(name);
    return position ? values_[*position] : nullptr;
}

}
