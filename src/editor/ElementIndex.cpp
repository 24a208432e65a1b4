// Indexing a document snapshot's elements.
#include "editor/ElementIndex.h"

#include "core/json/Json.h"
#include "core/json/ValueRules.h"

namespace Orvane::Editor {

using Core::Json;

// The stored pointers and the id views point into the document itself, so document_ must be held
// as long as they are.
ElementIndex::ElementIndex(DocumentPtr document)
    : document_(std::move(document))
{
    if (!document_) {
        return;
    }
    const auto elements = document_->find("elements");
    if (elements == document_->end() || !elements->is_array()) {
        return;
    }
    elements_.reserve(elements->size());
    positions_.reserve(elements->size());
    for (const Json& element : *elements) {
        if (!element.is_object()) {
            continue;
        }
        const auto id = element.find("id");
        if (id != element.end() && id->is_string()) {
            // The position is taken before the element is appended. Skipped items do not count:
            // for an object, a number and an object, the last one gets position 1. try_emplace
            // keeps the first of repeated ids.
            positions_.try_emplace(id->get_ref<const std::string&>(), elements_.size());
        } else if (!withoutId_) {
            withoutId_ = elements_.size();
        }
        elements_.push_back(&element);
    }
}

std::optional<std::size_t> ElementIndex::Position(std::string_view id) const
{
    const auto found = positions_.find(id);
    return found == positions_.end() ? std::nullopt : std::optional(found->second);
}

void ElementIndex::RequireIds() const
{
    // The value is not needed: reading the id of the first element without a text one raises the
    // proper error.
    if (withoutId_) {
        Core::ValueRules::S(*elements_[*withoutId_], "id");
    }
}

std::vector<std::string> ElementList::Ids() const
{
    std::vector<std::string> ids;
    ids.reserve(elements_.size());
    for (const Json* element : elements_) {
        ids.push_back(Core::ValueRules::S(*element, "id"));
    }
    return ids;
}

}
