// The system page format a queue is sent, from the formats it takes.
#include "print/system/SystemPageFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Orvane::Print::ChooseSystemPageFormat;
using Orvane::Print::SystemPageFormat;
using Orvane::Print::SystemPageMimeType;

// Pins the MIME name of each page format and the format chosen from the names a queue lists. The
// choice runs through CUPS raster, PWG raster and PDF in that order and takes the first one
// listed, comparing whole names without regard to letter case. A queue that lists none of them
// gets no format.
TEST(SystemPageFormat, EachFormatHasItsMimeType)
{
    EXPECT_EQ(SystemPageMimeType(SystemPageFormat::CupsRaster), "application/vnd.cups-raster");
    EXPECT_EQ(SystemPageMimeType(SystemPageFormat::PwgRaster), "image/pwg-raster");
    EXPECT_EQ(SystemPageMimeType(SystemPageFormat::PdfImages), "application/pdf");
}

TEST(SystemPageFormat, ChoosesTheFirstPreferredFormatTheQueueTakes)
{
    struct Row {
        std::vector<std::string> queueFormats;
        std::optional<SystemPageFormat> chosen;
    };
    // Row 2 is row 1 without CUPS raster, so the choice falls to PWG raster; row 3 has neither
    // raster and falls to PDF, although another format is listed before it.
    const Row rows[] = {
        /* 0 */ { { "application/octet-stream", "application/vnd.cups-raster" }, SystemPageFormat::CupsRaster },
        // Preference, not the queue's order.
        /* 1 */ { { "application/pdf", "image/pwg-raster", "application/vnd.cups-raster" }, SystemPageFormat::CupsRaster },
        /* 2 */ { { "application/pdf", "image/pwg-raster" }, SystemPageFormat::PwgRaster },
        /* 3 */ { { "image/urf", "application/pdf" }, SystemPageFormat::PdfImages },
        // Letter case does not count.
        /* 4 */ { { "APPLICATION/VND.CUPS-RASTER" }, SystemPageFormat::CupsRaster },
        /* 5 */ { { "Image/PWG-Raster", "application/PDF" }, SystemPageFormat::PwgRaster },
        // Raw bytes, a near name and a padded name are other formats.
        /* 6 */ { { "application/vnd.cups-raw", "application/vnd.cups-raster-x", " application/pdf" }, std::nullopt },
        /* 7 */ { { "image/urf", "image/jpeg" }, std::nullopt },
        /* 8 */ { {}, std::nullopt },
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // The traced number matches the number written beside each row, so keep those in step when
        // adding rows.
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(ChooseSystemPageFormat(rows[i].queueFormats), rows[i].chosen);
    }
}

}
