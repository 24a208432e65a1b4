// What scene construction derives from a document's text, kept for the last few documents.
#include "rendering/session/RecentDocuments.h"

#include "core/json/CompactTextSize.h"
#include "rendering/scene/model/SceneSizes.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Orvane::Rendering {
namespace {

using Core::Json;

bool SameNode(const Json& a, const Json& b)
{
    if (a.type() != b.type()) {
        return false;
    }
    switch (a.type()) {
    case Json::value_t::object:
        return a.size() == b.size()
            && std::equal(a.items().begin(), a.items().end(), b.items().begin(), [](const auto& x, const auto& y) {
                   return x.key() == y.key() && SameNode(x.value(), y.value());
               });
    case Json::value_t::array:
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameNode);
    case Json::value_t::string:
        return a.get_ref<const std::string&>() == b.get_ref<const std::string&>();
    case Json::value_t::number_float:
        return std::bit_cast<std::uint64_t>(a.get<double>()) == std::bit_cast<std::uint64_t>(b.get<double>());
    case Json::value_t::binary:
        return a.get_binary() == b.get_binary();
    default:
        // null, booleans and integers: exact already.
        return a == b;
    }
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

std::size_t HeldBytes(const Json& document, const DocumentTexts& texts)
{
    std::size_t bytes = NodeBytes(document) + sizeof texts;
    for (const std::string& element : texts.Elements) {
        bytes += sizeof element + SceneSizes::Of(element);
    }
    return bytes;
}

// An element equal to the one at its place in `before` keeps that one's text: an edit changes one
// element of many, and writing the others out again would cost more than comparing them.
std::shared_ptr<const DocumentTexts> TextsOf(const Json& document, const Json* before, const DocumentTexts* beforeTexts)
{
    auto texts = std::make_shared<DocumentTexts>();
    texts->CompactSize = Core::CompactTextSize(document);
    const Json& elements = document.at("elements");
    texts->Elements.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Json& element = elements[i];
        if (before != nullptr && i < before->size() && SameNode((*before)[i], element)) {
            texts->Elements.push_back(beforeTexts->Elements[i]);
        } else {
            texts->Elements.push_back(Core::CompactText(element));
        }
    }
    return texts;
}

}

std::shared_ptr<const DocumentTexts> RecentDocuments::Of(const Json& document)
{
    if (const auto found = entries_.Find([&document](const Entry& entry) { return SameNode(entry.Document, document); })) {
        return found->Texts;
    }
    const std::shared_ptr<const Entry> newest = entries_.Newest();
    // Every kept document has its "elements": it was read for them before it was kept.
    const Json* before = newest ? &newest->Document.at("elements") : nullptr;
    auto texts = TextsOf(document, before, newest ? newest->Texts.get() : nullptr);
    // A document beyond the budget is not kept: no copy of it is made.
    if (const std::size_t bytes = HeldBytes(document, *texts); bytes <= entries_.BudgetBytes()) {
        entries_.Keep(std::make_shared<const Entry>(Entry{document, texts}), bytes);
    }
    return texts;
}

}
