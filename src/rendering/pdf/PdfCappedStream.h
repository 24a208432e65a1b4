// The write-only stream between the PDF writer and the temporary file: a size cap, and no failure
// ever thrown back into the writer.
#pragma once

#include "platform/files/ReadWriteFile.h"

#include <cstdint>
#include <exception>
#include <span>

namespace Tamsel {

// The writer writes on without checking each call. A failure of the file is
// kept instead and the cap only stops writing; the pipeline asks ThrowIfFailed after every page and
// after closing the document. Nothing can be read back or sought through this stream.
class PdfCappedStream {
public:
    // 64 MiB.
    static constexpr std::int64_t Limit = 67'108'864;

    // The total starts at the file's position (0 for a new file).
    explicit PdfCappedStream(Orvane::Platform::ReadWriteFile& inner) noexcept;

    // Nothing once over the limit or after a failure; nothing either, and over the limit from then
    // on, when the bytes would take the total beyond Limit. A failure of the file is kept.
    void Write(std::span<const unsigned char> bytes) noexcept;

    // Bytes accepted so far: the stream's length and its position.
    std::int64_t Total() const noexcept { return total_; }
    bool OverLimit() const noexcept { return overLimit_; }
    // The first failure of the file, or null.
    const std::exception_ptr& WriteFailure() const noexcept { return writeFailure_; }

    // A kept failure raises the input/output error "PDF writer failed" with the failure nested in
    // it; otherwise being over the limit raises "OUTPUT_LIMIT" (empty field); otherwise nothing.
    void ThrowIfFailed() const;

private:
    Orvane::Platform::ReadWriteFile& inner_;
    std::int64_t total_;
    bool overLimit_ = false;
    std::exception_ptr writeFailure_;
};

}
