// One open label document: the current document and its scene, the file it belongs to, the
// dirty flag and bounded undo and redo histories. Every change of the document goes through here.
#pragma once

#include "core/budgets/BoundedHistory.h"
#include "core/document/SharedPictureDocument.h"
#include "core/json/Json.h"
#include "documents/editing/EditableDocumentServices.h"
#include "documents/paths/Paths.h"
#include "documents/publication/DocumentPublication.h"
#include "documents/publication/DocumentTarget.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Tamsel {

// A document as read from a file, with the hash of the file's bytes.
struct ReadSnapshot {
    std::shared_ptr<const Orvane::Core::Json> Document;
    std::string Hash;

    // The same document object and equal hashes.
    friend bool operator==(const ReadSnapshot&, const ReadSnapshot&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ReadSnapshot& snapshot);
};

// Belongs to the UI thread of its window and is not synchronised, except for subscribing to
// HistoryShortened. Each change builds the new scene first, so a document that cannot be
// rendered never becomes current; a failed call leaves the state as it was.
class EditableDocument {
public:
    using Json = Orvane::Core::Json;
    using DocumentPtr = std::shared_ptr<const Json>;
    using Mutator = std::function<void(Json& document)>;
    // Receives the number of undo steps left after older steps were forced out.
    using HistoryShortenedHandler = std::function<void(std::size_t undoSteps)>;
    using NewIdCallback = std::function<void(const std::string& newId)>;

    // Edits with the same key merge into one undo step within this many milliseconds.
    static constexpr std::int64_t MergeWindowMs = 1500;

    explicit EditableDocument(std::shared_ptr<SceneSource> scenes, std::shared_ptr<EditClock> clock = nullptr);
    EditableDocument(const EditableDocument&) = delete;
    EditableDocument& operator=(const EditableDocument&) = delete;

    // A deep copy of the current document; callers never receive the session's own object.
    std::optional<Json> Current() const;
    // The current document itself, or null: it never changes (an edit makes a new one), so readers
    // that only look need no copy.
    const DocumentPtr& CurrentShared() const noexcept { return current_; }
    std::optional<std::string> DocumentID() const;
    std::optional<std::string> DocumentTitle() const;
    const DocumentScene* Scene() const noexcept { return scene_.get(); }
    const std::optional<Paths::Selection>& Target() const noexcept { return target_; }
    const std::optional<std::string>& BoundHash() const noexcept { return boundHash_; }
    bool Dirty() const noexcept { return dirty_; }
    bool CanUndo() const noexcept { return !undo_.Empty(); }
    bool CanRedo() const noexcept { return !redo_.Empty(); }
    std::size_t UndoCount() const noexcept { return undo_.Count(); }
    std::size_t RedoCount() const noexcept { return redo_.Count(); }
    std::uint64_t LoadGeneration() const noexcept { return loadGeneration_; }
    std::uint64_t Version() const noexcept { return version_; }
    // Hash of the current document's compact text (or "null"), "True"/"False" for dirty, the two
    // history counts and the target's path, run together.
    std::string StateDigest() const;

    // Safe from any thread; the returned number removes the handler again.
    std::uint64_t SubscribeHistoryShortened(HistoryShortenedHandler handler);
    void UnsubscribeHistoryShortened(std::uint64_t subscription);

    // The file's document and the hash of its bytes; the state does not change.
    ReadSnapshot Capture(const Paths::Selection& selection) const;
    // As Capture, and the document must render; the state does not change.
    Json Read(const Paths::Selection& selection) const;
    // Makes the file's document current, clean, with the selection as its target.
    void Load(const Paths::Selection& selection);

    // A document without a file; the baseline when it is not unsaved.
    void New(const Json& document, bool unsaved);
    // A document restored after a crash, with the file and hash it had.
    void Recover(const Json& document, const std::optional<Paths::Selection>& target, bool dirty,
        const std::optional<std::string>& boundHash);

    // Lets the mutator change a copy of the current document; rapid edits under one key become
    // one undo step. NO_DOCUMENT without a document. `touched`, when given, names the ascending
    // positions in "elements" of the only items the mutator may change (it may still change other
    // members): while the number of elements stays, only those items are checked and built again.
    void Edit(const Mutator& mutator, const std::optional<std::string>& mergeKey = std::nullopt,
        const std::vector<std::size_t>* touched = nullptr);
    // Encodes, as shown, every barcode of `next` whose encoding keys differ from those of the current
    // document's element of the same "id", as an edit to `next` would; fails with the encoder's
    // failure. A document saved from a copy is checked as the edit would have checked it.
    void CheckChangedBarcodes(const Json& next) const;
    // The element of the document with the given element's "id", as it will be shown: variables
    // filled at the local current time, without counter values.
    static Json Shown(const Json& document, const Json& element);
    void RefreshScene();
    void Undo();
    void Redo();

    // After the user chose to keep a file another program changed: bind to its present bytes.
    void AcceptFileOnDisk();
    // Writes the given document (or the current one) to the selection through the safe
    // publication; saving under a new name gives the document a new "id".
    PublicationResult Save(const Paths::Selection& selection, const std::optional<Json>& document = std::nullopt,
        const std::optional<DocumentTarget>& expected = std::nullopt, const NewIdCallback& newId = {},
        const NewIdCallback& uncertainOutcome = {});
    void Close();

private:
    // A history entry; the identity tells whether it is the baseline or the last edited document.
    // Shared, so that a caller keeps the entry it pushes and can take the document back.
    struct Snapshot {
        std::shared_ptr<const Orvane::Core::SharedPictureDocument> document;
        std::uint64_t identity;
    };
    using History = Orvane::Core::BoundedHistory<Snapshot>;

    static History NewHistory();
    std::unique_ptr<DocumentScene> BuildScene(const DocumentPtr& document) const;
    // The scene of an edit of the current document that changed at most the items of "elements"
    // at the positions.
    std::unique_ptr<DocumentScene> BuildChangedScene(
        const DocumentPtr& document, const std::vector<std::size_t>& positions) const;
    // CheckChangedBarcodes for the items of next's "elements" at the positions, the others being
    // the current document's.
    void CheckChangedBarcodes(const Json& next, const std::vector<std::size_t>& positions) const;
    // Encodes the element as shown when its encoding keys differ from those of `earlier`.
    void CheckBarcodeChange(const Json& next, const Json& element, const Json* earlier) const;
    // A history entry of the current document, which stays current.
    Snapshot CurrentSnapshot() const;
    // Pushes an entry of the current document into `to`; a failed push leaves both as they were.
    void PushCurrent(History& to);
    void Start(DocumentPtr document, std::unique_ptr<DocumentScene> scene, const std::optional<Paths::Selection>& target,
        const std::optional<std::string>& boundHash, bool dirty, bool isBaseline);
    void MakeCurrent(DocumentPtr document, std::uint64_t identity, std::unique_ptr<DocumentScene> scene);
    // Whether the push forced older steps out, which the caller announces once the change is made.
    bool PushUndo(Snapshot snapshot);
    void Step(History& from, History& to);
    void GiveHistoriesId(const std::string& id);
    void NotifyHistoryShortened(std::size_t undoSteps);
    const Json& RequireDocument() const;

    std::shared_ptr<SceneSource> scenes_;
    std::shared_ptr<EditClock> clock_;

    DocumentPtr current_;
    std::uint64_t currentIdentity_ = 0;
    std::unique_ptr<DocumentScene> scene_;
    std::optional<Paths::Selection> target_;
    std::optional<std::string> boundHash_;
    bool dirty_ = false;
    std::optional<std::uint64_t> baseline_;
    History undo_;
    History redo_;
    std::optional<std::string> lastMergeKey_;
    std::int64_t lastEditTime_ = 0;
    std::optional<std::uint64_t> lastEdited_;
    std::uint64_t loadGeneration_ = 0;
    std::uint64_t version_ = 0;
    std::uint64_t nextIdentity_ = 1;

    mutable std::mutex subscribersLock_;
    std::map<std::uint64_t, HistoryShortenedHandler> subscribers_;
    std::uint64_t nextSubscription_ = 1;
};

}
