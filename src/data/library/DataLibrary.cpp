// The data-set library: the entry check, storing tables as one publication, removing sets, and
// deleting the table files that no kept index generation names any more.
#include "data/library/DataLibrary.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "core/text/WhiteSpaceText.h"
#include "data/library/DataJson.h"
#include "data/library/LibraryEntryText.h"
#include "documents/paths/Paths.h"
#include "documents/publication/PublicationException.h"
#include "platform/files/FileSystem.h"
#include "platform/files/FolderCreation.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <array>
#include <set>

namespace Tamsel {

namespace PathText = Orvane::Platform::PathText;
using Orvane::Core::GuidText;
using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// CheckEntry accepts exactly these members, so LibraryEntry has to build the same five. Changing
// one alone would make new entries fail the check.
constexpr std::array<std::string_view, 5> LibraryEntryKeys {"id", "name", "file", "sourcePath", "sha256"};
// NewTableFile and OwnedFile must agree on this length and on the suffix, or the library would
// refuse the names it makes itself.
constexpr std::size_t FileDigits = 32;
constexpr std::string_view TableFileSuffix = ".json";

bool BlankName(std::string_view name)
{
    return WhiteSpaceText::Trim(name).empty();
}

// Shared by the limit on one table in TableBytes and the limit on the sum in Stage.
constexpr const char* TooMuchData = "Слишком много данных: до 64 МиБ на одну таблицу и до 128 МиБ для выбранных "
                                   "таблиц вместе. Выберите меньше строк или разделите таблицы.";

// The table checked and serialized as its file, within a file's limit.
std::string TableBytes(const TableData& table)
{
    table.Validate();
    std::string bytes = DataJson::Write(table);
    // The size is known only once the text exists. A file of exactly 67,108,864 bytes still
    // passes.
    if (static_cast<std::int64_t>(bytes.size()) > DataLibrary::TableFileLimit) {
        throw InvalidDataError(TooMuchData);
    }
    return bytes;
}

// The random part is new for each write, so replacing a set never overwrites its old file, which
// the previous index generation may still name.
std::string NewTableFile(const std::string& id) { return id + "-" + GuidText::NewCompact() + std::string(TableFileSuffix); }

// The names of the sets other than `id` and the staged ones, as they will be once published.
std::set<std::string> TakenNames(const std::vector<Json>& current, const std::string& id,
    const std::set<std::string>& stagedIds, const std::set<std::string>& stagedNames)
{
    std::set<std::string> taken = stagedNames;
    for (const Json& row : current) {
        const std::optional<std::string> rowId = LibraryEntryText::Member(row, "id");
        // A set already staged counts by its new name only, so the name it gives up is free for
        // later elements. A row without an id differs from any id and keeps its name taken.
        if (rowId != id && !(rowId && stagedIds.contains(*rowId))) {
            taken.insert(LibraryEntryText::Member(row, "name").value_or(""));
        }
    }
    return taken;
}

Json LibraryEntry(const std::string& id, const std::string& name, const std::string& file, const std::string& sourcePath,
    const std::string& digest)
{
    Json entry = Json::object();
    entry["id"] = id;
    entry["name"] = name;
    entry["file"] = file;
    entry["sourcePath"] = sourcePath;
    entry["sha256"] = digest;
    return entry;
}

// The name itself when free, else the first of "name (2)", "name (3)"… that is.
std::string FreeName(const std::string& name, const std::set<std::string>& taken)
{
    // Names are compared exactly, letter case included. With "A" and "A (2)" taken, "A" becomes "A
    // (3)", while asking for "A (2)" gives "A (2) (2)".
    if (!taken.contains(name)) {
        return name;
    }
    for (std::size_t number = 2;; ++number) {
        std::string candidate = name + " (" + std::to_string(number) + ")";
        if (!taken.contains(candidate)) {
            return candidate;
        }
    }
}

}

// The store is built from folder_, so folder_ must stay declared before store_ in the class:
// members are initialized in declaration order.
DataLibrary::DataLibrary(const std::string& profileFolder)
    : folder_(PathText::Join(PathText::Absolute(profileFolder), "data"))
    , store_(folder_, MaxSets, &DataLibrary::CheckEntry, IndexByteLimit)
{
}

void DataLibrary::CheckEntry(const Json& entry)
{
    // Equal size plus the presence of each key means exactly these keys, so an extra member is
    // refused as surely as a missing one.
    const bool knownKeys = entry.is_object() && entry.size() == LibraryEntryKeys.size()
        && std::all_of(LibraryEntryKeys.begin(), LibraryEntryKeys.end(),
            [&](std::string_view key) { return entry.contains(key); });
    if (!knownKeys) {
        throw InvalidDataError("Неизвестные поля набора данных");
    }
    const std::string file = ValueRules::S(entry, "file");
    const std::string id = ValueRules::S(entry, "id");
    // The result is dropped: the call is made for its own check of the member, and no further rule
    // is put on the path.
    ValueRules::S(entry, "sourcePath");
    // The table file itself is not looked at: a missing one fails its own entry's Read and Describe,
    // not the whole index.
    if (BlankName(ValueRules::S(entry, "name")) || !OwnedFile(file, id)
        || !LibraryEntryText::IsDigest(ValueRules::S(entry, "sha256"))) {
        throw InvalidDataError("Неверная запись таблицы");
    }
}

// The length test comes before the look at the hyphen and the cutting out of the digits, which
// both index by the id's length. An id of 36 characters needs a name of 36 + 1 + 32 + 5 = 74.
bool DataLibrary::OwnedFile(std::string_view fileName, std::string_view setId)
{
    // No folder part in either spelling, and no NUL, which would cut the name short for the system.
    if (fileName.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos
        || fileName.size() != setId.size() + 1 + FileDigits + TableFileSuffix.size() || !fileName.starts_with(setId)
        || fileName[setId.size()] != '-' || !fileName.ends_with(TableFileSuffix)) {
        return false;
    }
    return LibraryEntryText::IsLowerHex(fileName.substr(setId.size() + 1, FileDigits));
}

Json DataLibrary::Put(const TableData& table, const std::string& sourcePath, const std::string& name,
    const std::optional<Json>& replaces)
{
    // PutMany returns one entry per element or throws, so the first entry is there.
    return PutMany({Element {table, sourcePath, name, replaces}}).front();
}

void DataLibrary::CheckRoom(std::size_t newSets) const
{
    // Replacements are not counted, as they leave the number of rows unchanged. With 510 sets
    // stored, two new ones fit and three are refused.
    if (ManagedStore::Rows(store_.Current()).size() + newSets > static_cast<std::size_t>(MaxSets)) {
        throw InvalidDataError("В библиотеке можно хранить до 512 наборов данных. Уберите ненужные наборы и "
                               "повторите сохранение.");
    }
}

std::vector<Json> DataLibrary::PutMany(const std::vector<Element>& elements)
{
    if (store_.LoadError()) {
        throw InvalidDataError(*store_.LoadError());
    }
    // Taken before staging, so that Publish can tell whether the store has moved on from the state
    // the names and replacements were checked against.
    const std::int64_t revision = store_.Revision();
    std::size_t newSets = 0;
    std::vector<StagedTable> staged = Stage(elements, newSets);
    if (staged.empty()) {
        throw InvalidDataError("Выберите хотя бы один набор");
    }
    CheckRoom(newSets);
    Publish(staged, revision);
    // Must follow the publication, since it works from the generations the store holds afterwards.
    // Its failed deletions are swallowed, so they cannot turn a finished save into an error.
    Retire();
    std::vector<Json> entries;
    entries.reserve(staged.size());
    for (StagedTable& table : staged) {
        entries.push_back(std::move(table.Entry));
    }
    return entries;
}

// Elements are handled in input order, each seeing the current rows and those staged before it.
// Two new sets both called "A" thus become "A" and "A (2)", the earlier one keeping the plain
// name.
std::vector<DataLibrary::StagedTable> DataLibrary::Stage(
    const std::vector<Element>& elements, std::size_t& newSets) const
{
    const std::vector<Json> current = ManagedStore::SnapshotRows(store_.Current());
    std::vector<StagedTable> staged;
    std::set<std::string> stagedIds;
    std::set<std::string> stagedNames;
    std::int64_t totalBytes = 0;
    for (const Element& element : elements) {
        // Tested before an element is added, so 512 pass and the 513th is refused.
        if (staged.size() == static_cast<std::size_t>(MaxSetsPerStore)) {
            throw InvalidDataError(
                "За один раз можно выбрать до 512 наборов данных. Остальные выберите отдельно.");
        }
        if (BlankName(element.Name)) {
            throw InvalidDataError("Введите название набора");
        }
        std::string id;
        if (element.Replaces) {
            // An entry without a text id was never current.
            id = LibraryEntryText::Member(*element.Replaces, "id").value_or("");
        } else {
            id = GuidText::New();
            ++newSets;
        }
        // Two entries with one id in a batch would overwrite each other in Publish, leaving the
        // first one's file with no index entry.
        if (stagedIds.contains(id)) {
            throw InvalidDataError("Набор повторяется в одной операции");
        }
        // The whole entry is compared, not just its id. If the set was stored again meanwhile, its
        // file name differs, and the caller holding the old entry is refused instead of
        // overwriting the newer table.
        if (element.Replaces
            && std::none_of(current.begin(), current.end(),
                [&](const Json& row) { return Orvane::Core::JsonEqual(row, *element.Replaces); })) {
            throw InvalidDataError("Таблица изменилась. Повторите действие");
        }
        // The element's own id is left out of the taken names, so a set being replaced can keep
        // its name without gaining a number.
        const std::string name = FreeName(element.Name, TakenNames(current, id, stagedIds, stagedNames));

        std::string bytes = TableBytes(element.Table);
        totalBytes += static_cast<std::int64_t>(bytes.size());
        // The sum is over serialized sizes, all held in memory until publication. Two tables of 64
        // MiB reach the limit exactly and pass; one more byte is refused.
        if (totalBytes > StoreByteLimit) {
            throw InvalidDataError(TooMuchData);
        }
        // The digest must be taken here, before the bytes are moved into the staged table below.
        Json entry = LibraryEntry(id, name, NewTableFile(id), element.SourcePath, ValueRules::Hash(bytes));
        stagedIds.insert(id);
        stagedNames.insert(name);
        staged.push_back({std::move(entry), std::move(bytes)});
    }
    return staged;
}

DataLibrary::WrittenTable DataLibrary::WriteNew(const std::string& folder, const TableData& table)
{
    WrittenTable written;
    written.Id = GuidText::New();
    written.File = NewTableFile(written.Id);
    // A table that fails its check or the size limit throws here, before the folder or file is
    // touched.
    const std::string bytes = TableBytes(table);
    written.Digest = ValueRules::Hash(bytes);
    WriteTableFile(folder, written.File, bytes);
    return written;
}

Json DataLibrary::PutWritten(const WrittenTable& written, const std::string& sourcePath, const std::string& name)
{
    // This entry serves only the cleanup below, which goes by id, file and digest. The name in it
    // may still be taken; the published entry is built later with a free one.
    const Json entry = LibraryEntry(written.Id, name, written.File, sourcePath, written.Digest);
    // The file is already on disk, and Publish cleans up only after its own failures. A refusal
    // ahead of Publish therefore has to delete it here.
    try {
        if (store_.LoadError()) {
            throw InvalidDataError(*store_.LoadError());
        }
        if (BlankName(name)) {
            throw InvalidDataError("Введите название набора");
        }
        CheckRoom(1);
    } catch (const InvalidDataError&) {
        try {
            RemoveOwned(entry);
        } catch (const std::exception&) {
            // Left as a file no index names; the refusal is the one to report.
        }
        // The inner handler has finished by now, so this rethrows the original refusal, not the
        // deletion's failure.
        throw;
    }
    const std::vector<Json> current = ManagedStore::SnapshotRows(store_.Current());
    std::vector<StagedTable> staged;
    // No bytes are given, so Publish skips the writing yet still counts the file as written and
    // removes it if publication fails.
    staged.push_back({LibraryEntry(written.Id, FreeName(name, TakenNames(current, written.Id, {}, {})), written.File,
                          sourcePath, written.Digest),
        std::nullopt});
    Publish(staged, store_.Revision());
    Retire();
    return std::move(staged.front().Entry);
}

void DataLibrary::WriteTableFile(const std::string& folder, const std::string& file, const std::string& bytes)
{
    // The path is checked for links before anything is created on it.
    Paths::NoLinks(folder);
    // The profile folder is made by the start sequence; its "data" folder comes with the first table.
    Orvane::Platform::FolderCreation::CreateMissing(PathText::Parent(folder));
    Orvane::Platform::FolderCreation::CreateMissing(folder);
    // TableBytes has already held the bytes to this same limit, and 67,108,864 fits a 32-bit
    // integer, so the cast loses nothing.
    Paths::Atomic(PathText::Join(folder, file), bytes, static_cast<std::int32_t>(TableFileLimit));
}

void DataLibrary::Publish(const std::vector<StagedTable>& staged, std::int64_t revision)
{
    // Counts the tables from the front whose files are in place. If the second of three writes
    // fails, it is 1 and only the first file is removed.
    std::size_t written = 0;
    const auto removeWritten = [&] {
        for (std::size_t i = 0; i < written; ++i) {
            try {
                RemoveOwned(staged[i].Entry);
            } catch (const std::exception&) {
                // Left as a file no index names; the failure on its way out is the one to report.
            }
        }
    };
    try {
        for (const StagedTable& table : staged) {
            if (table.Bytes) {
                WriteTableFile(folder_, table.Entry["file"].get_ref<const std::string&>(), *table.Bytes);
            }
            // Counted only after the write succeeded, and also for a table whose file WriteNew
            // made earlier.
            ++written;
        }
        // The index changes only after all files are written, so a published entry does not name a
        // file still to come. A replaced set keeps its place in the order; a new one goes to the
        // end.
        store_.Mutate(
            [&](Json& items) {
                for (const StagedTable& table : staged) {
                    const std::optional<std::string> id = LibraryEntryText::Member(table.Entry, "id");
                    const auto same = std::find_if(items.begin(), items.end(),
                        [&](const Json& item) { return LibraryEntryText::Member(item, "id") == id; });
                    if (same != items.end()) {
                        *same = table.Entry;
                    } else {
                        items.push_back(table.Entry);
                    }
                }
            },
            revision);
    } catch (const PublicationException& failure) {
        // The index may already name the files.
        if (failure.State() != PublicationState::Uncertain) {
            // Any other state means the new index did not take effect, so nothing refers to these
            // files. In the uncertain state, deleting them could leave a live index pointing at
            // missing tables.
            removeWritten();
        }
        throw;
    } catch (...) {
        // Covers a failed file write as well as a refusal from the store that is not a
        // PublicationException.
        removeWritten();
        throw;
    }
}

void DataLibrary::RemoveMany(const std::vector<std::string>& setIds)
{
    // Repeated ids collapse here, which the count comparison below needs: "a" given twice must
    // match one entry, not two.
    const std::set<std::string> distinct(setIds.begin(), setIds.end());
    if (distinct.empty()) {
        return;
    }
    store_.Mutate([&](Json& items) {
        const auto listed = [&](const Json& item) {
            const std::optional<std::string> id = LibraryEntryText::Member(item, "id");
            return id && distinct.contains(*id);
        };
        // All or nothing: if "a" and "b" are asked for and only "a" is listed, 1 differs from 2
        // and the throw comes before any entry is erased.
        if (static_cast<std::size_t>(std::count_if(items.begin(), items.end(), listed)) != distinct.size()) {
            throw InvalidDataError("Один из наборов уже удалён. Выберите наборы заново");
        }
        items.erase(std::remove_if(items.begin(), items.end(), listed), items.end());
    });
    // Files of the sets just removed stay on disk as long as the previous generation still names
    // them.
    Retire();
}

void DataLibrary::Retire() const
{
    std::set<std::string> kept;
    // Both generations count, because restoring the previous one needs its table files.
    for (const std::vector<Json>& generation : {ManagedStore::SnapshotRows(store_.Current()), store_.PreviousItems()}) {
        for (const Json& entry : generation) {
            if (const std::optional<std::string> file = LibraryEntryText::Member(entry, "file")) {
                kept.insert(*file);
            }
        }
    }
    for (const Json& retired : store_.RetiredItems()) {
        const std::optional<std::string> file = LibraryEntryText::Member(retired, "file");
        // A retired entry can share its file with a kept one, so the file name decides here and
        // not the entry.
        if (!file || kept.contains(*file)) {
            continue;
        }
        // The handler sits inside the loop, so one file that cannot be deleted does not keep the
        // others from being tried.
        try {
            RemoveOwned(retired);
        } catch (const std::exception&) {
            // The change stands; the file stays and is never read.
        }
    }
}

}
