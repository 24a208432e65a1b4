// What scene construction derives from a document's text, kept for the last few documents, so that
// a label built again unchanged is not written out again.
#pragma once

#include "core/budgets/RecentValues.h"
#include "core/json/Json.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::Rendering {

struct DocumentTexts {
    // CompactTextSize of the document.
    std::size_t CompactSize = 0;
    // CompactText of each of the document's "elements", in document order.
    std::vector<std::string> Elements;
};

// A kept document answers for another only when the two are the same JSON node for node: the same
// types, keys in the same order, texts and integers equal, floating values with the same bits
// (0 and -0, 1 and 1.0 are told apart, as their texts are). A kept document is counted with its
// node tree and its texts; one larger than the byte budget (pictures inside) is not kept. Safe to
// use from several threads.
class RecentDocuments {
public:
    RecentDocuments(std::size_t capacity, std::size_t budgetBytes) noexcept
        : entries_(capacity, budgetBytes)
    {
    }

    // The texts of a document with an "elements" array: those of a kept equal document, or else
    // computed now and kept.
    std::shared_ptr<const DocumentTexts> Of(const Core::Json& document);

    std::size_t Count() const { return entries_.Count(); }
    std::size_t Bytes() const { return entries_.Bytes(); }
    std::size_t BudgetBytes() const noexcept { return entries_.BudgetBytes(); }

private:
    struct Entry {
        Core::Json Document;
        std::shared_ptr<const DocumentTexts> Texts;
    };

    Core::RecentValues<Entry> entries_;
};

}
