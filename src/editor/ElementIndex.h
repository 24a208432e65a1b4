// The elements of one shared document snapshot, in document order and by id, and lists of them
// that keep their snapshot alive.
#pragma once

#include "core/json/JsonFwd.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Orvane::Editor {

using DocumentPtr = std::shared_ptr<const Core::Json>;

// Made once per snapshot, so that reads at pointer rate look ids up instead of walking the
// document. The snapshot never changes, so neither does the index.
class ElementIndex {
public:
    // A null document has no elements.
    explicit ElementIndex(DocumentPtr document);

    const DocumentPtr& Document() const noexcept { return document_; }
    // The objects of "elements" in document order; other items are skipped.
    const std::vector<const Core::Json*>& Elements() const noexcept { return elements_; }
    // The position in Elements of the element with this id (the first, should ids repeat).
    std::optional<std::size_t> Position(std::string_view id) const;
    bool Contains(std::string_view id) const { return Position(id).has_value(); }
    // "MISSING_STRING" (or "INVALID_STRING") naming "id" when an element has no text id: reads of
    // the selection reach every element's id.
    void RequireIds() const;

private:
    DocumentPtr document_;
    std::vector<const Core::Json*> elements_;
    std::unordered_map<std::string_view, std::size_t> positions_;
    std::optional<std::size_t> withoutId_;
};

// Elements of one snapshot, which the list keeps alive; nothing read through it can change the
// document. A caller that wants to change an element copies it.
class ElementList {
public:
    ElementList() = default;
    ElementList(DocumentPtr document, std::vector<const Core::Json*> elements)
        : document_(std::move(document)),
          elements_(std::move(elements))
    {
    }

    const DocumentPtr& Document() const noexcept { return document_; }
    std::size_t size() const noexcept { return elements_.size(); }
    bool empty() const noexcept { return elements_.empty(); }
    const Core::Json& operator[](std::size_t index) const { return *elements_[index]; }
    const std::vector<const Core::Json*>& Pointers() const noexcept { return elements_; }

    class Iterator {
    public:
        using Inner = std::vector<const Core::Json*>::const_iterator;
        using iterator_category = std::forward_iterator_tag;
        using value_type = Core::Json;
        using difference_type = std::ptrdiff_t;
        using pointer = const Core::Json*;
        using reference = const Core::Json&;

        Iterator() = default;
        explicit Iterator(Inner inner) : inner_(inner) { }
        const Core::Json& operator*() const { return **inner_; }
        const Core::Json* operator->() const { return *inner_; }
        Iterator& operator++()
        {
            ++inner_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++inner_;
            return before;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        Inner inner_;
    };
    Iterator begin() const { return Iterator(elements_.begin()); }
    Iterator end() const { return Iterator(elements_.end()); }

    // The ids in list order.
    std::vector<std::string> Ids() const;

private:
    DocumentPtr document_;
    std::vector<const Core::Json*> elements_;
};

// One element of a snapshot, keeping the snapshot alive; null when there is none.
using ElementRef = std::shared_ptr<const Core::Json>;

}
