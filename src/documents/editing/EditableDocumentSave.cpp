// Saving the session's document through the safe publication, and what a save does to the state.
#include "documents/editing/EditableDocument.h"

#include "core/document/DateTimeText.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/PersistenceProbe.h"

#include <chrono>
#include <string_view>

namespace Tamsel {

using Orvane::Core::GuidText;
using Orvane::Core::Json;
using Orvane::Core::JsonEqual;
using Orvane::Core::SharedPictureDocument;
using Orvane::Core::ValueRules;

namespace {

// Saving publishes a stamped copy of the current document and adopts it as current only once the
// publication has returned. The copy, its scene and its text are all made beforehand, so a failure
// in any of them reaches the caller before the histories, the target or the baseline are touched.
// Afterwards the histories, the current document, the target with its hash and the clean baseline
// are brought in line with what was written.
constexpr const char* ChangedWhileSaving = "Документ изменился во время сохранения";

std::span<const unsigned char> BytesOf(const std::string& text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}

// Replaces only the document of each entry, leaving its other fields alone. Without this, an undo
// or redo after "save as" would bring back the id of the earlier file's document while the session
// is bound to the new one.
void EditableDocument::GiveHistoriesId(const std::string& id)
{
    for (History* history : {&undo_, &redo_}) {
        for (Snapshot& entry : history->Values()) {
            Json document = entry.document->ToJson();
            document["id"] = id;
            // Built from the entry itself so that its picture texts, and their charges, stay shared.
            entry.document = std::make_shared<const SharedPictureDocument>(std::move(document), entry.document.get());
        }
    }
}

PublicationResult EditableDocument::Save(const Paths::Selection& selection, const std::optional<Json>& document,
    const std::optional<DocumentTarget>& expected, const NewIdCallback& newId, const NewIdCallback& uncertainOutcome)
{
    selection.Revalidate(true);
    const Json& current = RequireDocument();
    // These three values are compared again by stillCurrent while the publication runs.
    const std::uint64_t notedIdentity = currentIdentity_;
    const std::uint64_t notedGeneration = loadGeneration_;
    const std::uint64_t notedVersion = version_;
    const std::string& path = selection.Path();

    // For the session's own file the expected state carries the hash of the text last bound to it,
    // and the caller's `expected` is ignored. For another path the caller's expectation counts,
    // and without one the state is captured now.
    const bool sameFile = target_ && Paths::SameDocumentPath(target_->Path(), path);
    const DocumentTarget expectedState = sameFile ? DocumentTarget(target_->Path(), boundHash_)
        : expected                                ? *expected
                                                  : DocumentTarget::Capture(selection);

    Json saved = document ? *document : current;
    // Compared before the id and modifiedAt are set, since the new time alone would make an
    // unedited document look changed.
    const bool savedIsCurrent = JsonEqual(saved, current);
    // A first save of a document without a file keeps its id; "save as" makes a new document.
    const bool newName = target_ && !sameFile;
    std::optional<std::string> id;
    if (newName) {
        id = GuidText::New();
        saved["id"] = *id;
    }
    saved["modifiedAt"] = Orvane::Core::DateTimeText::Utc(std::chrono::system_clock::now());

    PersistenceProbe::At("document.save-preflight", path);
    auto savedDocument = std::make_shared<const Json>(std::move(saved));
    // Built before anything is written, so a document whose scene cannot be built is not
    // published.
    auto scene = BuildScene(savedDocument);
    PersistenceProbe::At("document.serialize", path);
    const std::string text = ValueRules::WriteIndented(*savedDocument);
    PersistenceProbe::At("document.prepared", path);

    const auto stillCurrent = [&] {
        if (!current_ || currentIdentity_ != notedIdentity || loadGeneration_ != notedGeneration
            || version_ != notedVersion) {
            throw InvalidDataError(ChangedWhileSaving);
        }
    };
    DocumentPublication::Callback beforeReplace;
    DocumentPublication::UncertainOutcome uncertain;
    if (newName && newId) {
        // These callbacks hold Save's locals by reference, so they may run only until Save
        // returns.
        beforeReplace = [&] { newId(*id); };
    }
    if (newName && uncertainOutcome) {
        uncertain = [&](const std::optional<std::string>& idOnDisk) {
            // An id on disk equal to the new one is not reported. An empty idOnDisk differs from
            // the set id, so it is.
            if (idOnDisk != id) {
                uncertainOutcome(*id);
            }
        };
    }
    PublicationResult result
        = DocumentPublication::Publish(selection, expectedState, BytesOf(text), stillCurrent, beforeReplace, uncertain);

    if (newName) {
        GiveHistoriesId(*id);
    }
    bool shortened = false;
    // When the caller's document differs from the current one, the save is an undoable step: the
    // current one goes to the undo history and the redo entries no longer follow from it.
    // Otherwise both histories keep their entries.
    if (!savedIsCurrent) {
        // The renamed copy is another document object than the current one.
        Json previous = current;
        std::uint64_t previousIdentity = currentIdentity_;
        if (newName) {
            previous["id"] = *id;
            previousIdentity = nextIdentity_++;
        }
        const SharedPictureDocument* newest = undo_.Empty() ? nullptr : undo_.Peek().document.get();
        auto entry = std::make_shared<const SharedPictureDocument>(std::move(previous), newest);
        const std::int64_t bytes = entry->HistoryBytes();
        shortened = PushUndo(Snapshot{std::move(entry), previousIdentity, bytes});
        redo_.Clear();
    }

    // A fresh identity even when the content was the same, because the stamped copy is a new
    // object; the baseline takes the same identity.
    const std::uint64_t identity = nextIdentity_++;
    MakeCurrent(std::move(savedDocument), identity, std::move(scene));
    target_ = selection;
    // The next save to this file expects this hash on disk.
    boundHash_ = ValueRules::Hash(text);
    dirty_ = false;
    baseline_ = identity;
    ++version_;
    // Told last, so that whoever listens finds the save's state complete.
    if (shortened) {
        NotifyHistoryShortened(undo_.Count());
    }
    return result;
}

}
