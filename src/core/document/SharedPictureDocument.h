// A label document held with its pictures as shared immutable texts, the form of undo snapshots.
#pragma once

#include "core/budgets/BoundedHistory.h"
#include "core/json/Json.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Orvane::Core {

// Copies share the picture texts instead of duplicating them, so an unchanged picture of several
// megabytes costs its memory, and its history charge, once however many snapshots hold it.
// Pictures are the non-empty string values of the document's "backgroundImageBase64" and
// "previewPNGBase64" and of each element's "imageBase64".
class SharedPictureDocument {
public:
    // Moves the picture texts out of the document without copying them. A picture whose text
    // equals one that `copiedFrom` holds takes that text object instead: a snapshot taken out as
    // JSON, edited and brought back keeps sharing its unchanged pictures.
    explicit SharedPictureDocument(Json document, const SharedPictureDocument* copiedFrom = nullptr);
    // A document that never changes while anyone holds it: without a picture it is held as it is,
    // so a snapshot of the current document costs no copy; with one it is copied as above.
    explicit SharedPictureDocument(
        std::shared_ptr<const Json> document, const SharedPictureDocument* copiedFrom = nullptr);

    // The whole document, pictures in place; this copies the picture texts.
    Json ToJson() const;
    // The same document, never to be changed: the one held when it has no picture, else the one
    // it was made of or last gave while anyone still holds that, else ToJson. An undone edit thus
    // brings back the very document it replaced. Not safe to call from two threads at once.
    std::shared_ptr<const Json> ToShared() const;

    // The picture texts: the document's two, then the elements' in element order.
    std::vector<PictureText> Pictures() const;

    // Four times the UTF-8 length of the document's compact text with the value of every
    // picture key written as null (empty and non-text values included).
    // std::overflow_error when that does not fit 64 bits.
    std::int64_t HistoryBytes() const;
    // HistoryBytes of a document made of one whose HistoryBytes are `bytes` by changing only the
    // items of its "elements" at the positions `changed`, from those of `before` to those of
    // `after`: the other items and members, and so their length, are the same.
    static std::int64_t HistoryBytesChanged(
        std::int64_t bytes, const Json& before, const Json& after, const std::vector<std::size_t>& changed);
    // HistoryBytes of a document made of one whose HistoryBytes are `bytes` by changing a member
    // that holds no pictures from `before` to `after`.
    static std::int64_t HistoryBytesMemberChanged(std::int64_t bytes, const Json& before, const Json& after);

private:
    struct Slot {
        std::optional<std::size_t> element; // none: the document itself
        const char* key;
        PictureText text;
    };

    // Takes the pictures out of a document of its own.
    void Share(Json& document, const SharedPictureDocument* copiedFrom);

    // The document with the value of each shared picture set to null; never null.
    std::shared_ptr<const Json> rest_;
    std::vector<Slot> slots_;
    // The whole document with its pictures, not kept alive by this one.
    mutable std::weak_ptr<const Json> whole_;
};

// The history of label document snapshots: HistoryBytes as the own cost, Pictures as the pictures.
BoundedHistory<SharedPictureDocument> NewDocumentHistory();

}
