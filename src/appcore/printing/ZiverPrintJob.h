// One batch of printer command bytes as it is approved, dispatched and journalled.
#pragma once

#include "print/ZiverPrinterProfile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tamsel {

struct ZiverPrintJob {
    using ByteBuffer = std::vector<unsigned char>;

    // Unique per batch.
    std::string JobId;
    // The profile the bytes were built for.
    Orvane::Print::ZiverPrinterProfile Profile;
    // Labels the bytes print.
    std::int32_t Copies = 0;
    // The whole command stream; shared, never changed once the job is made.
    std::shared_ptr<const ByteBuffer> Bytes;
    // 64 lower-case hexadecimal digits of Bytes.
    std::string Sha256;

    // A job whose Sha256 is computed from the bytes.
    static ZiverPrintJob Make(std::string jobId, Orvane::Print::ZiverPrinterProfile profile, std::int32_t copies,
        ByteBuffer bytes);

    // The bytes by identity (the same buffer), every other member by value.
    friend bool operator==(const ZiverPrintJob& a, const ZiverPrintJob& b) noexcept;
};

}
