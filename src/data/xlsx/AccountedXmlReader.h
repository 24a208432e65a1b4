// The one XML reader of workbook parts: libxml2's pull reader over an entry stream, every node charged to the read's budget.
#pragma once

#include "data/xlsx/WorkbookArchive.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace Orvane::Core {
class OperationAccounting;
}

struct _xmlTextReader;

namespace Tamsel::Xlsx {

// No network, no external subset, no entity substitution; a document type and any entity
// reference are Damaged, as is malformed XML and a part of more than 67,108,864 characters
// (UTF-16 units of the names and values read, entities replaced). Each node costs
// 128 + 2 x name + 4 x value, each of its attributes 96 + 2 x name + 4 x value, and a name met for
// the first time 64 + 2 x name once; the node costs add up to a running total that a stream of
// elements releases as it moves on. A requested stop is checked before every node.
class AccountedXmlReader {
public:
    enum class Node { Element, EndElement, Text, Other };

    AccountedXmlReader(EntryStream stream, Orvane::Core::OperationAccounting& accounting, std::stop_token stop);
    AccountedXmlReader(const AccountedXmlReader&) = delete;
    AccountedXmlReader& operator=(const AccountedXmlReader&) = delete;
    ~AccountedXmlReader();

    // The next node; false at the end of the part.
    bool Read();

    Node Kind() const noexcept { return kind_; }
    int Depth() const noexcept { return depth_; }
    // An element written as <a/>, which has no end element.
    bool EmptyElement() const noexcept { return empty_; }
    bool Is(std::string_view namespaceUri, std::string_view localName) const noexcept
    {
        return kind_ == Node::Element && localName_ == localName && namespaceUri_ == namespaceUri;
    }
    std::string_view LocalName() const noexcept { return localName_; }
    std::string_view NamespaceUri() const noexcept { return namespaceUri_; }
    // The text of a text, CDATA or white-space node.
    std::string_view Value() const noexcept { return value_; }
    // An attribute of the current element, by local name and namespace ("" for none).
    std::optional<std::string_view> Attribute(std::string_view localName, std::string_view namespaceUri = {}) const;

    // Gives the node charges since the last release back to the budget.
    void ReleaseRunningTotal();

private:
    struct ReadAttribute {
        std::string_view LocalName;
        std::string_view NamespaceUri;
        std::string Value;
    };

    void ChargeName(const unsigned char* name);
    void ReadAttributes(std::int64_t& cost, std::int64_t& characters);
    [[noreturn]] void FailParse();
    static int ReadInput(void* state, char* buffer, int length) noexcept;
    static void KeepError(void* state, void* error) noexcept;

    EntryStream stream_;
    Orvane::Core::OperationAccounting& accounting_;
    std::stop_token stop_;
    _xmlTextReader* reader_ = nullptr;
    std::exception_ptr inputFailure_;
    std::string parseError_;
    // libxml2 keeps names in its dictionary, one address per name, for the reader's whole life.
    std::unordered_set<const unsigned char*> chargedNames_;
    std::int64_t runningTotal_ = 0;
    std::int64_t characters_ = 0;

    Node kind_ = Node::Other;
    int depth_ = 0;
    bool empty_ = false;
    std::string_view localName_;
    std::string_view namespaceUri_;
    std::string_view value_;
    std::vector<ReadAttribute> attributes_;
    std::size_t attributeCount_ = 0;
};

// The nodes below the element the reader stands on, read in document order; the element's end
// is consumed with them.
class XmlSubtree {
public:
    explicit XmlSubtree(AccountedXmlReader& reader)
        : reader_(reader), depth_(reader.Depth()), finished_(reader.EmptyElement())
    {
    }

    // The next node inside; false once the element has ended.
    bool Next();
    // The element's text: every text node below it joined in order (the rest of the subtree is read).
    std::string Text();
    // Below the element, directly: the reader stands on a child element.
    bool AtChild() const noexcept { return reader_.Depth() == depth_ + 1; }

private:
    AccountedXmlReader& reader_;
    int depth_;
    bool finished_;
};

}
