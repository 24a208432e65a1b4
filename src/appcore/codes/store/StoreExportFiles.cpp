// What the files beside an export tell: whether the exported file holds the content, and whether
// the staging file is still the program's own, written whole or in part.
#include "appcore/codes/store/HonestCodeStore.h"

#include "appcore/codes/store/StoreRecords.h"
#include "core/digests/Sha256.h"
#include "core/services/TamselError.h"
#include "documents/paths/Paths.h"
#include "platform/IoError.h"
#include "platform/PathText.h"

#include <algorithm>
#include <cctype>

namespace Tamsel {

namespace {

// The most an export writes, and so the most its files are read for.
constexpr std::int64_t ExportContentLimit = 67'108'864;

std::string UpperHexSha256(std::span<const unsigned char> bytes)
{
    Orvane::Core::Sha256 hash;
    hash.Update(bytes);
    std::string digest = hash.Final();
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

}

bool HonestCodeStore::MatchesFile(const std::string& path, std::string_view digest)
{
    const auto refused = [] { return std::make_exception_ptr(InvalidDataError("not the exported content")); };
    try {
        const auto bytes = Paths::ReadBounded(path, ExportContentLimit, refused, refused, refused, true);
        return bytes && UpperHexSha256(*bytes) == digest;
    } catch (const Orvane::Platform::IoError&) {
    } catch (const InvalidDataError&) {
    } catch (const TamselError&) {
    }
    return false;
}

std::string HonestCodeStore::StagingPath(const ExportReservation& reservation)
{
    return Orvane::Platform::PathText::Join(Orvane::Platform::PathText::Parent(reservation.File), reservation.Staging.value());
}

bool HonestCodeStore::HasUnpublishedStage(const ExportReservation& reservation) const
{
    if (!reservation.Staging) {
        return false;
    }
    const std::string path = StagingPath(reservation);
    const auto changed = [&path] { return std::make_exception_ptr(InvalidDataError("Временный файл экспорта изменился: " + path)); };
    const auto staged = Paths::ReadBounded(path, ExportContentLimit, changed, changed, changed, true);
    if (!staged) {
        return false;
    }
    if (UpperHexSha256(*staged) == reservation.Digest) {
        return true;
    }
    // Cut short by a crash: still ours when it is exactly the start of the content.
    const std::vector<unsigned char> content = ReadReplay(reservation);
    if (staged->size() >= content.size() || !std::equal(staged->begin(), staged->end(), content.begin())) {
        std::rethrow_exception(changed());
    }
    return true;
}

}
