// The versions of one label's history as the history picker lists them, the one picked read back,
// and whether a document is the newest version already.
#include "mainwindow/session/HistoryVersions.h"

#include "core/document/DateTimeText.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/editing/DocumentCodec.h"
#include "documents/editing/DocumentHistory.h"
#include "documents/editing/DocumentHistoryItem.h"
#include "documents/paths/Paths.h"
#include "documents/values/ManagedStore.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>

namespace Tamsel::HistoryVersions {
namespace {

using Orvane::Core::Json;

// A missing key or a value that is not a string reads as empty text, so an incomplete row can
// still be listed.
std::string HistoryText(const Json& item, const char* key)
{
    return item.contains(key) && item[key].is_string() ? item[key].get<std::string>() : std::string();
}

// The older "*.ov" files beside the index's snapshots, whose names are the snapshots' GUIDs.
std::vector<std::string> LooseFiles(const std::string& folder)
{
    std::vector<std::string> paths;
    std::error_code failure;
    // The error_code form does not throw: a folder that is missing or cannot be examined simply
    // gives no loose files.
    if (!std::filesystem::is_directory(folder, failure)) {
        return paths;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == ".ov" && entry.is_regular_file(failure)
            && !Orvane::Core::GuidText::Parses(path.stem().string())) {
            paths.push_back(path.string());
        }
    }
    // Sorted before the cut, because directory order is unspecified. With 130 files, the two
    // lowest paths are dropped.
    std::sort(paths.begin(), paths.end(), std::greater<>());
    if (paths.size() > LooseFileLimit) {
        paths.resize(LooseFileLimit);
    }
    return paths;
}

// Equal keys and values, "modifiedAt" left out on both sides.
bool SameButModified(const Json& a, const Json& b)
{
    if (!a.is_object() || !b.is_object()) {
        return Orvane::Core::JsonEqual(a, b);
    }
    // Counts the keys other than "modifiedAt": five keys with it and four without it both give 4,
    // so a stamp on one side only makes no difference.
    const auto others = [](const Json& document) { return document.size() - (document.contains("modifiedAt") ? 1 : 0); };
    if (others(a) != others(b)) {
        return false;
    }
    // Walking one side is enough: the counts are equal, so once each key of a is found in b, b can
    // have no extra key.
    for (const auto& [key, value] : a.items()) {
        if (key != "modifiedAt" && (!b.contains(key) || !Orvane::Core::JsonEqual(value, b[key]))) {
            return false;
        }
    }
    return true;
}

}

std::string HistoryDate(const std::string& stored)
{
    const std::optional<Orvane::Core::DateTimeText::Reading> reading = Orvane::Core::DateTimeText::Read(stored);
    if (!reading) {
        return stored;
    }
    // The wall clock is held as UTC just to do the arithmetic. For 10:00 with offset +03:00, 10800
    // seconds are subtracted, giving 07:00 UTC, which is then converted to local time.
    const QDateTime wall = QDateTime::fromSecsSinceEpoch(reading->wall.time_since_epoch().count(), Qt::UTC);
    // A time without an offset is the local time it names.
    const QDateTime instant = reading->offset
        ? wall.addSecs(-std::chrono::seconds(*reading->offset).count())
        : QDateTime(wall.date(), wall.time(), Qt::LocalTime);
    return instant.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString();
}

std::vector<ChoiceOption> Choices(const DocumentHistory& history)
{
    std::vector<ChoiceOption> choices;
    const std::vector<Json> entries = ManagedStore::SnapshotRows(history.Store().Current());
    // Rows are stored oldest first, so they are walked backwards; NewestSha256 and SameAsNewest
    // rely on the same order when they take the last row.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        choices.push_back({std::string(ManagedPrefix) + HistoryText(*entry, "id"),
            HistoryDate(HistoryText(*entry, "createdAt")) + " · " + HistoryText(*entry, "title")});
    }
    // A loose file's value is its bare path, without the prefix; Read tells the two kinds apart by
    // that.
    for (const std::string& path : LooseFiles(history.Folder())) {
        choices.push_back({path, std::filesystem::path(path).stem().string()});
    }
    return choices;
}

std::optional<Json> ReadLabelFile(const std::string& path, bool missingAllowed)
{
    const auto tooMuch = [] { return std::make_exception_ptr(InvalidDataError("Слишком много данных")); };
    const std::optional<std::vector<unsigned char>> bytes
        = Paths::ReadBounded(path, DocumentHistoryItem::SnapshotLimit, tooMuch, tooMuch, {}, missingAllowed);
    if (!bytes) {
        return std::nullopt;
    }
    return Orvane::Documents::DocumentCodec::Read(*bytes);
}

Json Read(const DocumentHistory& history, const std::string& value)
{
    // With missingAllowed false a missing file is a failure, not an empty result, so the optional
    // can be dereferenced.
    if (!value.starts_with(ManagedPrefix)) {
        return *ReadLabelFile(value, false);
    }
    const std::string id = value.substr(ManagedPrefix.size());
    // The index is searched again by id, since it may have changed after the choices were listed.
    // An entry no longer there ends in the error below.
    for (const Json& entry : ManagedStore::SnapshotRows(history.Store().Current())) {
        if (HistoryText(entry, "id") == id) {
            return history.Read(entry);
        }
    }
    throw InvalidDataError("История изменилась. Повторите действие");
}

std::string NewestSha256(const DocumentHistory& history)
{
    const std::vector<Json> entries = ManagedStore::SnapshotRows(history.Store().Current());
    // Also empty when the last row has no "sha256" text, which SameAsNewest treats like a history
    // without versions.
    return entries.empty() ? std::string() : HistoryText(entries.back(), "sha256");
}

bool SameAsNewest(const DocumentHistory& history, const Json& document, const KnownVersion* known)
{
    const std::string newestSha256 = NewestSha256(history);
    // With no hash to go by, the document counts as different from the newest version.
    if (newestSha256.empty()) {
        return false;
    }
    // The known document stands in for the stored one only while its hash matches the newest row.
    // If another version was appended since, the hashes differ and the newest is read back
    // instead.
    if (known != nullptr && known->Document && known->Sha256 == newestSha256) {
        return SameButModified(*known->Document, document);
    }
    const std::vector<Json> entries = ManagedStore::SnapshotRows(history.Store().Current());
    try {
        return SameButModified(history.Read(entries.back()), document);
    } catch (const std::exception&) {
        // An unreadable newest version is no reason to keep this one out.
        return false;
    }
}

}
