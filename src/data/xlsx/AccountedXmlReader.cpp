// libxml2's parser pushed 64 KiB at a time, its events served as nodes: the refusals of a hostile part, the node charges and the character cap.
#include "data/xlsx/AccountedXmlReader.h"

#include "core/budgets/OperationAccounting.h"
#include "data/StopCheck.h"
#include "data/xlsx/Damaged.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <array>
#include <cstring>
#include <exception>
#include <span>

namespace Tamsel::Xlsx {

namespace {

// Turns a compressed part's byte stream into a queue of XML nodes and serves them one by one,
// charging each to the budget. Read calls Feed when the queue runs out; Feed pushes a chunk into
// libxml2, whose callbacks fill nodes_ and attributes_, and nodeCount_, next_ and attributeCount_
// mark the slots in use. Callbacks record a refusal in Failure, and Feed throws it once the parser
// has returned. Views handed out by the reader hold only until the next Read, which may refill the
// slots. XmlSubtree limits such reading to one element.
constexpr std::int64_t MaxPartCharacters = 67'108'864;
constexpr std::size_t FeedBytes = 65'536;
constexpr const char* EntitiesRefused = "Внешние сущности XLSX не поддерживаются";
// The names a pull reader gives nodes without one; static, so one address each.
constexpr std::string_view TextName = "#text";
constexpr std::string_view CommentName = "#comment";

// libxml2 passes null for an absent prefix or namespace; the empty view keeps that null address,
// which ChargeName uses as part of its key.
std::string_view View(const xmlChar* text)
{
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

std::int64_t Units(std::string_view text) { return Utf16Units(text); }

// The colon counts as one unit: prefix "r" with name "id" gives 2 + 1 + 1 = 4.
std::int64_t QualifiedUnits(std::string_view prefix, std::string_view localName)
{
    return Units(localName) + (prefix.empty() ? 0 : Units(prefix) + 1);
}

}

// The push parser and its SAX2 callbacks, which append nodes to the reader's queue.
struct AccountedXmlReader::Parser {
    explicit Parser(AccountedXmlReader& owner) : Owner(owner)
    {
        // Without this mark libxml2 would not use the namespace-aware element callbacks or serror
        // set below.
        Handler.initialized = XML_SAX2_MAGIC;
        Handler.startElementNs = &StartElement;
        Handler.endElementNs = &EndElement;
        Handler.characters = &Characters;
        Handler.ignorableWhitespace = &Characters;
        Handler.cdataBlock = &Characters;
        Handler.comment = &Comment;
        Handler.processingInstruction = &Instruction;
        Handler.internalSubset = &DocumentType;
        Handler.getEntity = &Entity;
        Handler.serror = &KeepError;
    }
    ~Parser()
    {
        if (Context != nullptr) {
            xmlFreeParserCtxt(Context);
        }
    }
    // libxml2 holds this object's address as its callback state, so the object must not be copied.
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Takes the next slot of the queue and resets every field, since the slot may hold a node of
    // an earlier chunk. The reference lasts only until the next Append, which may grow the vector.
    ParsedNode& Append(Node kind, int depth)
    {
        auto& nodes = Owner.nodes_;
        if (Owner.nodeCount_ == nodes.size()) {
            nodes.emplace_back();
        }
        ParsedNode& node = nodes[Owner.nodeCount_++];
        node.Kind = kind;
        node.Depth = depth;
        node.LocalName = {};
        node.Prefix = {};
        node.NamespaceUri = {};
        node.Value.clear();
        node.FirstAttribute = Owner.attributeCount_;
        node.AttributeCount = 0;
        node.DeclarationCost = 0;
        node.DeclarationCharacters = 0;
        return node;
    }

    // Namespace names live in the parser's dictionary only while declared; the dictionary's own copy lasts.
    std::string_view Interned(const xmlChar* uri)
    {
        if (uri == nullptr) {
            return {};
        }
        if (uri != lastUri_) {
            lastUri_ = uri;
            lastInterned_ = View(xmlDictLookup(Context->dict, uri, -1));
        }
        return lastInterned_;
    }

    // Keeps the first reason and stops the parser instead of throwing, because the call comes from
    // inside libxml2's C code. Feed finds the reason afterwards.
    void Refuse(std::string reason)
    {
        if (Failure.empty()) {
            Failure = std::move(reason);
        }
        xmlStopParser(Context);
    }

    static Parser& Of(void* state) { return *static_cast<Parser*>(state); }

    static void StartElement(void* state, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
        int declarations, const xmlChar** namespaces, int count, int, const xmlChar** attributes)
    {
        Parser& parser = Of(state);
        // The element takes the depth before the increment and its end takes the depth after the
        // decrement, so both carry the same number: 0 for the root, 1 for its children.
        ParsedNode& node = parser.Append(Node::Element, parser.Depth++);
        node.LocalName = View(localName);
        node.Prefix = View(prefix);
        node.NamespaceUri = parser.Interned(uri);
        for (int i = 0; i < declarations; ++i) {
            const std::string_view declared = View(namespaces[2 * i]);
            // The name is "xmlns", 5 units, or "xmlns:" plus the prefix. For xmlns:r="ab" that is
            // 7 name and 2 value units: a cost of 96 + 14 + 8 = 118 and 9 characters.
            const std::int64_t nameUnits = declared.empty() ? 5 : 6 + Units(declared);
            const std::int64_t valueUnits = Units(View(namespaces[2 * i + 1]));
            node.DeclarationCost += 96 + 2 * nameUnits + 4 * valueUnits;
            node.DeclarationCharacters += nameUnits + valueUnits;
        }
        auto& slots = parser.Owner.attributes_;
        for (int i = 0; i < count; ++i) {
            // libxml2 gives five pointers per attribute: local name, prefix, namespace, start of
            // the value and its end. The value has no terminating null, hence the length by
            // subtraction.
            const xmlChar** attribute = attributes + 5 * i;
            if (parser.Owner.attributeCount_ == slots.size()) {
                slots.emplace_back();
            }
            ParsedAttribute& slot = slots[parser.Owner.attributeCount_++];
            slot.LocalName = View(attribute[0]);
            slot.Prefix = View(attribute[1]);
            slot.NamespaceUri = parser.Interned(attribute[2]);
            slot.Value.assign(reinterpret_cast<const char*>(attribute[3]),
                static_cast<std::size_t>(attribute[4] - attribute[3]));
        }
        node.AttributeCount = static_cast<std::size_t>(count);
    }

    static void EndElement(void* state, const xmlChar* localName, const xmlChar* prefix, const xmlChar*)
    {
        Parser& parser = Of(state);
        ParsedNode& node = parser.Append(Node::EndElement, --parser.Depth);
        node.LocalName = View(localName);
        node.Prefix = View(prefix);
    }

    // Adjacent pieces of text are one node, as a pull reader gives them.
    static void Characters(void* state, const xmlChar* text, int length)
    {
        Parser& parser = Of(state);
        AccountedXmlReader& owner = parser.Owner;
        // Only a node still waiting in the queue may grow; one already served has been charged and
        // shown to the caller. Read holds back a chunk's last text node for this reason.
        ParsedNode* node = owner.nodeCount_ > owner.next_ ? &owner.nodes_[owner.nodeCount_ - 1] : nullptr;
        if (node == nullptr || node->Kind != Node::Text || node->Depth != parser.Depth) {
            node = &parser.Append(Node::Text, parser.Depth);
        }
        node->Value.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    }

    // The node it appends also separates the text before the comment from the text after it, so
    // these stay two nodes.
    static void Comment(void* state, const xmlChar* text)
    {
        Parser& parser = Of(state);
        ParsedNode& node = parser.Append(Node::Other, parser.Depth);
        node.LocalName = CommentName;
        node.Value = View(text);
    }

    static void Instruction(void* state, const xmlChar* target, const xmlChar* data)
    {
        Parser& parser = Of(state);
        ParsedNode& node = parser.Append(Node::Other, parser.Depth);
        node.LocalName = View(target);
        node.Value = View(data);
    }

    static void DocumentType(void* state, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        Of(state).Refuse("a document type declaration");
    }

    // Reached only for entities other than the five predefined ones.
    static xmlEntityPtr Entity(void* state, const xmlChar*)
    {
        Of(state).Refuse(EntitiesRefused);
        return nullptr;
    }

    static void KeepError(void* state, xmlErrorPtr error)
    {
        Parser& parser = Of(state);
        // Only the first report is kept, so a refusal or an earlier error is not overwritten by
        // what follows from it.
        if (parser.Failure.empty()) {
            parser.Failure
                = "malformed XML: " + std::string(error != nullptr && error->message != nullptr ? error->message : "?");
        }
    }

    AccountedXmlReader& Owner;
    xmlSAXHandler Handler {};
    xmlParserCtxtPtr Context = nullptr;
    int Depth = 0;
    std::string Failure;
    std::array<unsigned char, FeedBytes> Buffer {};

private:
    const xmlChar* lastUri_ = nullptr;
    std::string_view lastInterned_;
};

AccountedXmlReader::AccountedXmlReader(
    EntryStream stream, Orvane::Core::OperationAccounting& accounting, std::stop_token stop)
    : stream_(std::move(stream)), accounting_(accounting), stop_(std::move(stop)),
      parser_(std::make_unique<Parser>(*this)), node_(&noNode_)
{
    // The first bytes tell the parser the encoding; they go in with the context.
    const std::size_t first = stream_.Read(std::span(parser_->Buffer).first(4));
    parser_->Context = xmlCreatePushParserCtxt(&parser_->Handler, parser_.get(),
        reinterpret_cast<const char*>(parser_->Buffer.data()), static_cast<int>(first), nullptr);
    if (parser_->Context == nullptr) {
        throw Damaged("the XML parser cannot start");
    }
    // Entities are not substituted and no DTD is loaded: libxml2's defaults, kept by naming none.
    xmlCtxtUseOptions(parser_->Context, XML_PARSE_NONET);
    ended_ = first == 0;
    if (ended_) {
        xmlParseChunk(parser_->Context, nullptr, 0, 1);
    }
}

// Defined here because the header only declares Parser, and unique_ptr needs the complete type to
// delete it.
AccountedXmlReader::~AccountedXmlReader() = default;

void AccountedXmlReader::Fail()
{
    throw Damaged(parser_->Failure.empty() ? std::string("malformed XML") : parser_->Failure);
}

void AccountedXmlReader::Feed()
{
    // What was served goes; a text node held back for its continuation moves to the front.
    std::size_t kept = 0;
    for (std::size_t i = next_; i < nodeCount_; ++i) {
        // Swapping instead of copying lets both slots keep their string buffers for reuse.
        std::swap(nodes_[kept++], nodes_[i]);
    }
    nodeCount_ = kept;
    next_ = 0;
    // The one node that can be kept is a text node, which has no attributes, so all attribute
    // slots are free again.
    attributeCount_ = 0;
    // The slot that node_ pointed to may be overwritten or moved when the vector grows; until the
    // next node is served, the accessors see a blank one.
    node_ = &noNode_;
    const std::size_t count = stream_.Read(parser_->Buffer);
    // An empty read marks the end, and the last call to the parser then says so, which lets
    // libxml2 report elements left open.
    ended_ = count == 0;
    const int status = xmlParseChunk(parser_->Context, reinterpret_cast<const char*>(parser_->Buffer.data()),
        static_cast<int>(count), ended_ ? 1 : 0);
    // Checked before any node of this chunk is served, so nodes parsed ahead of an error in the
    // same chunk are dropped with it.
    if (status != 0 || !parser_->Failure.empty() || parser_->Context->wellFormed == 0) {
        Fail();
    }
}

bool AccountedXmlReader::Read()
{
    ThrowIfStopped(stop_);
    // The last text node of a chunk may go on in the next one.
    while (next_ == nodeCount_ || (!ended_ && next_ + 1 == nodeCount_ && nodes_[next_].Kind == Node::Text)) {
        if (ended_) {
            node_ = &noNode_;
            return false;
        }
        Feed();
    }
    const ParsedNode& node = nodes_[next_++];
    // The pointer stays good until the next Feed, the only place where the queue grows once
    // reading has begun.
    node_ = &node;

    std::int64_t nameUnits = 0;
    // Text nodes are queued without a name but charged as "#text", 5 units.
    if (node.Kind == Node::Text) {
        nameUnits = static_cast<std::int64_t>(TextName.size());
        ChargeName({}, TextName);
    } else {
        nameUnits = ChargeName(node.Prefix, node.LocalName);
    }
    const std::int64_t valueUnits = Units(node.Value);
    // For <c r="A1"> the node costs 128 + 2 = 130 and its attribute 96 + 2 + 8 = 106, together
    // 236, with 4 characters; first-use charges for the names come on top.
    std::int64_t cost = 128 + 2 * nameUnits + 4 * valueUnits + node.DeclarationCost;
    std::int64_t characters = nameUnits + valueUnits + node.DeclarationCharacters;
    for (std::size_t i = node.FirstAttribute; i < node.FirstAttribute + node.AttributeCount; ++i) {
        const ParsedAttribute& attribute = attributes_[i];
        const std::int64_t attributeName = ChargeName(attribute.Prefix, attribute.LocalName);
        const std::int64_t attributeValue = Units(attribute.Value);
        cost += 96 + 2 * attributeName + 4 * attributeValue;
        characters += attributeName + attributeValue;
    }
    characters_ += characters;
    if (characters_ > MaxPartCharacters) {
        throw Damaged("the part has more than 67,108,864 characters");
    }
    accounting_.Reserve(cost);
    // Added only after Reserve has returned, so a reservation that throws is not released later.
    runningTotal_ += cost;
    return true;
}

std::int64_t Utf16UnitsOfAny(std::string_view text)
{
    // Eight bytes at a time: a continuation byte (10xxxxxx) adds nothing, a lead of four (11110xxx) one more.
    constexpr std::uint64_t High = 0x8080'8080'8080'8080ull;
    std::int64_t units = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        // memcpy reads the bytes at any alignment. Their order in the word does not matter, as
        // they are only counted.
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        if ((word & High) == 0) {
            units += 8;
            continue;
        }
        // Each shift brings a lower bit of a byte under its top bit, and High discards bits that
        // crossed over from a neighbour. A flag remains for 10xxxxxx here and for 1111xxxx in the
        // next line.
        const std::uint64_t continuation = word & ~(word << 1) & High;
        const std::uint64_t fourByteLead = word & (word << 1) & (word << 2) & (word << 3) & High;
        // Each flag moved to its byte's lowest bit; the multiplication sums the eight bytes into the top one.
        constexpr std::uint64_t Ones = 0x0101'0101'0101'0101ull;
        // Four ASCII letters and one four-byte character fill a word: 8 - 3 + 1 = 6 units, the
        // last two being a surrogate pair.
        units += 8 - static_cast<std::int64_t>(((continuation >> 7) * Ones) >> 56)
            + static_cast<std::int64_t>(((fourByteLead >> 7) * Ones) >> 56);
    }
    // The last bytes, at most seven, follow the same rule. Every byte counts by itself, so a
    // character split between a word and this tail still comes out right.
    for (const char c : text.substr(at)) {
        const auto byte = static_cast<unsigned char>(c);
        units += static_cast<std::int64_t>((byte & 0xC0) != 0x80) + static_cast<std::int64_t>(byte >= 0xF0);
    }
    return units;
}

std::int64_t AccountedXmlReader::ChargeName(std::string_view prefix, std::string_view localName)
{
    const std::pair<const char*, const char*> key {prefix.data(), localName.data()};
    // A part uses a handful of names over and over: the last ones seen answer most asks.
    RecentName& recent = recentNames_[static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(key.second) * 0x9E37'79B9'7F4A'7C15ull) >> 54)];
    // The shift leaves the top 10 bits, 0 to 1,023, which fits the table. The slot depends on the
    // local name alone, so both addresses are compared; a miss only means asking the set below.
    if (recent.Key == key) {
        return recent.Units;
    }
    const std::int64_t units = QualifiedUnits(prefix, localName);
    if (!chargedNames_.contains(key)) {
        // Not added to runningTotal_, so ReleaseRunningTotal leaves name charges in place. The
        // name is marked as charged only once the reservation has succeeded.
        accounting_.Reserve(64 + 2 * units);
        chargedNames_.insert(key);
    }
    recent = {key, units};
    return units;
}

std::optional<std::string_view> AccountedXmlReader::Attribute(
    std::string_view localName, std::string_view namespaceUri) const
{
    // A node without attributes has a count of 0, so asking on a text or end node finds nothing.
    for (std::size_t i = node_->FirstAttribute; i < node_->FirstAttribute + node_->AttributeCount; ++i) {
        const ParsedAttribute& attribute = attributes_[i];
        if (attribute.LocalName == localName && attribute.NamespaceUri == namespaceUri) {
            return attribute.Value;
        }
    }
    return std::nullopt;
}

// Sets the sum to zero after the release, so a second call gives nothing back twice. The character
// count is untouched, since its cap covers the whole part.
void AccountedXmlReader::ReleaseRunningTotal()
{
    accounting_.Release(runningTotal_);
    runningTotal_ = 0;
}

bool XmlSubtree::Next()
{
    // Once the end has been consumed, further calls must not read on into the element's siblings.
    if (finished_) {
        return false;
    }
    if (!reader_.Read()) {
        throw Damaged("the part ends inside an element");
    }
    // End elements of descendants are deeper, so equal depth can only be this element's own end.
    if (reader_.Kind() == AccountedXmlReader::Node::EndElement && reader_.Depth() == depth_) {
        finished_ = true;
        return false;
    }
    return true;
}

std::string XmlSubtree::Text()
{
    std::string text;
    AppendText(text);
    return text;
}

void XmlSubtree::AppendText(std::string& text)
{
    // Starts from where the reader stands, so nodes already taken through Next are not in the
    // text.
    while (Next()) {
        if (reader_.Kind() == AccountedXmlReader::Node::Text) {
            text += reader_.Value();
        }
    }
}

}
