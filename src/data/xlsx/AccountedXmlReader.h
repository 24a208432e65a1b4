// The one XML reader of workbook parts: libxml2's pull reader over an entry stream, every node charged to the read's budget.
#pragma once

#include "data/xlsx/WorkbookArchive.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvane::Core {
class OperationAccounting;
}

namespace Tamsel::Xlsx {

// libxml2's own parser runs in push mode under a pull interface: the entry is fed to it 64 KiB at a
// time and its SAX2 events are served one node at a time, adjacent text joined into one node. (Its
// pull reader, xmlTextReader, drives the same parser but builds and frees a tree node for every
// node, which made parsing a large sheet nearly three times slower.) No network, no DTD, no entity
// substitution: a document type and any entity are Damaged, as is malformed XML and a part of more
// than 67,108,864 characters (UTF-16 units of the names and values served, entities replaced).
// Each node costs 128 + 2 x name + 4 x value, each attribute and namespace declaration
// 96 + 2 x name + 4 x value, and a name met for the first time 64 + 2 x name once; the node costs
// add up to a running total that a stream of elements releases as it moves on. A requested stop
// is checked before every node.
class AccountedXmlReader {
public:
    enum class Node { Element, EndElement, Text, Other };

    AccountedXmlReader(EntryStream stream, Orvane::Core::OperationAccounting& accounting, std::stop_token stop);
    AccountedXmlReader(const AccountedXmlReader&) = delete;
    AccountedXmlReader& operator=(const AccountedXmlReader&) = delete;
    ~AccountedXmlReader();

    // The next node; false at the end of the part. Every element has its end element, <a/> too.
    bool Read();

    Node Kind() const noexcept { return node_->Kind; }
    int Depth() const noexcept { return node_->Depth; }
    bool Is(std::string_view namespaceUri, std::string_view localName) const noexcept
    {
        return node_->Kind == Node::Element && node_->LocalName == localName && node_->NamespaceUri == namespaceUri;
    }
    std::string_view LocalName() const noexcept { return node_->LocalName; }
    std::string_view NamespaceUri() const noexcept { return node_->NamespaceUri; }
    // The text of a text or CDATA node, a comment's or a processing instruction's.
    std::string_view Value() const noexcept { return node_->Value; }
    // An attribute of the current element, by local name and namespace ("" for none).
    std::optional<std::string_view> Attribute(std::string_view localName, std::string_view namespaceUri = {}) const;

    // Gives the node charges since the last release back to the budget.
    void ReleaseRunningTotal();

private:
    // One node as the parser reported it; names point into libxml2's dictionary, which lasts as
    // long as the parser. Slots are reused from chunk to chunk, so their texts keep their buffers.
    struct ParsedNode {
        Node Kind = Node::Other;
        int Depth = 0;
        std::string_view LocalName;
        std::string_view Prefix;
        std::string_view NamespaceUri;
        std::string Value;
        std::size_t FirstAttribute = 0;
        std::size_t AttributeCount = 0;
        // Namespace declarations: charged as attributes, not looked up.
        std::int64_t DeclarationCost = 0;
        std::int64_t DeclarationCharacters = 0;
    };
    struct ParsedAttribute {
        std::string_view LocalName;
        std::string_view Prefix;
        std::string_view NamespaceUri;
        std::string Value;
    };

    struct Parser;
    friend struct Parser;

    void Feed();
    // The name's UTF-16 units; charged at its first use.
    std::int64_t ChargeName(std::string_view prefix, std::string_view localName);
    [[noreturn]] void Fail();

    EntryStream stream_;
    Orvane::Core::OperationAccounting& accounting_;
    std::stop_token stop_;
    std::unique_ptr<Parser> parser_;
    bool ended_ = false;

    std::vector<ParsedNode> nodes_;
    std::size_t nodeCount_ = 0;
    std::size_t next_ = 0;
    std::vector<ParsedAttribute> attributes_;
    std::size_t attributeCount_ = 0;
    const ParsedNode* node_;
    ParsedNode noNode_;

    // (prefix, local name) as libxml2's dictionary addresses, which are unique per name.
    std::set<std::pair<const char*, const char*>> chargedNames_;
    struct RecentName {
        std::pair<const char*, const char*> Key;
        std::int64_t Units = 0;
    };
    // 1,024 slots: a part's dozen names rarely share one.
    std::array<RecentName, 1'024> recentNames_ {};
    std::int64_t runningTotal_ = 0;
    std::int64_t characters_ = 0;
};

// UTF-16 code units of UTF-8 text, the unit every charge counts in: one per lead byte, two for a
// character beyond the BMP.
std::int64_t Utf16UnitsOfAny(std::string_view text);
inline std::int64_t Utf16Units(std::string_view text)
{
    // Most names and values are a few ASCII characters: one unit each.
    if (text.size() < 16) {
        unsigned char high = 0;
        for (const char c : text) {
            high |= static_cast<unsigned char>(c);
        }
        if ((high & 0x80) == 0) {
            return static_cast<std::int64_t>(text.size());
        }
    }
    return Utf16UnitsOfAny(text);
}

// The nodes below the element the reader stands on, read in document order; the element's end
// is consumed with them.
class XmlSubtree {
public:
    explicit XmlSubtree(AccountedXmlReader& reader) : reader_(reader), depth_(reader.Depth()) {}

    // The next node inside; false once the element has ended.
    bool Next();
    // The element's text: every text node below it joined in order (the rest of the subtree is read).
    std::string Text();
    // The same, appended to `text`.
    void AppendText(std::string& text);
    // Below the element, directly: the reader stands on a child element.
    bool AtChild() const noexcept { return reader_.Depth() == depth_ + 1; }

private:
    AccountedXmlReader& reader_;
    int depth_;
    bool finished_ = false;
};

}
