// Label documents whose picture texts are shared between copies.
#include "core/document/SharedPictureDocument.h"

#include "core/json/CompactTextSize.h"

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace Orvane::Core {

namespace {

// This order, followed by the elements in theirs, becomes the order of slots_ and so of Pictures.
constexpr const char* DocumentPictureKeys[] = {"backgroundImageBase64", "previewPNGBase64"};
constexpr const char* ElementPictureKey = "imageBase64";

// Calls visit(value, element, key) for each picture key present, in picture order.
template <typename Node, typename Visit>
void VisitPictureKeys(Node& document, Visit visit)
{
    if (!document.is_object()) {
        return;
    }
    for (const char* key : DocumentPictureKeys) {
        const auto value = document.find(key);
        if (value != document.end()) {
            visit(*value, std::optional<std::size_t>(), key);
        }
    }
    const auto elements = document.find("elements");
    if (elements == document.end() || !elements->is_array()) {
        return;
    }
    for (std::size_t index = 0; index < elements->size(); ++index) {
        // The auto& lets one walk serve both uses: a const document hands out const values for
        // measuring, a mutable one lets Share take the texts out.
        auto& element = (*elements)[index];
        if (!element.is_object()) {
            continue;
        }
        const auto value = element.find(ElementPictureKey);
        if (value != element.end()) {
            visit(*value, std::optional<std::size_t>(index), ElementPictureKey);
        }
    }
}

// Empty strings and non-text values are not pictures: they stay in rest_ as they are, so ToJson
// gives them back unchanged.
bool IsPicture(const Json& value)
{
    return value.is_string() && !value.get_ref<const std::string&>().empty();
}

// The length of "null", which a picture counts as.
constexpr std::int64_t NullTextLength = 4;

// An element's part of the length HistoryBytes counts: its compact text, a picture written as null.
std::int64_t ElementHistoryLength(const Json& element)
{
    auto length = static_cast<std::int64_t>(CompactTextSize(element));
    if (element.is_object()) {
        const auto value = element.find(ElementPictureKey);
        if (value != element.end() && !value->is_null()) {
            // {"imageBase64":"QUJD"} is 22 long; taking off the 6 of the quoted text and adding 4
            // for null gives 20.
            length += NullTextLength - static_cast<std::int64_t>(CompactTextSize(*value));
        }
    }
    return length;
}

// Four times the length; std::overflow_error when that does not fit 64 bits.
std::int64_t ChargeOfLength(std::int64_t length)
{
    // Tested before multiplying, since signed overflow is undefined and could not be detected
    // afterwards.
    if (length > std::numeric_limits<std::int64_t>::max() / 4) {
        throw std::overflow_error("History size of the document overflows");
    }
    return 4 * length;
}

}

SharedPictureDocument::SharedPictureDocument(Json document, const SharedPictureDocument* copiedFrom)
{
    // Share needs a document it may change; only when the pictures are out does it become the
    // const rest_.
    auto own = std::make_shared<Json>(std::move(document));
    Share(*own, copiedFrom);
    rest_ = std::move(own);
}

SharedPictureDocument::SharedPictureDocument(
    std::shared_ptr<const Json> document, const SharedPictureDocument* copiedFrom)
{
    // A first pass only looks for a picture, so that a document without one is kept by pointer and
    // never copied.
    bool pictures = false;
    VisitPictureKeys(*document, [&](const Json& value, std::optional<std::size_t>, const char*) {
        pictures = pictures || IsPicture(value);
    });
    if (!pictures) {
        rest_ = std::move(document);
        return;
    }
    // The given document is const and may have other holders, so its texts cannot be moved out.
    // The copy's texts can: each goes into a slot, or is dropped where copiedFrom already holds an
    // equal one.
    auto own = std::make_shared<Json>(*document);
    Share(*own, copiedFrom);
    rest_ = std::move(own);
    // Held weakly, so that the full texts are not kept alive a second time; ToShared can still
    // return this very object while someone else holds it.
    whole_ = document;
}

void SharedPictureDocument::Share(Json& document, const SharedPictureDocument* copiedFrom)
{
    // The earlier texts by length: a lookup reads through a text only when the lengths agree,
    // which for pictures almost always means the same picture.
    std::unordered_multimap<std::size_t, PictureText> earlier;
    if (copiedFrom != nullptr) {
        for (const auto& slot : copiedFrom->slots_) {
            earlier.emplace(slot.text->size(), slot.text);
        }
    }
    // The text is moved from only when no equal one is found; otherwise it stays in the value and
    // is freed when that becomes null. New texts are not added to the lookup, so two equal
    // pictures new to this document get separate text objects.
    const auto share = [&](std::string&& text) {
        const auto [first, last] = earlier.equal_range(text.size());
        for (auto candidate = first; candidate != last; ++candidate) {
            if (*candidate->second == text) {
                return candidate->second;
            }
        }
        return std::make_shared<const std::string>(std::move(text));
    };
    VisitPictureKeys(document, [&](Json& value, std::optional<std::size_t> element, const char* key) {
        if (IsPicture(value)) {
            slots_.push_back({element, key, share(std::move(value.get_ref<std::string&>()))});
            // Set to null rather than erased: the key and the element positions stay, ready for
            // ToJson, and rest_ already has the length HistoryBytes counts.
            value = nullptr;
        }
    });
}

Json SharedPictureDocument::ToJson() const
{
    Json document = *rest_;
    for (const auto& slot : slots_) {
        // The stored positions stay valid because rest_ does not change after construction.
        auto& holder = slot.element ? document["elements"][*slot.element] : document;
        holder[slot.key] = *slot.text;
    }
    return document;
}

std::shared_ptr<const Json> SharedPictureDocument::ToShared() const
{
    if (slots_.empty()) {
        return rest_;
    }
    if (auto whole = whole_.lock()) {
        return whole;
    }
    auto whole = std::make_shared<const Json>(ToJson());
    // Remembered so that later calls return the same object while a caller holds it. This writes a
    // mutable member without a lock, even though the method is const.
    whole_ = whole;
    return whole;
}

std::vector<PictureText> SharedPictureDocument::Pictures() const
{
    std::vector<PictureText> pictures;
    pictures.reserve(slots_.size());
    for (const auto& slot : slots_) {
        pictures.push_back(slot.text);
    }
    return pictures;
}

std::int64_t SharedPictureDocument::HistoryBytes() const
{
    // The shared pictures are already null in rest_; any other value of a picture key is
    // measured as if it were null too.
    auto length = static_cast<std::int64_t>(CompactTextSize(*rest_));
    VisitPictureKeys(*rest_, [&](const Json& value, std::optional<std::size_t>, const char*) {
        if (!value.is_null()) {
            length += NullTextLength - static_cast<std::int64_t>(CompactTextSize(value));
        }
    });
    return ChargeOfLength(length);
}

std::int64_t SharedPictureDocument::HistoryBytesChanged(
    std::int64_t bytes, const Json& before, const Json& after, const std::vector<std::size_t>& changed)
{
    // The division is exact, as the charge is four times a length.
    std::int64_t length = bytes / 4;
    for (const std::size_t position : changed) {
        // Here before and after are the "elements" arrays. With 400 bytes and one item growing
        // from 30 to 35, the length goes from 100 to 105 and the result is 420. A position listed
        // twice would count its difference twice. Pictures may be in place or null, since both
        // measure as null.
        length += ElementHistoryLength(after.at(position)) - ElementHistoryLength(before.at(position));
    }
    return ChargeOfLength(length);
}

std::int64_t SharedPictureDocument::HistoryBytesMemberChanged(std::int64_t bytes, const Json& before, const Json& after)
{
    // Only the member's value is measured, so its key must be present on both sides. Going from
    // "A" to "ABCD" with 400 bytes gives 100 + 6 - 3 = 103, so 412.
    return ChargeOfLength(bytes / 4 + static_cast<std::int64_t>(CompactTextSize(after))
        - static_cast<std::int64_t>(CompactTextSize(before)));
}

// The two functions capture nothing and work only on the snapshot passed to them, so the history
// does not depend on any other object's lifetime.
BoundedHistory<SharedPictureDocument> NewDocumentHistory()
{
    return BoundedHistory<SharedPictureDocument>(
        [](const SharedPictureDocument& document) { return document.HistoryBytes(); },
        [](const SharedPictureDocument& document) { return document.Pictures(); });
}

}
