// The editing session's state: reading it, opening documents, undo and redo, closing.
#include "documents/editing/EditableDocument.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "documents/editing/DocumentCodec.h"
#include "documents/paths/PersistenceProbe.h"

#include <chrono>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Tamsel {

using Orvane::Core::CompactText;
using Orvane::Core::Json;
using Orvane::Core::SharedPictureDocument;
using Orvane::Core::ValueRules;

// A steady clock does not jump when the wall clock is set, so the merge window stays true. The
// value has a meaning only as a difference from another reading.
std::int64_t SteadyEditClock::Milliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

std::ostream& operator<<(std::ostream& out, const ReadSnapshot& snapshot)
{
    out << "ReadSnapshot" << " { " << "Document = " << (snapshot.Document ? CompactText(*snapshot.Document) : "null")
        << ", Hash = " << snapshot.Hash << " " << "}";
    return out;
}

namespace {

// A missing document, a missing key and a value that is no string all give none, so callers need
// no check of their own.
std::optional<std::string> TextOf(const EditableDocument::DocumentPtr& document, const char* key)
{
    if (!document) {
        return std::nullopt;
    }
    const auto found = document->find(key);
    if (found == document->end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

}

// Without a clock the steady one is used; a scene source is required, and a null one is refused.
EditableDocument::EditableDocument(std::shared_ptr<SceneSource> scenes, std::shared_ptr<EditClock> clock)
    : scenes_(std::move(scenes)),
      clock_(clock ? std::move(clock) : std::make_shared<SteadyEditClock>()),
      undo_(NewHistory()),
      redo_(NewHistory())
{
    if (!scenes_) {
        throw std::invalid_argument("scenes");
    }
}

// The first callback returns the charge stored in the entry, so the history does not measure a
// document again; the second gives the entry's pictures.
EditableDocument::History EditableDocument::NewHistory()
{
    return History([](const Snapshot& entry) { return entry.bytes; },
        [](const Snapshot& entry) { return entry.document->Pictures(); });
}

std::optional<Json> EditableDocument::Current() const
{
    if (!current_) {
        return std::nullopt;
    }
    return *current_;
}

std::optional<std::string> EditableDocument::DocumentID() const
{
    return TextOf(current_, "id");
}

std::optional<std::string> EditableDocument::DocumentTitle() const
{
    return TextOf(current_, "title");
}

// With no document, no target, a clean state and empty histories the hashed text is "nullFalse00".
// The version and the load generation are left out, so they can rise without changing the digest.
std::string EditableDocument::StateDigest() const
{
    std::string text = current_ ? CompactText(*current_) : "null";
    text += dirty_ ? "True" : "False";
    text += std::to_string(undo_.Count());
    text += std::to_string(redo_.Count());
    if (target_) {
        text += target_->Path();
    }
    return ValueRules::Hash(std::string_view(text));
}

// Numbers are handed out in rising order and not reused, so an old number cannot remove a later
// handler.
std::uint64_t EditableDocument::SubscribeHistoryShortened(HistoryShortenedHandler handler)
{
    std::lock_guard lock(subscribersLock_);
    const std::uint64_t subscription = nextSubscription_++;
    subscribers_.emplace(subscription, std::move(handler));
    return subscription;
}

void EditableDocument::UnsubscribeHistoryShortened(std::uint64_t subscription)
{
    std::lock_guard lock(subscribersLock_);
    subscribers_.erase(subscription);
}

// Works on copies taken under the lock, so a handler removed meanwhile may still get this call. A
// handler that throws keeps the later ones from being called.
void EditableDocument::NotifyHistoryShortened(std::size_t undoSteps)
{
    std::vector<HistoryShortenedHandler> handlers;
    {
        // Called outside the lock, so that a handler may unsubscribe.
        std::lock_guard lock(subscribersLock_);
        for (const auto& [subscription, handler] : subscribers_) {
            handlers.push_back(handler);
        }
    }
    for (const auto& handler : handlers) {
        handler(undoSteps);
    }
}

// Turns a null scene into a failure here, so callers can install the result unchecked. Null
// changes ask for a scene without reference to an earlier one.
std::unique_ptr<DocumentScene> EditableDocument::BuildScene(const DocumentPtr& document, const ElementChanges* changes) const
{
    auto scene = scenes_->Build(document, changes);
    if (!scene) {
        throw std::logic_error("The scene source gave no scene");
    }
    return scene;
}

const Json& EditableDocument::RequireDocument() const
{
    if (!current_) {
        throw TamselError("NO_DOCUMENT", "");
    }
    return *current_;
}

EditableDocument::Snapshot EditableDocument::CurrentSnapshot() const
{
    // The entry an undo or a redo took the document from goes back as it was. Otherwise built from
    // the newest undo entry so that unchanged pictures stay shared with it; the current document
    // never changes, so the entry shares it unless it has pictures to take out.
    std::shared_ptr<const SharedPictureDocument> document = currentEntry_;
    if (!document) {
        const SharedPictureDocument* previous = undo_.Empty() ? nullptr : undo_.Peek().document.get();
        document = std::make_shared<const SharedPictureDocument>(current_, previous);
    }
    // A charge already known from the last edit or step is reused, which saves measuring the whole
    // document.
    const std::int64_t bytes = currentBytes_ ? *currentBytes_ : document->HistoryBytes();
    return Snapshot{std::move(document), currentIdentity_, bytes};
}

void EditableDocument::PushCurrent(History& to)
{
    to.Push(CurrentSnapshot());
}

// The document and the hash come from the same bytes, so they agree even if the file changes right
// after the read.
ReadSnapshot EditableDocument::Capture(const Paths::Selection& selection) const
{
    selection.Revalidate(false);
    PersistenceProbe::At("document.read", selection.Path());
    const std::vector<unsigned char> bytes = DocumentTarget::Read(selection.Path());
    PersistenceProbe::At("document.captured", selection.Path());
    auto document = std::make_shared<const Json>(Orvane::Documents::DocumentCodec::Read(bytes));
    return ReadSnapshot{std::move(document), ValueRules::Hash(bytes)};
}

// The scene is built only to prove that the document renders, then dropped.
Json EditableDocument::Read(const Paths::Selection& selection) const
{
    ReadSnapshot snapshot = Capture(selection);
    BuildScene(snapshot.Document);
    return *snapshot.Document;
}

void EditableDocument::Load(const Paths::Selection& selection)
{
    ReadSnapshot snapshot = Capture(selection);
    PersistenceProbe::At("document.load-preflight", selection.Path());
    auto scene = BuildScene(snapshot.Document);
    PersistenceProbe::At("document.load-revalidate", selection.Path());
    // The selection is checked again because the path may have changed while the file was read and
    // the scene built. Up to here the session is untouched, so a failure leaves the former
    // document open.
    selection.Revalidate(false);
    Start(snapshot.Document, std::move(scene), selection, snapshot.Hash, false, true);
}

// An unsaved document starts dirty and without a baseline, so undoing back to it does not make it
// clean.
void EditableDocument::New(const Json& document, bool unsaved)
{
    auto copy = std::make_shared<const Json>(document);
    auto scene = BuildScene(copy);
    Start(std::move(copy), std::move(scene), std::nullopt, std::nullopt, unsaved, !unsaved);
}

// The hash is taken as given and the file is not read, so a change made to it meanwhile is not
// noticed here.
void EditableDocument::Recover(const Json& document, const std::optional<Paths::Selection>& target, bool dirty,
    const std::optional<std::string>& boundHash)
{
    auto copy = std::make_shared<const Json>(document);
    auto scene = BuildScene(copy);
    Start(std::move(copy), std::move(scene), target, boundHash, dirty, !dirty);
}

// The caller must have built the scene from this same document. The old histories are emptied
// because their entries belong to the document being replaced.
void EditableDocument::Start(DocumentPtr document, std::unique_ptr<DocumentScene> scene,
    const std::optional<Paths::Selection>& target, const std::optional<std::string>& boundHash, bool dirty,
    bool isBaseline)
{
    const std::uint64_t identity = nextIdentity_++;
    MakeCurrent(std::move(document), identity, std::move(scene));
    target_ = target;
    boundHash_ = boundHash;
    dirty_ = dirty;
    // With no baseline the comparison in Step finds a difference for every identity, so each undo
    // or redo leaves the document dirty.
    baseline_ = isBaseline ? std::optional(identity) : std::nullopt;
    undo_.Clear();
    redo_.Clear();
    lastMergeKey_.reset();
    lastEdited_.reset();
    ++loadGeneration_;
    ++version_;
}

// Drops the step changes, charge and history entry, which describe the document being replaced. A
// caller that knows the new ones must therefore set them after this call, as Step does.
void EditableDocument::MakeCurrent(DocumentPtr document, std::uint64_t identity, std::unique_ptr<DocumentScene> scene)
{
    current_ = std::move(document);
    currentIdentity_ = identity;
    stepChanges_.reset();
    currentBytes_.reset();
    currentEntry_.reset();
    // The old scene is disposed here, after the new one is in place.
    scene_ = std::move(scene);
}

// A failed build leaves the old scene in place. The document, its identity and the version stay as
// they are.
void EditableDocument::RefreshScene()
{
    if (current_) {
        scene_ = BuildScene(current_);
    }
}

void EditableDocument::Undo()
{
    Step(undo_, redo_);
}

void EditableDocument::Redo()
{
    Step(redo_, undo_);
}

// Moves one entry from one history to the other by way of the current document. With undo entries
// 1 and 2, current 3 and an empty redo, an undo makes 2 current and leaves 1 in undo and 3 in
// redo.
void EditableDocument::Step(History& from, History& to)
{
    if (from.Empty() || !current_) {
        return;
    }
    // Only peeked at, so that a document that fails to render stays in its history.
    DocumentPtr restored = from.Peek().document->ToShared();
    std::optional<ElementChanges> changes = ElementChanges::Between(current_, *restored);
    if (changes) {
        // A borrowed pointer: it holds during the build because the old scene is replaced only in
        // MakeCurrent.
        changes->BaseScene = scene_.get();
    }
    auto scene = BuildScene(restored, changes ? &*changes : nullptr);
    // Must come before MakeCurrent, while the document being left is still current, and before the
    // pop, so that a failed push does not lose the entry.
    PushCurrent(to);
    Snapshot entry = from.Pop();
    MakeCurrent(std::move(restored), entry.identity, std::move(scene));
    currentBytes_ = entry.bytes;
    // Kept so that the opposite step can push this same entry back without building it anew.
    currentEntry_ = std::move(entry.document);
    if (changes) {
        stepChanges_ = std::move(changes->Changed);
    }
    // Identities are compared, not contents. Loaded as 5 and edited to 6, the document is clean
    // again after an undo to 5 and dirty after a redo to 6.
    dirty_ = baseline_ != currentIdentity_;
    ++version_;
}

// Only the bound hash changes: the document, its histories and the dirty flag stay. Without a
// target nothing happens.
void EditableDocument::AcceptFileOnDisk()
{
    if (target_) {
        boundHash_ = DocumentTarget::OptionalHash(target_->Path());
    }
}

// Subscribers and the identity counter outlive the document, so the session can open another one.
// Both counters rise, even when nothing was open.
void EditableDocument::Close()
{
    ++loadGeneration_;
    ++version_;
    current_.reset();
    stepChanges_.reset();
    currentBytes_.reset();
    currentEntry_.reset();
    scene_.reset();
    target_.reset();
    boundHash_.reset();
    dirty_ = false;
    baseline_.reset();
    undo_.Clear();
    redo_.Clear();
    lastMergeKey_.reset();
    lastEdited_.reset();
}

}
