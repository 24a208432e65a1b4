// What scene construction derives from a document's text, kept for the last few documents, so that
// a label built again unchanged is not written out again and an edited one only where it changed.
#pragma once

#include "core/budgets/RecentValues.h"
#include "core/json/Json.h"
#include "rendering/session/DocumentChange.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orvane::Rendering {

struct DocumentTexts {
    // CompactTextSize of the document.
    std::size_t CompactSize = 0;
    // CompactText of each of the document's "elements", in document order; an element unchanged
    // from the kept document it was compared with shares that one's text.
    std::vector<std::shared_ptr<const std::string>> Elements;
};

// A kept document answers for another only when the two are the same object, or the same JSON node
// for node: the same types, keys in the same order, texts and integers equal, floating values with
// the same bits (0 and -0, 1 and 1.0 are told apart, as their texts are). A document given shared is
// kept without a copy and must never change while anyone holds it; one given by reference, or by a
// pointer that owns nothing (lent for one build), is copied when kept. A kept document is counted with its node tree and its texts; one larger than
// the byte budget (pictures inside) is not kept. Safe to use from several threads.
class RecentDocuments {
public:
    using DocumentPtr = std::shared_ptr<const Core::Json>;

    struct Entry;

    // A document set beside the kept ones: the kept document it is (none when it is none), and
    // the kept document it is nearest to with the positions of the elements that differ from it at
    // the same place. The nearest is the most recent with the same members besides "elements" and
    // "variables" and as many elements (an edit of the one built before, past the small scenes built between), or
    // else the newest. Nothing is written out or hashed to find this; elements are compared node
    // for node.
    struct Comparison {
        std::shared_ptr<const Entry> Equal;
        std::shared_ptr<const Entry> Base;
        // Ascending positions in the document's "elements" that have no equal at the same position
        // of the base's.
        std::vector<std::size_t> Changed;
        // The base has the same members besides "elements" and "variables" and as many elements.
        bool OnlyElementsDiffer = false;
        // Of such a base, the "variables" differ too (a document's values but for its tokens).
        bool VariablesDiffer = false;
    };

    RecentDocuments(std::size_t capacity, std::size_t budgetBytes) noexcept
        : entries_(capacity, budgetBytes)
    {
    }

    // The document beside the kept ones. A document without an "elements" array has nothing to
    // compare and equals no kept one. With a change whose base is kept, that base and the change's
    // positions answer without a comparison.
    Comparison Compare(const Core::Json& document, const DocumentChange* change = nullptr);
    // The texts of a document with an "elements" array from its comparison: those of the equal kept
    // document, or else those of the elements that did not change taken from the base and the
    // others written now, and kept unless `passing`. `validatedUnder`, when not null, says the
    // document passed validation under that rule set, so a later comparison may trust it.
    std::shared_ptr<const DocumentTexts> Keep(const Core::Json& document, const Comparison& comparison,
        const DocumentPtr& shared, const void* validatedUnder, bool passing = false);
    // Compare and Keep of a document copied when kept, not validated.
    std::shared_ptr<const DocumentTexts> Of(const Core::Json& document);
    // Throws what Core::DocumentValues::Validate throws for the document of the comparison,
    // checking only what differs from a base validated under the installed schema, and gives that
    // schema for Keep.
    static const void* Validate(const Core::Json& document, const Comparison& comparison,
        const std::function<void(const Core::Json& image)>& pictures);

    std::size_t Count() const { return entries_.Count(); }
    std::size_t Bytes() const { return entries_.Bytes(); }
    std::size_t BudgetBytes() const noexcept { return entries_.BudgetBytes(); }

    struct Entry {
        DocumentPtr Document;
        std::shared_ptr<const DocumentTexts> Texts;
        // Counted bytes of each element's node tree, and of the rest of the document.
        std::vector<std::size_t> ElementBytes;
        std::size_t OtherBytes = 0;
        const void* ValidatedUnder = nullptr;
    };

private:
    Core::RecentValues<Entry> entries_;
};

}
