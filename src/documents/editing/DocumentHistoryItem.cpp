// One version's entry in a document history's index: building it, checking it, and where its
// snapshot lies.
#include "documents/editing/DocumentHistoryItem.h"

#include "core/document/DateTimeText.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/editing/DocumentHistorySnapshot.h"
#include "platform/files/PathText.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace Tamsel::DocumentHistoryItem {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

namespace {

// The members of an entry, in their written order.
constexpr std::array<std::string_view, 8> Keys = {
    "id", "file", "documentID", "sessionID", "sourcePath", "createdAt", "sha256", "title"};

bool IsKey(std::string_view name)
{
    for (std::string_view key : Keys) {
        if (key == name) {
            return true;
        }
    }
    return false;
}

// Sixty-four digits spell a 32-byte digest; uppercase is refused, so equal digests also have equal
// texts.
bool IsLowerHexDigest(std::string_view text)
{
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

[[noreturn]] void Refuse()
{
    throw InvalidDataError("Неверная запись истории");
}

}

// Does not touch the snapshot file: the caller supplies the digest, and Validate later checks that
// the file exists. The entry holds only the file's name, without the folder.
Json Make(const std::string& versionId, const std::string& documentId, const std::string& sessionId,
    const std::optional<std::string>& sourcePath, const std::string& sha256, const std::string& title)
{
    Json item = Json::object();
    item["id"] = versionId;
    item["file"] = SnapshotName(versionId);
    item["documentID"] = documentId;
    item["sessionID"] = sessionId;
    // A missing path is written as null instead of being left out, because Validate demands all
    // eight members.
    item["sourcePath"] = sourcePath ? Json(*sourcePath) : Json(nullptr);
    item["createdAt"] = CreatedAtNow();
    item["sha256"] = sha256;
    item["title"] = title;
    return item;
}

// Make and Validate both derive the name here, so an entry cannot name a snapshot other than that
// of its own "id".
std::string SnapshotName(const std::string& versionId)
{
    return versionId + ".ov";
}

void Validate(const Json& item, const std::string& documentId, const std::string& folder)
{
    // The exact count together with the name check below proves that no member is missing, as
    // names in an object do not repeat. The subscript on the const item further down relies on
    // that.
    if (!item.is_object() || item.size() != Keys.size()) {
        Refuse();
    }
    for (const auto& member : item.items()) {
        if (!IsKey(member.key())) {
            Refuse();
        }
    }
    const std::string id = ValueRules::S(item, "id");
    const std::string file = ValueRules::S(item, "file");
    if (ValueRules::S(item, "documentID") != documentId || !Orvane::Core::GuidText::Parses(ValueRules::S(item, "sessionID"))
        || file != SnapshotName(id) || !IsLowerHexDigest(ValueRules::S(item, "sha256"))
        || !Orvane::Core::DateTimeText::Accepts(ValueRules::S(item, "createdAt"))) {
        Refuse();
    }
    // Null stands for no source path. Otherwise the call is made only for its check, as for
    // "title" below, and its result is dropped.
    if (!item["sourcePath"].is_null()) {
        ValueRules::S(item, "sourcePath");
    }
    ValueRules::S(item, "title");
    // The entry is checked before the disk is touched. A snapshot of exactly 67,108,864 bytes
    // passes; one byte more is refused, as is anything but a regular file.
    const std::optional<std::int64_t> length = DocumentHistorySnapshot::Length(Orvane::Platform::PathText::Join(folder, file));
    if (!length || *length > SnapshotLimit) {
        throw InvalidDataError("Снимок истории отсутствует или превышает предел");
    }
}

std::string CreatedAtNow()
{
    using namespace std::chrono;
    // Counts in units of 100 nanoseconds, which gives the seven decimals of the text.
    const auto now = time_point_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(system_clock::now());
    // Rounding down keeps the remainder between 0 and 9,999,999. At 12.0345678 seconds the whole
    // part is 12 and the remainder 345678, which the zero padding below prints as ".0345678".
    const auto seconds = floor<std::chrono::seconds>(now);
    const std::int64_t ticks = (now - seconds).count();
    const std::time_t whole = system_clock::to_time_t(seconds);
    std::tm utc {};
    gmtime_r(&whole, &utc);
    std::array<char, 128> text {};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d.%07lld+00:00", utc.tm_year + 1900,
        utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<long long>(ticks));
    return text.data();
}

}
