// The label and market records of "ziver-data.json": the check, and each change of a label's record.
#include "appcore/sources/ZiverDataFile.h"

#include "core/json/CompactTextSize.h"
#include "core/services/TamselError.h"

#include <algorithm>
#include <unordered_set>

namespace Tamsel {

using Orvane::Core::Json;

namespace {

bool RecordHasStrings(const Json& record, const char* key)
{
    // An empty array passes; an absent member or one item of another type does not.
    const auto found = record.find(key);
    return found != record.end() && found->is_array()
        && std::ranges::all_of(*found, [](const Json& item) { return item.is_string(); });
}

bool RecordHasString(const Json& record, const char* key)
{
    const auto found = record.find(key);
    return found != record.end() && found->is_string();
}

// Each member an object that passes the record's check.
template <typename Check> void CheckZiverRecords(const Json& root, const char* key, const Check& check)
{
    const auto records = root.find(key);
    // An absent group is damage, not an empty group, which is why Empty writes both "labels" and
    // "markets".
    if (records == root.end() || !records->is_object()) {
        throw InvalidDataError(ZiverDataFile::Damaged);
    }
    for (const auto& [name, record] : records->items()) {
        if (!record.is_object() || !check(record)) {
            throw InvalidDataError(ZiverDataFile::Damaged);
        }
    }
}

// First occurrence kept, order kept, and `without` left out.
std::vector<std::string> DistinctSourceIds(const std::vector<std::string>& items, const std::string* without = nullptr)
{
    std::vector<std::string> kept;
    std::unordered_set<std::string> seen;
    for (const std::string& item : items) {
        // The excluded id is tested before the insert. For [a, b, a, m] without m the result is
        // [a, b].
        if ((without == nullptr || item != *without) && seen.insert(item).second) {
            kept.push_back(item);
        }
    }
    return kept;
}

Json SourceIdArray(const std::vector<std::string>& items)
{
    // Starting from an array writes an empty list as [], which the check on "codes" demands; a
    // default Json would be null.
    Json array = Json::array();
    for (const std::string& item : items) {
        array.push_back(item);
    }
    return array;
}

// The pointer leads into root, so it holds only until that label's record is replaced or erased.
// Unlike the overload for a const root, this one adds "labels" when it is absent.
Json* LabelRecordOf(Json& root, const std::string& id)
{
    Json& labels = root["labels"];
    const auto found = labels.find(id);
    return found != labels.end() && found->is_object() ? &*found : nullptr;
}

const Json* LabelRecordOf(const Json& root, const std::string& id)
{
    const auto labels = root.find("labels");
    if (labels == root.end() || !labels->is_object()) {
        return nullptr;
    }
    const auto found = labels->find(id);
    return found != labels->end() && found->is_object() ? &*found : nullptr;
}

// Null counts as no value here, while a value of any other type counts as one.
bool RecordHasValue(const Json& record, const char* key)
{
    const auto found = record.find(key);
    return found != record.end() && !found->is_null();
}

}

void ZiverDataFile::Validate(const Json& root)
{
    if (!root.is_object()) {
        throw InvalidDataError(UnknownVersion);
    }
    // Only the top level is closed to unknown members. Inside a record, members that the check
    // does not name are let through.
    for (const auto& [key, value] : root.items()) {
        if (key != "version" && key != "labels" && key != "markets") {
            throw InvalidDataError(UnknownVersion);
        }
    }
    const auto version = root.find("version");
    // The number must be an integer: 1.0 and "1" are refused like any other version. This comes
    // before the records are checked, so a file of another version is reported as such and not as
    // damaged.
    if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1) {
        throw InvalidDataError(UnknownVersion);
    }
    // "extra" and "files" are not required; Read takes them as empty when they are absent.
    CheckZiverRecords(root, "labels", [](const Json& record) { return RecordHasString(record, "main") && RecordHasStrings(record, "codes"); });
    CheckZiverRecords(root, "markets", [](const Json& record) {
        return RecordHasString(record, "service") && RecordHasString(record, "updated") && RecordHasStrings(record, "fields");
    });
}

Json ZiverDataFile::Empty()
{
    return Json {{"version", 1}, {"labels", Json::object()}, {"markets", Json::object()}};
}

std::vector<std::string> ZiverDataFile::Strings(const Json* node)
{
    std::vector<std::string> items;
    // An absent or non-array node gives an empty list, but one item that is not a string throws,
    // so a partly readable list is never returned as if it were whole.
    if (node == nullptr || !node->is_array()) {
        return items;
    }
    items.reserve(node->size());
    for (const Json& item : *node) {
        if (!item.is_string()) {
            throw InvalidDataError(Damaged);
        }
        items.push_back(item.get<std::string>());
    }
    return items;
}

std::optional<ZiverChoice> ZiverDataFile::Sources(const Json& root, const std::string& id)
{
    const Json* record = LabelRecordOf(root, id);
    // None means the label has no record, which differs from a record with empty lists:
    // MainSourceChange and TemplateSources use the default files only for none.
    if (record == nullptr) {
        return std::nullopt;
    }
    return Read(*record);
}

ZiverChoice ZiverDataFile::Read(const Json& record)
{
    const auto list = [&record](const char* key) {
        const auto found = record.find(key);
        return Strings(found == record.end() ? nullptr : &*found);
    };
    const auto main = record.find("main");
    return ZiverChoice {.Main = main != record.end() && main->is_string() ? main->get<std::string>() : std::string(),
        .Extra = list("extra"),
        .Files = list("files"),
        .Codes = list("codes")};
}

// The record is built anew, so of the old one only "codes", "legacyId" and "path" survive; any
// other member is dropped. "opened" is set to today.
void ZiverDataFile::SetSources(Json& root, const std::string& id, const SourceSelection& sources,
    const std::optional<std::string>& tabPath, const std::string& today)
{
    // This points into root at the record that the last line replaces, so all that is kept must be
    // copied out before that assignment.
    const Json* old = LabelRecordOf(root, id);
    Json record = Json::object();
    record["main"] = sources.Main;
    const auto codes = old != nullptr ? old->find("codes") : Json::const_iterator();
    // Without an old record, codes is an empty iterator that must not be compared; testing old
    // first prevents that.
    record["codes"] = SourceIdArray(old != nullptr && codes != old->end() ? Strings(&*codes) : std::vector<std::string>());
    // The main source never stays among the extra ones: Main a with Extra [b, a, b] is stored as
    // [b].
    record["extra"] = SourceIdArray(DistinctSourceIds(sources.Extra, &sources.Main));
    record["files"] = SourceIdArray(DistinctSourceIds(sources.Files));
    if (old != nullptr && RecordHasValue(*old, "legacyId")) {
        record["legacyId"] = (*old)["legacyId"];
    }
    // A path already recorded wins over the tab's, so saving the sources from another tab does not
    // bind the label to another file.
    if (old != nullptr && RecordHasString(*old, "path")) {
        record["path"] = (*old)["path"];
    } else if (tabPath) {
        record["path"] = *tabPath;
    }
    record["opened"] = today;
    root["labels"][id] = std::move(record);
}

SourceSelection ZiverDataFile::MainSourceChange(
    const std::optional<ZiverChoice>& choice, const std::string& sourceId, const DefaultFiles& defaultFiles)
{
    SourceSelection selection {.Main = sourceId, .Extra = {}, .Files = {}};
    if (choice) {
        selection.Extra = choice->Extra;
        // The former main stays in use as an extra source. The new main may still be listed here
        // too, and SetSources takes it out: from Main a and Extra [b], a change to b gives [b, a],
        // stored as [a].
        if (!choice->Main.empty() && choice->Main != sourceId) {
            selection.Extra.push_back(choice->Main);
        }
        selection.Files = choice->Files;
    } else {
        // The default files are asked for only when the label has no record. A recorded empty list
        // is a choice and stays empty.
        selection.Files = defaultFiles();
    }
    return selection;
}

SourceSelection ZiverDataFile::TemplateSources(const std::optional<ZiverChoice>& choice, const DefaultFiles& defaultFiles)
{
    if (!choice) {
        return SourceSelection {.Main = {}, .Extra = {}, .Files = defaultFiles()};
    }
    return SourceSelection {.Main = choice->Main, .Extra = choice->Extra, .Files = choice->Files};
}

bool ZiverDataFile::CopyRecord(Json& root, const std::string& from, const std::string& to,
    const std::optional<std::string>& path, bool split, bool copy, const std::string& today)
{
    const Json* old = LabelRecordOf(root, from);
    // Without a source record there is nothing to copy, and root stays untouched. A split goes on,
    // because the new record must exist to carry "legacyId", by which SplitRecord finds it.
    if (old == nullptr && !split) {
        return false;
    }
    // When nothing is copied, the record starts with an empty main and empty lists, which is
    // enough to pass Validate.
    Json record = copy && old != nullptr
        ? *old
        : Json {{"main", ""}, {"codes", Json::array()}, {"files", Json::array()}, {"extra", Json::array()}};
    // These three belong to the label copied from. If they stayed, the new label would claim the
    // other one's file and origin when no path or split is given.
    record.erase("legacyId");
    record.erase("path");
    record.erase("opened");
    if (split) {
        record["legacyId"] = from;
    }
    if (path) {
        record["path"] = *path;
    }
    record["opened"] = today;
    // A record already held under the new id is replaced.
    root["labels"][to] = std::move(record);
    return true;
}

bool ZiverDataFile::DiscardRecord(Json& root, const std::string& id)
{
    Json& labels = root["labels"];
    // True only when a record was really removed, so the caller can tell whether root changed.
    return labels.is_object() && labels.erase(id) > 0;
}

void ZiverDataFile::ForgetSource(Json& root, const std::string& id)
{
    // The empty id stands for no main source, so labels that used this one keep their records and
    // lose only the main.
    ReplaceSource(root, id, "");
}

void ZiverDataFile::ReplaceSource(Json& root, const std::string& from, const std::string& to)
{
    if (Json& markets = root["markets"]; markets.is_object()) {
        // The market record is dropped, not moved: a record for the new id has to be written
        // separately.
        markets.erase(from);
    }
    Json& labels = root["labels"];
    if (!labels.is_object()) {
        return;
    }
    for (auto& [key, record] : labels.items()) {
        if (record.is_object() && RecordHasString(record, "main") && record["main"] == from) {
            // Only values inside the records change, no label is added or removed, so the loop
            // over the labels stays valid.
            record["main"] = to;
        }
    }
}

bool ZiverDataFile::RememberPath(Json& root, const std::string& id, const std::string& path)
{
    Json* record = LabelRecordOf(root, id);
    // A path is written once and not replaced here; a null one counts as missing. The result tells
    // whether root changed.
    if (record == nullptr || RecordHasValue(*record, "path")) {
        return false;
    }
    (*record)["path"] = path;
    return true;
}

bool ZiverDataFile::MarkOpened(Json& root, const std::string& id, const std::string& today)
{
    Json* record = LabelRecordOf(root, id);
    // A second opening on the same day changes nothing and returns false, so the caller can skip a
    // save.
    if (record == nullptr || (RecordHasString(*record, "opened") && (*record)["opened"] == today)) {
        return false;
    }
    (*record)["opened"] = today;
    return true;
}

std::optional<std::string> ZiverDataFile::SplitRecord(
    const Json& root, const std::string& id, const std::string& path, const SamePath& samePath)
{
    const auto labels = root.find("labels");
    if (labels == root.end() || !labels->is_object()) {
        return std::nullopt;
    }
    for (const auto& [key, record] : labels->items()) {
        // Finds what CopyRecord wrote for a split: "legacyId" names the label it came from and
        // "path" its file. Both types are tested before the values are read, since get throws on
        // another type. The first match in the file's order wins.
        if (record.is_object() && RecordHasString(record, "legacyId") && record["legacyId"] == id && RecordHasString(record, "path")
            && samePath(record["path"].get<std::string>(), path)) {
            return key;
        }
    }
    return std::nullopt;
}

std::optional<std::string> ZiverDataFile::BoundPath(const Json& root, const std::string& id)
{
    const Json* record = LabelRecordOf(root, id);
    // A path that is not a string counts as no binding.
    if (record == nullptr || !RecordHasString(*record, "path")) {
        return std::nullopt;
    }
    return (*record)["path"].get<std::string>();
}

// Removes label records until the compact text fits, and returns how many went. Market records and
// the labels in kept are not touched, so the text can still be over the limit when the candidates
// run out; callers must not take the return as proof that it fits.
std::size_t ZiverDataFile::FitUnderLimit(
    Json& root, const std::set<std::string>& kept, const FileExists& fileExists, std::size_t limit)
{
    std::size_t size = Orvane::Core::CompactTextSize(root);
    if (size <= limit) {
        return 0;
    }
    Json& labels = root["labels"];
    // Files gone first, then by the day last opened (none: oldest), each group in file order.
    struct Candidate {
        std::string Id;
        bool Gone;
        std::string Opened;
        std::size_t Bytes;
    };
    std::vector<Candidate> candidates;
    for (const auto& [id, record] : labels.items()) {
        if (kept.contains(id)) {
            continue;
        }
        // Only a record with a path can count as gone. One without a path is ranked by its day
        // alone.
        const bool gone = record.is_object() && RecordHasString(record, "path") && !fileExists(record["path"].get<std::string>());
        // The empty text sorts before any date, which puts records without a day first in their
        // group.
        const std::string opened = record.is_object() && RecordHasString(record, "opened") ? record["opened"].get<std::string>() : "";
        // "key":value and the comma between members.
        const std::size_t bytes = Orvane::Core::CompactTextSize(Json(id)) + 1 + Orvane::Core::CompactTextSize(record) + 1;
        candidates.push_back(Candidate {id, gone, opened, bytes});
    }
    // Two gone files compare as equal whatever their days, and the stable sort then leaves them in
    // file order. Days compare as text, which works because they are written year first with zero
    // padding.
    std::ranges::stable_sort(candidates, [](const Candidate& a, const Candidate& b) {
        if (a.Gone != b.Gone) {
            return a.Gone;
        }
        return !a.Gone && a.Opened < b.Opened;
    });
    std::size_t dropped = 0;
    for (const Candidate& candidate : candidates) {
        if (size <= limit) {
            break;
        }
        // Erasing waits until the candidates are collected, because removing members while looping
        // over them would break the loop.
        labels.erase(candidate.Id);
        // The size is unsigned, so an estimate larger than what is left must stop at 0 instead of
        // wrapping to a huge number.
        size = size > candidate.Bytes ? size - candidate.Bytes : 0;
        ++dropped;
        // The last member takes no comma with it: the count above may be one short at the end.
        if (size <= limit) {
            // The whole text is measured again only once the estimate fits, not after each
            // removal. With a limit of 100, an estimate of 100 and a true size of 101, the new
            // count sends the loop on to the next candidate.
            size = Orvane::Core::CompactTextSize(root);
        }
    }
    return dropped;
}

}
