// The reader of the signed update feed: an RSS 2.0 appcast with a detached Ed25519 signature beside it.
#include "appcore/updates/UpdateFeed.h"

#include "appcore/updates/UpdateAddress.h"
#include "core/digests/Ed25519.h"
#include "core/services/TamselError.h"
#include "core/text/Base64.h"
#include "platform/https/HttpFailure.h"
#include "platform/IoError.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <climits>
#include <memory>
#include <mutex>

namespace Tamsel {
namespace {

// Turns a feed address and a public key into a list of releases. Read fetches the feed and then
// its signature through the caller's downloader, checks the signature over the raw bytes, and only
// then passes the same bytes to Parse. Parse walks rss, channel and item in the libxml2 tree, and
// Release makes an UpdateRelease of an item's enclosure or drops the item. A failed download or
// signature gives nullopt, while a text that is no usable feed throws UpdateFeedXmlError.
struct DocumentRelease {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

using Document = std::unique_ptr<xmlDoc, DocumentRelease>;

// For the names of this file, all string literals: their text ends with a NUL, as libxml2 reads it.
const xmlChar* Name(std::string_view text) { return reinterpret_cast<const xmlChar*>(text.data()); }

// Line breaks between tags appear as text nodes among the children, so the type is tested first.
// An element in any namespace does not match, so a default xmlns on the rss element makes the
// whole feed unreadable.
bool Named(const xmlNode* node, std::string_view name)
{
    return node->type == XML_ELEMENT_NODE && node->ns == nullptr &&
        std::string_view(reinterpret_cast<const char*>(node->name)) == name;
}

// Looks at direct children only and returns the first match; later elements of the same name are
// ignored.
const xmlNode* Child(const xmlNode* parent, std::string_view name)
{
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (Named(child, name)) {
            return child;
        }
    }
    return nullptr;
}

// Takes over a text libxml2 allocated; empty for none.
std::string Taken(xmlChar* text)
{
    if (text == nullptr) {
        return {};
    }
    std::string taken(reinterpret_cast<const char*>(text));
    xmlFree(text);
    return taken;
}

std::string Plain(const xmlNode* node, std::string_view name)
{
    return Taken(xmlGetNoNsProp(node, Name(name)));
}

// Matches by namespace URI, so the feed may bind any prefix to it.
std::string Appcast(const xmlNode* node, std::string_view name)
{
    return Taken(xmlGetNsProp(node, Name(name), Name(UpdateFeed::AppcastNamespace)));
}

std::string Content(const xmlNode* node)
{
    return node == nullptr ? std::string() : Taken(xmlNodeGetContent(node));
}

// A length that is not a whole number of bytes counts as 0, which no download accepts.
std::int64_t Length(std::string_view text)
{
    std::int64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    // The whole text must be consumed: "12 kB" stops after the 2 and gives 0, as do an empty text
    // and a number beyond 64 bits. from_chars accepts a minus sign, hence the separate test.
    return error == std::errc() && end == text.data() + text.size() && !text.starts_with('-') ? length : 0;
}

bool ForLinux(std::string_view os)
{
    if (os.empty()) {
        return true;
    }
    constexpr std::string_view word = "linux";
    if (os.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < os.size(); ++i) {
        // Setting bit 0x20 turns 'L' (0x4C) into 'l' (0x6C). Each letter of the word already has
        // that bit, so only its two cases can match.
        if ((os[i] | 0x20) != word[i]) {
            return false;
        }
    }
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    // The last position can't be npos here, since a character outside the set was found. For "
    // ab\n" first is 1 and last is 2, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::optional<UpdateRelease> Release(const xmlNode* item)
{
    // Only the first enclosure counts; if it is unsigned or for another system, the item is
    // dropped whatever follows.
    const xmlNode* enclosure = Child(item, "enclosure");
    if (enclosure == nullptr) {
        return std::nullopt;
    }
    UpdateRelease release;
    release.Signature = Appcast(enclosure, "edSignature");
    release.Os = Appcast(enclosure, "os");
    if (release.Signature.empty() || !ForLinux(release.Os)) {
        return std::nullopt;
    }
    // These fields are not checked here: a missing attribute becomes an empty string, and a
    // missing length 0.
    release.Version = Appcast(enclosure, "version");
    release.DisplayVersion = Appcast(enclosure, "shortVersionString");
    release.Url = Plain(enclosure, "url");
    release.Length = Length(Plain(enclosure, "length"));
    release.Notes = Content(Child(item, "description"));
    return release;
}

}

std::string UpdateFeed::SignatureAddress(const std::string& feedAddress)
{
    // The query goes first so that the suffix lands on the path: "appcast.xml?a=1" gives
    // "appcast.xml.signature".
    return UpdateAddress::WithoutQuery(feedAddress) + ".signature";
}

std::optional<std::vector<UpdateRelease>> UpdateFeed::Read(
    const std::string& feedAddress, std::span<const unsigned char> publicKey, const Downloader& download)
{
    std::string feed;
    std::string signature;
    // Only these three kinds of failure become nullopt; any other exception of the downloader
    // reaches the caller.
    try {
        feed = download(feedAddress);
        signature = download(SignatureAddress(feedAddress));
    } catch (const Orvane::Platform::HttpFailure&) {
        return std::nullopt;
    } catch (const Orvane::Platform::IoError&) {
        return std::nullopt;
    } catch (const InvalidDataError&) {
        return std::nullopt;
    }
    // A signature file may end with a line break, which is not part of the Base64 text.
    const std::string_view encoded = Trimmed(signature);
    if (!Orvane::Core::Base64::IsValid(encoded)) {
        return std::nullopt;
    }
    const std::vector<unsigned char> signatureBytes = Orvane::Core::Base64::Decode(encoded);
    const auto* feedBytes = reinterpret_cast<const unsigned char*>(feed.data());
    // The check covers the bytes exactly as downloaded, so nothing may trim or convert the feed
    // before this point.
    if (!Orvane::Core::Ed25519::Verify(publicKey, std::span(feedBytes, feed.size()), signatureBytes)) {
        return std::nullopt;
    }
    return Parse(feed);
}

std::vector<UpdateRelease> UpdateFeed::Parse(std::string_view xml)
{
    // The parser's globals are set up once, before threads may read feeds side by side.
    static std::once_flag initialized;
    std::call_once(initialized, [] { xmlInitParser(); });
    // xmlReadMemory takes the size as an int, so a longer text would be cut or turn negative in
    // the cast below.
    if (xml.size() > static_cast<std::size_t>(INT_MAX)) {
        throw UpdateFeedXmlError("the update feed is too long");
    }
    // No network, no entity substitution, no DTD loaded; the feed's errors are not printed.
    const Document document(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!document) {
        throw UpdateFeedXmlError("the update feed is not well-formed XML");
    }
    // Entities are declared in a document type, so refusing every one keeps feed-defined entities
    // out of the values read below.
    if (xmlGetIntSubset(document.get()) != nullptr) {
        throw UpdateFeedXmlError("the update feed declares a document type");
    }
    const xmlNode* root = xmlDocGetRootElement(document.get());
    const xmlNode* channel = root != nullptr && Named(root, "rss") ? Child(root, "channel") : nullptr;
    if (channel == nullptr) {
        throw UpdateFeedXmlError("the update feed has no RSS channel");
    }
    std::vector<UpdateRelease> releases;
    for (const xmlNode* item = channel->children; item != nullptr; item = item->next) {
        if (Named(item, "item")) {
            // Skipped items leave no gap and the rest keep the feed's order, which
            // UpdateNewest::Find uses to settle equal versions.
            if (auto release = Release(item)) {
                releases.push_back(std::move(*release));
            }
        }
    }
    return releases;
}

}
