// Exact page boxes for a finished PDF: one incremental update appended after what the writer wrote.
#pragma once

#include "platform/files/ReadWriteFile.h"

#include <cstdint>
#include <span>
#include <stop_token>
#include <string>

namespace Tamsel {

struct PdfPageSize {
    double Width = 0;
    double Height = 0;
};

// The writer gives each page its size in single precision rounded up to whole points. The update gives
// each page object a copy whose /MediaBox is the exact size, with its content wrapped in two new
// streams that move the drawing by the change in height, so that it keeps its place at the top-left
// corner. The written bytes stay as they are. Only what the writer writes is read: a classic cross-reference
// table, a trailer with /Size, page objects of generation 0 with a /MediaBox from 0 0 and a single
// /Contents reference; anything else is refused. Refusals are TamselError with an empty field:
// "OUTPUT_LIMIT" (an empty file, one over 64 MiB, no sizes, or an update that would pass 64 MiB),
// "PDF_CONTROLLED_STRUCTURE" (the file's structure, or page objects and sizes that differ in
// number), "PDF_CONTROLLED_PAGE_STRUCTURE" (a page's box or contents) and "OPERATION_STAGING_CAP"
// (/Size above 1,000,000). A refused file may hold part of an update: the caller discards it.
class ControlledPdfFile {
public:
    ControlledPdfFile() = delete;

    static constexpr std::int64_t Limit = 67'108'864;
    static constexpr std::int32_t MaxSize = 1'000'000;
    // What is read of the end of the file to find the trailer.
    static constexpr std::int64_t TailLength = 32'768;
    static constexpr std::size_t SectionLineLimit = 1024;
    static constexpr std::size_t EntryLineLimit = 64;
    static constexpr std::int64_t ObjectLimit = 16'384;

    // Appends the update for these sizes (in points, one per page in page order) and flushes the
    // file to the disk. The cancellation is looked at before every object (CancelledError). The
    // position afterwards is unspecified.
    static void Append(Orvane::Platform::ReadWriteFile& file, std::span<const PdfPageSize> pageSizes,
        std::stop_token cancellation);

    // One line from the position on: at most `limit` bytes up to a line feed (not kept) or the end
    // of the file, trailing carriage returns removed. "PDF_CONTROLLED_STRUCTURE" when `limit` bytes
    // came without a line feed, so a line holds at most limit - 1 bytes.
    static std::string Line(Orvane::Platform::ReadWriteFile& file, std::size_t limit);
};

}
