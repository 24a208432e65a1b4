// Making jobs with their digest, and their equality.
#include "appcore/printing/ZiverPrintJob.h"

#include "core/digests/Sha256.h"

#include <utility>

namespace Tamsel {

ZiverPrintJob ZiverPrintJob::Make(
    std::string jobId, Orvane::Print::ZiverPrinterProfile profile, std::int32_t copies, ByteBuffer bytes)
{
    // The digest must be taken before the return statement moves the bytes into the shared buffer;
    // after that move the vector no longer holds them.
    Orvane::Core::Sha256 hasher;
    hasher.Update(bytes);
    std::string digest = hasher.Final();
    return ZiverPrintJob {std::move(jobId), std::move(profile), copies,
        std::make_shared<const ByteBuffer>(std::move(bytes)), std::move(digest)};
}

bool operator==(const ZiverPrintJob& a, const ZiverPrintJob& b) noexcept
{
    // Bytes compares the pointers, so two jobs made separately from equal bytes are unequal even
    // though their digests match.
    return a.JobId == b.JobId && a.Profile == b.Profile && a.Copies == b.Copies && a.Bytes == b.Bytes
        && a.Sha256 == b.Sha256;
}

}
