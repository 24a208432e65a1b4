// What scene construction derives from a document's text, kept for the last few documents.
#include "rendering/session/RecentDocuments.h"

#include "core/document/DocumentSchema.h"
#include "core/document/DocumentValues.h"
#include "core/json/CompactTextSize.h"
#include "core/json/SameNode.h"
#include "rendering/scene/model/SceneSizes.h"

#include <algorithm>
#include <numeric>

namespace Orvane::Rendering {
namespace {

using Core::Json;
using Core::SameNode;

// The same members in the same order, "elements" and "variables" aside.
bool SameBesideElements(const Json& a, const Json& b)
{
    return a.size() == b.size()
        && std::equal(a.items().begin(), a.items().end(), b.items().begin(), [](const auto& x, const auto& y) {
               return x.key() == y.key()
                   && (x.key() == "elements" || x.key() == "variables" || SameNode(x.value(), y.value()));
           });
}

const Json* VariablesOf(const Json& document)
{
    const auto found = document.find("variables");
    return found == document.end() ? nullptr : &*found;
}

bool OtherVariables(const Json& a, const Json& b)
{
    const Json* before = VariablesOf(a);
    const Json* after = VariablesOf(b);
    return before != nullptr && after != nullptr && !SameNode(*before, *after);
}

// The node and what it owns: member keys, texts, the slots of arrays and objects.
std::size_t NodeBytes(const Json& node)
{
    std::size_t bytes = sizeof node;
    switch (node.type()) {
    case Json::value_t::object:
        bytes += sizeof(Json::object_t);
        for (const auto& member : node.items()) {
            bytes += sizeof(std::string) + SceneSizes::Of(member.key()) + NodeBytes(member.value());
        }
        return bytes;
    case Json::value_t::array:
        bytes += sizeof(Json::array_t);
        for (const Json& item : node) {
            bytes += NodeBytes(item);
        }
        return bytes;
    case Json::value_t::string:
        return bytes + sizeof(std::string) + SceneSizes::Of(node.get_ref<const std::string&>());
    case Json::value_t::binary:
        return bytes + sizeof(Json::binary_t) + node.get_binary().size();
    default:
        return bytes;
    }
}

std::size_t TextBytes(const DocumentTexts& texts)
{
    std::size_t bytes = sizeof texts;
    for (const auto& element : texts.Elements) {
        bytes += sizeof element + sizeof *element + SceneSizes::Of(*element);
    }
    return bytes;
}

// The compact text of the "elements" array: its brackets, the elements and the commas between them.
std::size_t ElementsArraySize(const DocumentTexts& texts)
{
    const std::size_t commas = texts.Elements.empty() ? 0 : texts.Elements.size() - 1;
    return std::accumulate(texts.Elements.begin(), texts.Elements.end(), 2 + commas,
        [](std::size_t sum, const auto& element) { return sum + element->size(); });
}

}

RecentDocuments::Comparison RecentDocuments::Compare(const Json& document, const DocumentChange* change)
{
    Comparison result;
    const auto elements = document.find("elements");
    if (!document.is_object() || elements == document.end() || !elements->is_array()) {
        return result;
    }
    // The same object: a scene built again, as printing and a refresh do.
    if (auto same = entries_.Find([&document](const Entry& entry) { return entry.Document.get() == &document; })) {
        result.Equal = std::move(same);
        return result;
    }
    if (change != nullptr && change->Base) {
        // The base becomes the most recent, so that a gesture's every preview finds its snapshot.
        const Json* base = change->Base.get();
        result.Base = entries_.Find([base](const Entry& entry) { return entry.Document.get() == base; });
        if (result.Base && base->at("elements").size() == elements->size()) {
            result.OnlyElementsDiffer = true;
            result.Changed = change->Changed;
            if (result.Changed.empty()) {
                result.Equal = result.Base;
            }
            return result;
        }
        result.Base = nullptr;
    }
    const std::vector<std::shared_ptr<const Entry>> kept = entries_.All();
    if (kept.empty()) {
        return result;
    }
    const auto near = std::ranges::find_if(kept, [&](const std::shared_ptr<const Entry>& entry) {
        return entry->Document->at("elements").size() == elements->size()
            && SameBesideElements(*entry->Document, document);
    });
    result.OnlyElementsDiffer = near != kept.end();
    result.VariablesDiffer = result.OnlyElementsDiffer && OtherVariables(*(*near)->Document, document);
    result.Base = result.OnlyElementsDiffer ? *near : kept.front();
    const Json& before = result.Base->Document->at("elements");
    for (std::size_t i = 0; i < elements->size(); ++i) {
        if (i >= before.size() || !SameNode(before[i], (*elements)[i])) {
            result.Changed.push_back(i);
        }
    }
    if (result.OnlyElementsDiffer && !result.VariablesDiffer && result.Changed.empty()) {
        const Entry* equal = result.Base.get();
        result.Equal = entries_.Find([equal](const Entry& entry) { return &entry == equal; });
    } else if (!result.OnlyElementsDiffer) {
        // Another label than any kept one's edit: printing alternates a few.
        result.Equal = entries_.Find([&document](const Entry& entry) { return SameNode(*entry.Document, document); });
    }
    return result;
}

std::shared_ptr<const DocumentTexts> RecentDocuments::Keep(const Json& document, const Comparison& comparison,
    const DocumentPtr& shared, const void* validatedUnder, bool passing)
{
    if (comparison.Equal) {
        return comparison.Equal->Texts;
    }
    const Json& elements = document.at("elements");
    const Entry* base = comparison.Base.get();
    auto texts = std::make_shared<DocumentTexts>();
    texts->Elements.reserve(elements.size());
    std::vector<std::size_t> elementBytes;
    elementBytes.reserve(elements.size());
    // An element equal to the one at its place in the base keeps that one's text: an edit
    // changes one element of many, and writing the others out again would cost more than
    // comparing them.
    auto changed = comparison.Changed.begin();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (base != nullptr && (changed == comparison.Changed.end() || *changed != i)) {
            texts->Elements.push_back(base->Texts->Elements[i]);
            elementBytes.push_back(base->ElementBytes[i]);
            continue;
        }
        if (changed != comparison.Changed.end() && *changed == i) {
            ++changed;
        }
        texts->Elements.push_back(std::make_shared<const std::string>(Core::CompactText(elements[i])));
        elementBytes.push_back(NodeBytes(elements[i]));
    }
    // Other variables change the size and the bytes by their own alone.
    const Json* variables = comparison.VariablesDiffer ? VariablesOf(document) : nullptr;
    const Json* baseVariables = comparison.VariablesDiffer ? VariablesOf(*base->Document) : nullptr;
    texts->CompactSize = comparison.OnlyElementsDiffer
        ? base->Texts->CompactSize - ElementsArraySize(*base->Texts) + ElementsArraySize(*texts)
            + (variables != nullptr ? Core::CompactTextSize(*variables) : 0)
            - (baseVariables != nullptr ? Core::CompactTextSize(*baseVariables) : 0)
        : Core::CompactTextSize(document);
    if (passing) {
        return texts;
    }
    const std::size_t ownElementBytes = std::accumulate(elementBytes.begin(), elementBytes.end(), std::size_t(0));
    const std::size_t otherBytes = comparison.OnlyElementsDiffer
        ? base->OtherBytes + (variables != nullptr ? NodeBytes(*variables) : 0)
            - (baseVariables != nullptr ? NodeBytes(*baseVariables) : 0)
        : NodeBytes(document) - ownElementBytes;
    // A document beyond the budget is not kept: no copy of it is made.
    if (const std::size_t bytes = otherBytes + ownElementBytes + TextBytes(*texts); bytes <= entries_.BudgetBytes()) {
        // A pointer that owns nothing only lends the document for this build.
        const bool owned = shared.get() == &document && shared.use_count() > 0;
        DocumentPtr kept = owned ? shared : std::make_shared<const Json>(document);
        entries_.Keep(std::make_shared<const Entry>(
                          Entry{std::move(kept), texts, std::move(elementBytes), otherBytes, validatedUnder}),
            bytes);
    }
    return texts;
}

std::shared_ptr<const DocumentTexts> RecentDocuments::Of(const Json& document)
{
    return Keep(document, Compare(document), nullptr, nullptr);
}

const void* RecentDocuments::Validate(const Json& document, const Comparison& comparison,
    const std::function<void(const Json& image)>& pictures)
{
    const void* schema = &Core::DocumentSchema::Installed();
    if (comparison.Equal && comparison.Equal->ValidatedUnder == schema) {
        // Validated as it is.
    } else if (comparison.OnlyElementsDiffer && comparison.Base->ValidatedUnder == schema) {
        Core::DocumentValues::ValidateChange(document, *comparison.Base->Document, comparison.Base->Texts->CompactSize,
            comparison.Changed, pictures, comparison.VariablesDiffer);
    } else {
        Core::DocumentValues::Validate(document, pictures);
    }
    return schema;
}

}
