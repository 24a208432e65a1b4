// The saved versions of one label document: a snapshot file per version, described by a managed
// store's index, at most a fixed number kept; snapshots are deleted only when provably its own.
#include "documents/editing/DocumentHistory.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/editing/DocumentCodec.h"
#include "documents/editing/DocumentHistoryItem.h"
#include "documents/editing/DocumentHistorySnapshot.h"
#include "documents/host/DocumentsHost.h"
#include "documents/paths/Paths.h"
#include "documents/publication/PublicationException.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <set>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
namespace PathText = Orvane::Platform::PathText;
using Orvane::Core::GuidText;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// Stores versions of a document as snapshot files and lists them in the index held by store_.
// Append writes the snapshot before it publishes the index item, so a failure between the two
// leaves a stray file rather than an item without one. It then deletes snapshots that have left
// both index generations. Read accepts only an item the current index lists, and checks the file's
// hash and document id. Deletions pass through RemoveOwned, which compares name and hash first.
std::string HistoryFolder(const std::string& root, const std::string& documentId, std::int32_t versionLimit)
{
    // The id becomes a folder name, so it must parse as a GUID before it is joined to the path.
    if (!GuidText::Parses(documentId) || versionLimit < 1 || versionLimit > DocumentHistory::MaxVersions) {
        throw InvalidDataError("Неверная история документа");
    }
    return PathText::Join(PathText::Join(root, "history"), documentId);
}

// The "file" names of the items of an index generation.
void CollectFiles(const std::vector<Json>& items, std::set<std::string>& files)
{
    for (const Json& item : items) {
        if (item.contains("file") && item["file"].is_string()) {
            files.insert(item["file"].get<std::string>());
        }
    }
}

// An absent or non-text member gives nullopt, which equals no actual string, so the hash and id
// comparisons below fail on it.
std::optional<std::string> TextMember(const Json& item, const char* key)
{
    if (!item.is_object() || !item.contains(key) || !item[key].is_string()) {
        return std::nullopt;
    }
    return item[key].get<std::string>();
}

}

// The validator captures this and reads documentId_ and folder_ through it, so it is tied to this
// object's address.
DocumentHistory::DocumentHistory(const std::string& root, const std::string& documentId, std::int32_t versionLimit)
    : documentId_(documentId)
    , folder_(HistoryFolder(root, documentId, versionLimit))
    , versionLimit_(versionLimit)
    , store_(folder_, versionLimit,
          [this](const Json& item) { DocumentHistoryItem::Validate(item, documentId_, folder_); }, IndexByteLimit)
{
}

void DocumentHistory::Append(
    const Json& document, const std::optional<std::string>& sessionId, const std::optional<std::string>& sourcePath)
{
    DocumentsHost::ValidateDocument(document);
    // sessionId is optional in type only: a missing one is refused like one that is no GUID.
    if (!document.contains("id") || !document["id"].is_string() || document["id"].get<std::string>() != documentId_
        || !sessionId || !GuidText::Parses(*sessionId)) {
        throw InvalidDataError("Неверное происхождение снимка");
    }
    // An index that failed to load stops the append before any folder or file is made.
    if (store_.LoadError()) {
        throw InvalidDataError(*store_.LoadError());
    }
    const std::string text = Orvane::Core::CompactText(document);
    if (static_cast<std::int64_t>(text.size()) > DocumentHistoryItem::SnapshotLimit) {
        throw InvalidDataError("Слишком много данных");
    }
    const std::string sha256 = ValueRules::Hash(text);
    const std::vector<Json> kept = ManagedStore::SnapshotRows(store_.Current());
    // Only the newest version is compared. Saving A, A, B, A keeps three versions: A, B, A.
    if (!kept.empty() && TextMember(kept.back(), "sha256") == sha256) {
        return;
    }

    Paths::NoLinks(folder_);
    // The root itself is made by the start sequence; "history" below it may be missing.
    Orvane::Platform::FolderCreation::CreateMissing(PathText::Parent(folder_));
    Orvane::Platform::FolderCreation::CreateMissing(folder_);
    const std::string versionId = GuidText::New();
    const std::string snapshotPath = PathText::Join(folder_, DocumentHistoryItem::SnapshotName(versionId));
    Paths::NoLinks(snapshotPath);
    // The name comes from a fresh id, so an existing entry is a conflict and is not overwritten.
    if (FileSystem::Inspect(snapshotPath) != FileSystem::EntryKind::Missing) {
        throw InvalidDataError("Конфликт снимка истории");
    }
    Paths::Atomic(snapshotPath, text, static_cast<std::int32_t>(DocumentHistoryItem::SnapshotLimit));

    const Json item = DocumentHistoryItem::Make(
        versionId, documentId_, *sessionId, sourcePath, sha256, ValueRules::S(document, "title"));
    try {
        store_.Mutate([&](Json& items) {
            items.push_back(item);
            // The newest item is at the back, so the oldest go from the front: with a limit of 3,
            // v1 v2 v3 plus v4 leaves v2 v3 v4. The loop also trims a list that was longer than
            // the limit.
            while (items.size() > static_cast<std::size_t>(versionLimit_)) {
                items.erase(items.begin());
            }
        });
    } catch (const PublicationException& failure) {
        // The index may hold the new item: its snapshot has to stay.
        if (failure.State() != PublicationState::Uncertain) {
            // In the other states the snapshot just written is removed again before the failure is
            // passed on.
            RemoveOwnedQuietly(item);
        }
        throw;
    } catch (...) {
        RemoveOwnedQuietly(item);
        throw;
    }
    maintenanceWarning_ = store_.MaintenanceWarning();

    // A dropped version's snapshot goes only once it has left both index generations, so that
    // restoring the previous index finds its snapshots.
    std::set<std::string> stillListed;
    CollectFiles(ManagedStore::SnapshotRows(store_.Current()), stillListed);
    CollectFiles(store_.PreviousItems(), stillListed);
    for (const Json& retired : store_.RetiredItems()) {
        const std::optional<std::string> file = TextMember(retired, "file");
        // A retired item whose file either generation still names keeps its snapshot for now.
        if (file && stillListed.contains(*file)) {
            continue;
        }
        try {
            RemoveOwned(retired);
        } catch (const std::exception&) {
            // The new version is already published, so a failed clean-up becomes a warning, not a
            // failed save. It replaces the store's own warning, and the loop goes on.
            maintenanceWarning_ = "Версия сохранена. Не удалось удалить устаревшие копии из истории. Если сообщение "
                                  "повторится, обратитесь в поддержку.";
        }
    }
}

Json DocumentHistory::Read(const Json& item) const
{
    bool listed = false;
    for (const Json& row : ManagedStore::Rows(store_.Current())) {
        // The whole item is compared, so one that was altered or has since left the index is
        // refused.
        listed = listed || Orvane::Core::JsonEqual(row, item);
    }
    const std::optional<std::string> file = TextMember(item, "file");
    if (!listed || !file) {
        throw InvalidDataError("История изменилась. Повторите действие");
    }
    const std::optional<std::vector<unsigned char>> bytes
        = DocumentHistorySnapshot::ReadWithinLimit(PathText::Join(folder_, *file));
    if (!bytes) {
        throw InvalidDataError("Снимок недоступен");
    }
    // The bytes are checked against the indexed hash before they are parsed.
    if (TextMember(item, "sha256") != ValueRules::Hash(*bytes)) {
        throw InvalidDataError("Снимок истории повреждён; исходные данные сохранены");
    }
    // The codec may strip declared newer features, so the result can hold less than the file, and
    // this call replaces what LastRemovedFeatures reports on this thread.
    Json decoded = Orvane::Documents::DocumentCodec::Read(*bytes);
    if (TextMember(decoded, "id") != documentId_) {
        throw InvalidDataError("Снимок относится к другому документу");
    }
    return decoded;
}

// Deletes a snapshot only when its name follows from the item's id and its bytes match the item's
// hash. Otherwise it returns quietly and the file stays.
void DocumentHistory::RemoveOwned(const Json& item) const
{
    const std::optional<std::string> id = TextMember(item, "id");
    const std::optional<std::string> file = TextMember(item, "file");
    // Requiring the derived name keeps an index item from naming some other file for deletion.
    if (!id || !file || !GuidText::Parses(*id) || *file != DocumentHistoryItem::SnapshotName(*id)) {
        return;
    }
    const std::string path = PathText::Join(folder_, *file);
    const std::optional<std::vector<unsigned char>> bytes = DocumentHistorySnapshot::ReadWithinLimit(path);
    if (bytes && TextMember(item, "sha256") == ValueRules::Hash(*bytes)) {
        FileSystem::Remove(path);
    }
}

// For use inside Append's catch blocks, where a second exception would replace the one being
// reported.
void DocumentHistory::RemoveOwnedQuietly(const Json& item) const noexcept
{
    try {
        RemoveOwned(item);
    } catch (...) {
        // The failure that made the snapshot an orphan is the one the caller learns.
    }
}

}
