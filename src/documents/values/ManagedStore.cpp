// A private folder whose content one JSON index describes: a list of items, each with a GUID
// "id". Changes go through one read-modify-write that another running copy cannot interleave
// with; the index before the last change is kept as a previous generation and can be restored.
#include "documents/values/ManagedStore.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/host/DocumentsHost.h"
#include "documents/paths/Paths.h"
#include "documents/paths/RuntimeArea.h"
#include "documents/publication/RunningCopyGuard.h"
#include "platform/files/PathText.h"

#include <stdexcept>
#include <utility>

namespace Tamsel {

namespace PathText = Orvane::Platform::PathText;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;
using Bytes = ManagedStoreIndex::Bytes;

namespace {

constexpr std::string_view IndexName = "index.json";
constexpr std::string_view PreviousName = "previous.json";
constexpr std::string_view LockName = ".write.lock";

}

ManagedStore::ManagedStore(const std::string& folder, std::int32_t itemLimit, ItemValidator validator, std::int32_t byteLimit)
    : folder_(PathText::Absolute(folder))
    , itemLimit_(itemLimit)
    , validator_(std::move(validator))
    , byteLimit_(byteLimit)
    , current_(ManagedStoreIndex::Empty())
{
    if (!validator_) {
        throw std::invalid_argument("validator");
    }
    Load();
}

// Copies the referenced rows, so the result outlives the index it came from.
std::vector<Json> ManagedStore::SnapshotRows(const Json& index)
{
    std::vector<Json> rows;
    for (const Json& row : Rows(index)) {
        rows.push_back(row);
    }
    return rows;
}

// Elements that are not objects are skipped, and an index of another shape gives an empty list.
// Changing or destroying the index can leave the references dangling.
std::vector<std::reference_wrapper<const Json>> ManagedStore::Rows(const Json& index)
{
    std::vector<std::reference_wrapper<const Json>> rows;
    if (!index.is_object() || !index.contains("items") || !index["items"].is_array()) {
        return rows;
    }
    for (const Json& item : index["items"]) {
        if (item.is_object()) {
            rows.emplace_back(item);
        }
    }
    return rows;
}

std::vector<Json> ManagedStore::PreviousItems() const
{
    return previous_ ? SnapshotRows(*previous_) : std::vector<Json>();
}

std::string ManagedStore::File(std::string_view name) const
{
    return PathText::Join(folder_, name);
}

// The two files are read in separate try blocks, so a damaged index still lets previousHash_ be
// set, which RecoverPrevious compares with. A failure of either file sets loadError_, and Mutate
// then refuses to write.
void ManagedStore::Load()
{
    try {
        if (!RuntimeArea::Contains(folder_)) {
            throw InvalidDataError("Библиотека вне частного хранилища");
        }
        // Set before the index is read: a damaged index in the right place must not make Lock
        // refuse, or RecoverPrevious could not run.
        usable_ = true;
        Paths::NoLinks(folder_);
        const std::optional<Bytes> bytes = ManagedStoreIndex::Read(File(IndexName), byteLimit_);
        if (bytes) {
            // Hashed before parsing, so the hash describes the file even when Parse throws, and
            // RecoverPrevious can still compare a damaged index with it.
            currentHash_ = ValueRules::Hash(*bytes);
            current_ = ManagedStoreIndex::Parse(*bytes, byteLimit_, itemLimit_, validator_);
        }
    } catch (const std::exception& failure) {
        loadError_ = failure.what();
    }
    try {
        const std::optional<Bytes> bytes = ManagedStoreIndex::Read(File(PreviousName), byteLimit_);
        if (bytes) {
            previousHash_ = ValueRules::Hash(*bytes);
            previous_ = ManagedStoreIndex::Parse(*bytes, byteLimit_, itemLimit_, validator_);
        }
    } catch (const std::exception& failure) {
        loadError_ = (loadError_ ? *loadError_ + "; " : std::string()) + "Предыдущее поколение: " + failure.what();
    }
}

Orvane::Platform::LockFile ManagedStore::Lock() const
{
    if (!usable_) {
        throw InvalidDataError("Недопустимое частное хранилище");
    }
    return RunningCopyGuard::Lock(folder_, folder_, File(LockName));
}

// Edits a copy and takes it over once the file is written, so a throwing edit, check or write
// leaves current_ and revision_ as they were. retired_ and the warning are cleared first, even
// when the edit is then refused.
void ManagedStore::Mutate(const Edit& edit, std::optional<std::int64_t> expectedRevision)
{
    retired_.clear();
    maintenanceWarning_.reset();
    if (loadError_) {
        throw InvalidDataError("Исходная библиотека сохранена; изменения заблокированы: " + *loadError_);
    }
    if (expectedRevision && *expectedRevision != revision_) {
        throw InvalidDataError("Библиотека изменилась; повторите действие");
    }
    if (!edit) {
        throw std::invalid_argument("edit");
    }
    // Held until return, so the comparison with the stored hashes, the edit and both writes are
    // one step for other copies taking this lock.
    const auto lock = Lock();
    const std::optional<Bytes> oldIndexBytes =
        RunningCopyGuard::Unchanged(ManagedStoreIndex::Read(File(IndexName), byteLimit_), currentHash_);
    RunningCopyGuard::Unchanged(ManagedStoreIndex::Read(File(PreviousName), byteLimit_), previousHash_);

    Json working = current_;
    edit(working["items"]);
    // The edit may leave anything in the items, so the result passes the same check as a loaded
    // file. With an item limit of 2, adding a third item throws here, before index.json is
    // written.
    Json result = ManagedStoreIndex::Checked(working, itemLimit_, validator_);
    const std::string text = Orvane::Core::CompactText(result);
    if (static_cast<std::int64_t>(text.size()) > byteLimit_) {
        throw InvalidDataError("Библиотека превышает предел");
    }
    // Writing equal content would replace the previous generation with a copy of the current one,
    // so nothing is written and revision_ stays.
    if (Orvane::Core::JsonEqual(current_, result)) {
        return;
    }
    const Bytes bytes(text.begin(), text.end());
    Paths::Atomic(File(IndexName), bytes, byteLimit_);
    Json oldIndex = std::exchange(current_, std::move(result));
    currentHash_ = ValueRules::Hash(bytes);
    ++revision_;
    if (oldIndexBytes) {
        UpdatePrevious(*oldIndexBytes, std::move(oldIndex));
    }
}

// Runs after the new index is in place. If the files held B and A and C was just written, B's
// bytes replace A in previous.json and A's items go to retired_, copied before previous_ is
// overwritten. A failed write leaves previous_ and previousHash_ unchanged.
void ManagedStore::UpdatePrevious(const Bytes& oldIndexBytes, Json oldIndex)
{
    try {
        Paths::Atomic(File(PreviousName), oldIndexBytes, byteLimit_);
        // The generation that was in previous.json has now left both files.
        retired_ = PreviousItems();
        previous_ = std::move(oldIndex);
        previousHash_ = ValueRules::Hash(oldIndexBytes);
    } catch (const std::exception& failure) {
        // The change is in place; only the backup is behind, so nothing is retired.
        maintenanceWarning_ = "Изменения сохранены. Не удалось обновить резервную копию библиотеки. Проверьте доступ к "
                              "папке и свободное место.";
        DocumentsHost::Write({"store-backup-failed", File(PreviousName), failure.what()});
    }
}

// Reads, compares and parses the previous file before writing anything, so a missing or damaged
// one leaves index.json as it is. Afterwards both files hold the same bytes and share one hash.
void ManagedStore::RecoverPrevious()
{
    const auto lock = Lock();
    const std::optional<Bytes> previousBytes =
        RunningCopyGuard::Unchanged(ManagedStoreIndex::Read(File(PreviousName), byteLimit_), previousHash_);
    if (!previousBytes) {
        throw InvalidDataError("Предыдущая версия недоступна");
    }
    Json restored = ManagedStoreIndex::Parse(*previousBytes, byteLimit_, itemLimit_, validator_);
    const std::optional<Bytes> indexBytes =
        RunningCopyGuard::Unchanged(ManagedStoreIndex::Read(File(IndexName), byteLimit_), currentHash_);
    // The aside copy must come before index.json is replaced, since that write drops its present
    // bytes.
    if (indexBytes) {
        Paths::Atomic(File("unreadable-" + Orvane::Core::GuidText::NewCompact() + ".json"), *indexBytes, byteLimit_);
    }
    Paths::Atomic(File(IndexName), *previousBytes, byteLimit_);
    previous_ = restored;
    current_ = std::move(restored);
    currentHash_ = ValueRules::Hash(*previousBytes);
    previousHash_ = currentHash_;
    loadError_.reset();
    // Counted as a change, so a Mutate expecting the revision from before the recovery is refused.
    ++revision_;
    retired_.clear();
    maintenanceWarning_.reset();
}

}
