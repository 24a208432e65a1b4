// The index of one recovery generation: strict parsing, the full check of its entries and
// snapshots (decoding), and the index a write builds.
#include "documents/recovery/RecoveryIndex.h"

#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/editing/DocumentCodec.h"
#include "documents/recovery/RecoveryFolder.h"
#include "platform/files/PathText.h"

#include <set>
#include <stdexcept>
#include <string_view>

namespace Tamsel::RecoveryIndex {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;
namespace PathText = Orvane::Platform::PathText;

namespace {

// The members Build writes: version, generation, active and sessions. Decode demands exactly this
// number, so a member added to Build needs this count changed too, or the new index would be
// refused on reading.
constexpr std::size_t IndexMembers = 4;
// The members Session writes: sessionID, file, path, dirty, boundHash and sha256. It has to change
// together with Session.
constexpr std::size_t SessionMembers = 6;
constexpr std::size_t HyphenatedGuidLength = 36;
constexpr std::string_view SnapshotExtension = ".ov";

bool IsLowerHex64(std::string_view text)
{
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool IsFullyQualified(std::string_view path)
{
    return PathText::IsAbsolute(path);
}

bool IsHyphenatedGuid(std::string_view id)
{
    // The length admits only the form of 32 digits and 4 hyphens; a compact GUID of 32 characters
    // is refused before the validity check.
    return id.size() == HyphenatedGuidLength && Orvane::Core::GuidText::IsValid(id);
}

// An optional text member: none when absent or null, the text when it passes `valid`.
std::optional<std::string> OptionalText(const Json& entry, const char* key, bool (*valid)(std::string_view))
{
    if (!entry.contains(key) || entry[key].is_null()) {
        return std::nullopt;
    }
    // The type is tested before the text is fetched, because get_ref throws the JSON library's own
    // error for a value that is not a string, and callers expect InvalidDataError.
    if (!entry[key].is_string() || !valid(entry[key].get_ref<const std::string&>())) {
        throw InvalidDataError("Некорректная связь с исходным файлом");
    }
    return entry[key].get<std::string>();
}

// One insert both detects a repeated id and records a new one for the later check of the active
// tab. The file must be exactly the id plus ".ov", so an index cannot point a snapshot at a path
// outside its generation folder.
std::string CheckedIdentity(const Json& entry, std::set<std::string>& seen)
{
    const std::string id = ValueRules::S(entry, "sessionID");
    const std::string file = ValueRules::S(entry, "file");
    if (!IsHyphenatedGuid(id) || !seen.insert(id).second
        || file != id + std::string(SnapshotExtension)) {
        throw InvalidDataError("Некорректная идентичность вкладки");
    }
    return id;
}

// Reads, measures and verifies one snapshot before building its tab. The total belongs to the
// caller and grows across all tabs of the generation.
RecoveredTab ReadTab(const std::string& generationFolder, const Json& entry, const std::string& id, std::int64_t& total)
{
    const std::string sha256 = ValueRules::S(entry, "sha256");
    const RecoveryFolder::Bytes snapshot =
        RecoveryFolder::Read(PathText::Join(generationFolder, ValueRules::S(entry, "file")), RecoveryFolder::SnapshotLimit);
    total += static_cast<std::int64_t>(snapshot.size());
    // The sum is checked after each read. Two snapshots of 64 MiB reach the limit of 134,217,728
    // exactly and pass; a third that is not empty is refused.
    if (total > RecoveryFolder::GenerationLimit) {
        throw InvalidDataError("Слишком много данных");
    }
    // The hash is compared before the codec runs, so altered bytes are reported as a changed
    // snapshot and not as a document that fails to decode.
    if (ValueRules::Hash(snapshot) != sha256) {
        throw InvalidDataError("Снимок восстановления изменён");
    }
    RecoveredTab tab;
    tab.Id = id;
    tab.Document = Orvane::Documents::DocumentCodec::Read(snapshot);
    tab.Path = OptionalText(entry, "path", IsFullyQualified);
    tab.BoundHash = OptionalText(entry, "boundHash", IsLowerHex64);
    if (!entry.contains("dirty") || !entry["dirty"].is_boolean()) {
        throw InvalidDataError("Неподдерживаемая вкладка восстановления");
    }
    tab.Dirty = entry["dirty"].get<bool>();
    return tab;
}

}

// The three callbacks turn text that is too long, a repeated member and malformed JSON into
// InvalidDataError, each with its own message.
Json Parse(std::span<const unsigned char> bytes)
{
    const Orvane::Core::StrictJson::Failures failures {
        [] { return std::make_exception_ptr(InvalidDataError("Слишком много данных")); },
        [](const std::string&) { return std::make_exception_ptr(InvalidDataError("Повторное поле восстановления")); },
        [] { return std::make_exception_ptr(InvalidDataError("Некорректный индекс восстановления")); },
    };
    // The view refers to the caller's bytes without copying them, so they must stay alive during
    // the call.
    return Orvane::Core::StrictJson::ParseObject(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), RecoveryFolder::IndexLimit, failures);
}

// Checks the index from the outside in: its shape, the generation name, each entry, then the
// active tab. Without readSnapshots the tabs stay empty, and path, boundHash, dirty and the
// snapshot hashes are not examined; only the identities are.
RecoveryRecord Decode(const std::string& root, std::span<const unsigned char> bytes, bool readSnapshots)
{
    RecoveryRecord record;
    record.Index = Parse(bytes);
    const Json& index = record.Index;
    // Each contains stands before the access to the same member, because reading an absent key of
    // a constant JSON object is undefined.
    if (index.size() != IndexMembers || !index.contains("version") || !index["version"].is_number_integer()
        || index["version"].get<std::int64_t>() != 1 || !index.contains("sessions") || !index["sessions"].is_array()
        || index["sessions"].size() > RecoveryFolder::SessionLimit) {
        throw InvalidDataError("Неподдерживаемая запись восстановления");
    }
    record.Generation = ValueRules::S(index, "generation");
    // Must pass before the name is joined to the root to form the folder the snapshots are read
    // from.
    if (!RecoveryFolder::IsGenerationName(record.Generation)) {
        throw InvalidDataError("Некорректное поколение восстановления");
    }
    if (index.contains("active") && !index["active"].is_null()) {
        record.Active = ValueRules::S(index, "active");
    }
    const std::string generationFolder = PathText::Join(root, record.Generation);
    std::set<std::string> seen;
    std::int64_t total = 0;
    for (const Json& entry : index["sessions"]) {
        if (!entry.is_object() || entry.size() != SessionMembers) {
            throw InvalidDataError("Неподдерживаемая вкладка восстановления");
        }
        const std::string id = CheckedIdentity(entry, seen);
        if (readSnapshots) {
            record.Tabs.push_back(ReadTab(generationFolder, entry, id, total));
        }
    }
    // Possible only after the loop, once every id is in the set. The set is filled even when
    // snapshots are skipped, so this check holds in both modes.
    if (record.Active && !seen.contains(*record.Active)) {
        throw InvalidDataError("Активная вкладка отсутствует");
    }
    // Taken over the raw bytes, not the parsed JSON, so a change in spacing alone gives another
    // hash.
    record.RawHash = ValueRules::Hash(bytes);
    return record;
}

// Applies the same predicates as reading, so a tab that Decode would refuse for its id, path or
// bound hash is stopped before it is written. The failure is std::invalid_argument, because here
// the caller's values are wrong, not the stored data.
void CheckWritable(const std::string& id, const RecoveryDocument& document)
{
    if (!IsHyphenatedGuid(id)) {
        throw std::invalid_argument("Id");
    }
    if (document.Path() && !IsFullyQualified(*document.Path())) {
        throw std::invalid_argument("path");
    }
    if (document.BoundHash() && !IsLowerHex64(*document.BoundHash())) {
        throw std::invalid_argument("boundHash");
    }
}

Json Session(const std::string& id, const RecoveryDocument& document, const std::string& sha256)
{
    Json entry = Json::object();
    entry["sessionID"] = id;
    entry["file"] = id + std::string(SnapshotExtension);
    // An absent path or bound hash is written as null and not left out, which keeps the entry at
    // the six members Decode requires.
    entry["path"] = document.Path() ? Json(*document.Path()) : Json(nullptr);
    entry["dirty"] = document.Dirty();
    entry["boundHash"] = document.BoundHash() ? Json(*document.BoundHash()) : Json(nullptr);
    entry["sha256"] = sha256;
    return entry;
}

// Checks nothing itself. For Decode to accept the result, the sessions must be an array of at most
// 128 entries, the generation a valid name, and the active id, when given, one of those entries.
Json Build(const std::string& generation, const std::optional<std::string>& active, Json sessions)
{
    Json index = Json::object();
    index["version"] = 1;
    index["generation"] = generation;
    index["active"] = active ? Json(*active) : Json(nullptr);
    index["sessions"] = std::move(sessions);
    return index;
}

}
