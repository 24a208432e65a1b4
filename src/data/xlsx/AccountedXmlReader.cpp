// libxml2's pull reader over an entry stream: the refusals of a hostile part, the node charges and the character cap.
#include "data/xlsx/AccountedXmlReader.h"

#include "core/budgets/OperationAccounting.h"
#include "core/text/Utf16.h"
#include "data/StopCheck.h"
#include "data/xlsx/Damaged.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

#include <span>

namespace Tamsel::Xlsx {

namespace {

constexpr std::int64_t MaxPartCharacters = 67'108'864;
constexpr const char* EntitiesRefused = "Внешние сущности XLSX не поддерживаются";

std::string_view Text(const xmlChar* text)
{
    return text == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char*>(text));
}

std::int64_t Units(std::string_view text) { return static_cast<std::int64_t>(Orvane::Core::Utf16::Length(text)); }

// libxml2 sets up its global state on first use, which is not safe from two threads at once.
void InitialiseLibxmlOnce()
{
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
}

}

AccountedXmlReader::AccountedXmlReader(
    EntryStream stream, Orvane::Core::OperationAccounting& accounting, std::stop_token stop)
    : stream_(std::move(stream)), accounting_(accounting), stop_(std::move(stop))
{
    InitialiseLibxmlOnce();
    // No DTD loading and no entity substitution are libxml2's defaults; the network is shut here.
    reader_ = xmlReaderForIO(&AccountedXmlReader::ReadInput, nullptr, this, nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (reader_ == nullptr) {
        FailParse();
    }
    xmlTextReaderSetStructuredErrorHandler(
        reader_, reinterpret_cast<xmlStructuredErrorFunc>(&AccountedXmlReader::KeepError), this);
}

AccountedXmlReader::~AccountedXmlReader()
{
    if (reader_ != nullptr) {
        xmlFreeTextReader(reader_);
    }
}

int AccountedXmlReader::ReadInput(void* state, char* buffer, int length) noexcept
{
    auto& self = *static_cast<AccountedXmlReader*>(state);
    try {
        return static_cast<int>(self.stream_.Read(
            std::span(reinterpret_cast<unsigned char*>(buffer), static_cast<std::size_t>(length))));
    } catch (...) {
        self.inputFailure_ = std::current_exception();
        return -1;
    }
}

void AccountedXmlReader::KeepError(void* state, void* error) noexcept
{
    auto& self = *static_cast<AccountedXmlReader*>(state);
    const auto* details = static_cast<const xmlError*>(error);
    if (self.parseError_.empty() && details != nullptr && details->message != nullptr) {
        self.parseError_ = details->message;
    }
}

void AccountedXmlReader::FailParse()
{
    if (inputFailure_) {
        std::rethrow_exception(inputFailure_);
    }
    throw Damaged("malformed XML: " + (parseError_.empty() ? std::string("the reader stopped") : parseError_));
}

bool AccountedXmlReader::Read()
{
    ThrowIfStopped(stop_);
    const int status = xmlTextReaderRead(reader_);
    if (status < 0) {
        FailParse();
    }
    if (status == 0) {
        kind_ = Node::Other;
        return false;
    }
    const int type = xmlTextReaderNodeType(reader_);
    if (type == XML_READER_TYPE_DOCUMENT_TYPE) {
        throw Damaged("a document type declaration");
    }
    if (type == XML_READER_TYPE_ENTITY_REFERENCE || type == XML_READER_TYPE_ENTITY) {
        throw Damaged(EntitiesRefused);
    }
    kind_ = type == XML_READER_TYPE_ELEMENT ? Node::Element
        : type == XML_READER_TYPE_END_ELEMENT ? Node::EndElement
        : type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA || type == XML_READER_TYPE_WHITESPACE
            || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE
        ? Node::Text
        : Node::Other;
    depth_ = xmlTextReaderDepth(reader_);

    const xmlChar* name = xmlTextReaderConstName(reader_);
    const std::int64_t nameUnits = Units(Text(name));
    std::int64_t cost = 128 + 2 * nameUnits;
    std::int64_t characters = nameUnits;
    value_ = {};
    attributeCount_ = 0;
    empty_ = false;
    if (kind_ == Node::Element) {
        localName_ = Text(xmlTextReaderConstLocalName(reader_));
        namespaceUri_ = Text(xmlTextReaderConstNamespaceUri(reader_));
        empty_ = xmlTextReaderIsEmptyElement(reader_) == 1;
        if (xmlTextReaderHasAttributes(reader_) == 1) {
            ReadAttributes(cost, characters);
        }
    } else {
        localName_ = {};
        namespaceUri_ = {};
        if (kind_ != Node::EndElement) {
            value_ = Text(xmlTextReaderConstValue(reader_));
            const std::int64_t valueUnits = Units(value_);
            cost += 4 * valueUnits;
            characters += valueUnits;
        }
    }
    ChargeName(name);
    characters_ += characters;
    if (characters_ > MaxPartCharacters) {
        throw Damaged("the part has more than 67,108,864 characters");
    }
    accounting_.Reserve(cost);
    runningTotal_ += cost;
    return true;
}

void AccountedXmlReader::ReadAttributes(std::int64_t& cost, std::int64_t& characters)
{
    for (;;) {
        const int moved = xmlTextReaderMoveToNextAttribute(reader_);
        if (moved < 0) {
            FailParse();
        }
        if (moved == 0) {
            break;
        }
        if (attributeCount_ == attributes_.size()) {
            attributes_.emplace_back();
        }
        ReadAttribute& attribute = attributes_[attributeCount_++];
        attribute.LocalName = Text(xmlTextReaderConstLocalName(reader_));
        attribute.NamespaceUri = Text(xmlTextReaderConstNamespaceUri(reader_));
        // A value made of several pieces is built in a buffer of the reader that the next call reuses.
        attribute.Value.assign(Text(xmlTextReaderConstValue(reader_)));
        const xmlChar* name = xmlTextReaderConstName(reader_);
        const std::int64_t nameUnits = Units(Text(name));
        const std::int64_t valueUnits = Units(attribute.Value);
        cost += 96 + 2 * nameUnits + 4 * valueUnits;
        characters += nameUnits + valueUnits;
        ChargeName(name);
    }
    if (xmlTextReaderMoveToElement(reader_) < 0) {
        FailParse();
    }
}

void AccountedXmlReader::ChargeName(const unsigned char* name)
{
    if (name != nullptr && !chargedNames_.contains(name)) {
        accounting_.Reserve(64 + 2 * Units(Text(name)));
        chargedNames_.insert(name);
    }
}

std::optional<std::string_view> AccountedXmlReader::Attribute(
    std::string_view localName, std::string_view namespaceUri) const
{
    for (std::size_t i = 0; i < attributeCount_; ++i) {
        const ReadAttribute& attribute = attributes_[i];
        if (attribute.LocalName == localName && attribute.NamespaceUri == namespaceUri) {
            return attribute.Value;
        }
    }
    return std::nullopt;
}

void AccountedXmlReader::ReleaseRunningTotal()
{
    accounting_.Release(runningTotal_);
    runningTotal_ = 0;
}

bool XmlSubtree::Next()
{
    if (finished_) {
        return false;
    }
    if (!reader_.Read()) {
        throw Damaged("the part ends inside an element");
    }
    if (reader_.Kind() == AccountedXmlReader::Node::EndElement && reader_.Depth() == depth_) {
        finished_ = true;
        return false;
    }
    return true;
}

std::string XmlSubtree::Text()
{
    std::string text;
    while (Next()) {
        if (reader_.Kind() == AccountedXmlReader::Node::Text) {
            text += reader_.Value();
        }
    }
    return text;
}

}
