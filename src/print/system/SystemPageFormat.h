// The forms in which pages travel to an ordinary printer's queue: every one holds each page as
// pixels at the printer's resolution, never as drawing commands.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Orvane::Print {

enum class SystemPageFormat {
    // A CUPS raster stream, one page header per page (application/vnd.cups-raster).
    CupsRaster,
    // A PWG raster stream (image/pwg-raster), for queues that take no CUPS raster.
    PwgRaster,
    // A PDF whose every page holds one image at the printer's resolution (application/pdf).
    PdfImages,
};

// The MIME type of the format.
std::string_view SystemPageMimeType(SystemPageFormat format) noexcept;

// The first of CUPS raster, PWG raster and PDF that the queue's formats hold (MIME types compare
// without regard to letter case); none when it takes none of them.
std::optional<SystemPageFormat> ChooseSystemPageFormat(std::span<const std::string> queueFormats);

}
