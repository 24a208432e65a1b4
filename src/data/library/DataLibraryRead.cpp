// Reading the library's tables back: the file checked against its entry's digest and read strictly,
// and the short facts of a table, cached by digest so that an unchanged file costs one hash.
#include "data/library/DataLibrary.h"

#include "core/digests/Sha256.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "data/library/DataJson.h"
#include "data/library/LibraryEntryText.h"
#include "documents/paths/Paths.h"
#include "platform/files/FileSystem.h"
#include "platform/files/InputFile.h"
#include "platform/files/PathText.h"

#include <vector>

namespace Tamsel {

namespace FileSystem = Orvane::Platform::FileSystem;
using Orvane::Core::Json;

namespace {

// Turns a library entry into its table, into the short facts about that table, or into a deletion
// of its file. Reading and describing both get the path from TablePath and accept the file only
// when its SHA-256 equals the entry's "sha256". Read then parses and validates the table and
// leaves its facts in metadata_; Describe hashes the file in pieces and calls Read only when
// metadata_ lacks the digest. RemoveOwned applies the same name and digest tests but returns
// quietly where they fail.
constexpr const char* MissingTableMessage = "Файл таблицы отсутствует или больше 64 МиБ. Подключите исходную таблицу "
                                            "заново. Если она слишком велика, разделите её на части.";
constexpr const char* DamagedTableMessage = "Таблица повреждена";
constexpr std::size_t DescribeChunk = 1 << 20;

// Returns the exception instead of throwing it, so that the function can be handed to ReadBounded
// and also be rethrown directly by Read and Describe.
std::exception_ptr MissingTable()
{
    return std::make_exception_ptr(InvalidDataError(MissingTableMessage));
}

std::exception_ptr DamagedTable()
{
    return std::make_exception_ptr(InvalidDataError(DamagedTableMessage));
}

// Thrown by the bounded read of RemoveOwned for a file it must leave alone.
struct NotOwnedContent {};

}

std::string DataLibrary::TablePath(const Json& entry) const
{
    const std::optional<std::string> file = LibraryEntryText::Member(entry, "file");
    const std::optional<std::string> id = LibraryEntryText::Member(entry, "id");
    if (!file || !id || !OwnedFile(*file, *id)) {
        throw InvalidDataError("Неверное имя таблицы");
    }
    const std::string path = Orvane::Platform::PathText::Join(folder_, *file);
    // Comes before the path is returned, because the callers go on to inspect and open it without
    // checking links themselves.
    Paths::NoLinks(path);
    return path;
}

TableData DataLibrary::Read(const Json& entry)
{
    const std::string path = TablePath(entry);
    if (FileSystem::Inspect(path) != FileSystem::EntryKind::File) {
        std::rethrow_exception(MissingTable());
    }
    const std::optional<std::vector<unsigned char>> bytes
        = Paths::ReadBounded(path, TableFileLimit, MissingTable, DamagedTable, MissingTable, true);
    if (!bytes) {
        std::rethrow_exception(MissingTable());
    }
    const std::string digest = Orvane::Core::ValueRules::Hash(*bytes);
    // An entry without a text "sha256" gives no value here, which equals no digest, so it is
    // reported as damaged too.
    if (LibraryEntryText::Member(entry, "sha256") != digest) {
        std::rethrow_exception(DamagedTable());
    }
    const std::optional<TableData> table = DataJson::ReadStrict(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!table) {
        throw InvalidDataError("The stored table file holds null instead of a table.");
    }
    // Runs before Remember, so a table whose validation throws leaves no facts in the cache.
    table->Validate();
    Remember(digest, *table);
    return *table;
}

DataLibrary::Metadata DataLibrary::Describe(const Json& entry)
{
    const std::string path = TablePath(entry);
    if (FileSystem::Inspect(path) == FileSystem::EntryKind::Missing) {
        std::rethrow_exception(MissingTable());
    }
    constexpr const char* OversizedMessage
        = "Файл таблицы больше 64 МиБ. Разделите таблицу на части и повторите подключение.";
    Orvane::Platform::InputFile file = Orvane::Platform::InputFile::Open(path);
    if (file.Length() > TableFileLimit) {
        throw InvalidDataError(OversizedMessage);
    }
    Orvane::Core::Sha256 hasher;
    std::vector<unsigned char> chunk(DescribeChunk);
    std::int64_t hashed = 0;
    for (std::size_t count = file.Read(chunk); count != 0; count = file.Read(chunk)) {
        hashed += static_cast<std::int64_t>(count);
        // Counted again while reading, because the file may have grown since Length was asked.
        if (hashed > TableFileLimit) {
            throw InvalidDataError(OversizedMessage);
        }
        hasher.Update(std::span(chunk).first(count));
    }
    const std::chrono::system_clock::time_point saved = FileSystem::LastWriteTime(path);
    file.Close();
    const std::string digest = hasher.Final();
    if (LibraryEntryText::Member(entry, "sha256") != digest) {
        std::rethrow_exception(DamagedTable());
    }
    // Read returns only if its own digest equals the entry's, which has just been matched with
    // this one. Remember has therefore stored this very key, and at() below finds it.
    if (!metadata_.contains(digest)) {
        Read(entry);
    }
    Metadata facts = metadata_.at(digest);
    // The write time belongs to the file and not to its content, so it is set on the copy and
    // never cached under the digest.
    facts.Saved = saved;
    return facts;
}

void DataLibrary::Remember(const std::string& digest, const TableData& table)
{
    // At the limit the whole cache is dropped; a dropped digest costs one more Read at its next
    // Describe.
    if (metadata_.size() >= MetadataCacheLimit) {
        metadata_.clear();
    }
    metadata_.insert_or_assign(digest,
        Metadata {table.Sheet(), static_cast<std::int32_t>(table.Rows().size()),
            static_cast<std::int32_t>(table.Columns().size()), std::nullopt});
}

void DataLibrary::RemoveOwned(const Json& entry) const
{
    const std::optional<std::string> file = LibraryEntryText::Member(entry, "file");
    const std::optional<std::string> id = LibraryEntryText::Member(entry, "id");
    if (!file || !id || !OwnedFile(*file, *id)) {
        return;
    }
    const std::string path = Orvane::Platform::PathText::Join(folder_, *file);
    std::optional<std::vector<unsigned char>> bytes;
    try {
        Paths::NoLinks(path);
        // One factory serves all three refusals of the bounded read, so each of them ends in the
        // quiet return below.
        const auto leaveAlone = [] { return std::make_exception_ptr(NotOwnedContent {}); };
        bytes = Paths::ReadBounded(path, TableFileLimit, leaveAlone, leaveAlone, leaveAlone, true);
    } catch (const NotOwnedContent&) {
        return;
    } catch (const TamselError& failure) {
        // A refused link means the file is left in place; other failures reach the caller.
        if (failure.Code() == "SYMLINK_REFUSED") {
            return;
        }
        throw;
    }
    // A file whose content no longer matches the entry stays on disk.
    if (bytes && LibraryEntryText::Member(entry, "sha256") == Orvane::Core::ValueRules::Hash(*bytes)) {
        FileSystem::Remove(path);
    }
}

}
