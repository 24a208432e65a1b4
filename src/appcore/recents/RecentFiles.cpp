// Strict reading of the recent-documents files and the list's front rule.
#include "appcore/recents/RecentFiles.h"

#include "appcore/hostjson/HostJson.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "documents/paths/Paths.h"
#include "documents/values/ValueFileAside.h"
#include "platform/files/PathText.h"

#include <algorithm>
#include <cmath>

namespace Tamsel::RecentFiles {
namespace {

// Reads the two recent-documents files under a byte limit and keeps the in-memory list in order.
// ReadList and ReadDates both start from ReadBytes, which refuses links and gives nothing for a
// missing file; bad content leaves them as an exception. IsDamage sorts such exceptions from link
// and I/O failures, and SetAside uses that answer to decide whether a file may stay. Storable
// applies the UsablePath test that ReadDates applies to its keys, so a path can be checked before
// it is kept.
std::optional<std::string> ReadBytes(const std::string& path, std::int64_t limit)
{
    Paths::NoLinks(path);
    const auto tooLarge = [] { return std::make_exception_ptr(InvalidDataError(std::string(RecentDocuments::TooLarge))); };
    // Both callbacks build an InvalidDataError, which IsDamage accepts, so an oversized file
    // counts as damage and not as an I/O failure.
    const auto bytes = Paths::ReadBounded(path, limit, tooLarge, tooLarge, {}, true);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

// Seconds since the epoch to whole milliseconds, within years 1 to 9999.
bool ValidMoment(double seconds)
{
    constexpr double FirstMs = -62'135'596'800'000.0; // 0001-01-01T00:00:00Z
    constexpr double LastMs = 253'402'300'799'999.0; // 9999-12-31T23:59:59.999Z
    // A huge value can overflow to infinity here, so finiteness is tested after the
    // multiplication. 253402300800 seconds gives 253402300800000, one past LastMs, and is refused.
    const double ms = std::trunc(seconds * 1000.0);
    return std::isfinite(ms) && ms >= FirstMs && ms <= LastMs;
}

}

bool UsablePath(const std::string& path)
{
    if (!Orvane::Platform::PathText::IsAbsolute(path)) {
        return false;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        // In UTF-8 the C1 controls take two bytes, C2 80 to C2 9F, so the next byte has to be
        // examined too: C2 85 is refused, while C2 A0, a no-break space, passes.
        const bool c1 = byte == 0xC2 && i + 1 < path.size() && static_cast<unsigned char>(path[i + 1]) >= 0x80
            && static_cast<unsigned char>(path[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            return false;
        }
    }
    return true;
}

std::optional<Recents> ReadList(const std::string& path)
{
    const auto bytes = ReadBytes(path, RecentDocuments::ListByteLimit);
    if (!bytes) {
        return std::nullopt;
    }
    return RecentDocuments::ParseHistory(*bytes);
}

std::optional<RecentDocuments::OpenDates> ReadDates(const std::string& path)
{
    const auto bytes = ReadBytes(path, RecentDocuments::DatesByteLimit);
    if (!bytes) {
        return std::nullopt;
    }
    const auto bad = [] { return std::make_exception_ptr(InvalidDataError("Неверные даты открытия недавних документов.")); };
    const Orvane::Core::StrictJson::Failures failures {bad, [bad](const std::string&) { return bad(); }, bad};
    const auto root = Orvane::Core::StrictJson::ParseObject(*bytes, RecentDocuments::DatesByteLimit, failures);
    RecentDocuments::OpenDates dates;
    for (const auto& [key, value] : root.items()) {
        // The order matters: the value is converted only once it is known to be a number. One bad
        // entry refuses the whole file.
        if (!UsablePath(key) || !value.is_number() || !ValidMoment(value.get<double>())) {
            throw InvalidDataError("Неверные даты открытия недавних документов.");
        }
        dates.emplace(key, value.get<double>());
    }
    return dates;
}

// Rethrows the failure to sort it by type. The pointer must hold an exception, since rethrowing an
// empty one is undefined.
bool IsDamage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const HostJsonError&) {
        return true;
    } catch (const JsonParseError&) {
        return true;
    } catch (const InvalidDataError&) {
        return true;
    } catch (...) {
        return false;
    }
}

void SetAside(const std::string& path, const std::function<void(const std::string&)>& read)
{
    // The callback answers false only for damage. A link or an I/O failure answers true, so a file
    // that merely cannot be reached now is not treated as unreadable.
    ValueFileAside::SetAside(path, [&read](const std::string& file) {
        try {
            read(file);
            return true;
        } catch (const std::exception&) {
            return !IsDamage(std::current_exception());
        }
    });
}

void PutFirst(Recents& list, const std::string& fullPath)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const Recent& entry) { return entry.Path == fullPath; });
    // The entry is copied before the erase, which would invalidate `found`. Putting C first in A,
    // B, C gives C, A, B, with C's id kept.
    Recent first = found != list.end() ? *found : Recent {Orvane::Core::GuidText::New(), fullPath};
    std::erase_if(list, [&](const Recent& entry) { return entry.Path == fullPath; });
    list.insert(list.begin(), std::move(first));
    if (list.size() > RecentDocuments::MaxEntries) {
        list.resize(RecentDocuments::MaxEntries);
    }
}

bool Storable(const std::string& path)
{
    if (!UsablePath(path)) {
        return false;
    }
    try {
        // Written only to see whether it throws; the text is dropped.
        Orvane::Core::JsonWriter::Write(Orvane::Core::Json(path));
        return true;
    } catch (const Orvane::Core::JsonWriteError&) {
        return false;
    }
}

}
