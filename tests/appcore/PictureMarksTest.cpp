// The program's picture reader for marking codes on labels: real Data Matrix pictures read back,
// and pictures that picture import would refuse or that cannot be decoded giving no codes.
#include "support/SymbolMarks.h"

#include "appcore/numbering/PictureMarks.h"
#include "core/text/Base64.h"
#include "rendering/drawing/PngWriter.h"
#include "rendering/scene/pictures/RasterImage.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Orvane::Rendering::RasterImage;

// The separator stands in a literal of its own because a hex escape takes every hex digit that
// follows: written as one literal with 93Ab1c, it would no longer be the single byte 0x1D. That
// byte ends the variable-length serial after 21, so 93 starts a new field.
std::string PictureMarksCode() { return std::string("0104607004650642" "21" "5GjdOJ+X1a101") + "\x1D" "93Ab1c"; }

std::vector<unsigned char> PictureMarksPng(const std::string& code)
{
    RasterImage raster(200, 200);
    std::fill(raster.Pixels().begin(), raster.Pixels().end(), 0xFFFFFFFF);
    for (const auto& mark : SymbolMarks::Of("gs1DataMatrix", code, 20, 20, 4)) {
        // Both ends are truncated from the mark's own sums, so marks that share an edge leave no
        // white seam. Pixels are written without a bounds check: the whole symbol must fit the 200
        // by 200 raster.
        for (int y = static_cast<int>(mark.Y); y < static_cast<int>(mark.Y + mark.Height); ++y) {
            for (int x = static_cast<int>(mark.X); x < static_cast<int>(mark.X + mark.Width); ++x) {
                raster.Row(y)[x] = 0xFF000000;
            }
        }
    }
    return Orvane::Rendering::PngWriter::Encode(raster, true);
}

// The same PNG with a header claiming another size (its CRC made again).
std::vector<unsigned char> PictureMarksClaiming(std::vector<unsigned char> png, std::uint32_t side)
{
    for (int i = 0; i < 4; ++i) {
        // In a PNG the width fills bytes 16 to 19 and the height 20 to 23, high byte first: 100000
        // becomes 00 01 86 A0 in both.
        png[16 + i] = png[20 + i] = static_cast<unsigned char>(side >> (24 - 8 * i));
    }
    // The checksum covers the four type bytes and 13 data bytes of the header chunk, hence 17 from
    // offset 12, and must follow the size change.
    const auto crc = static_cast<std::uint32_t>(::crc32(0, png.data() + 12, 17));
    for (int i = 0; i < 4; ++i) {
        png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    }
    return png;
}

TEST(ProgramPictureMarks, ACodeInAPictureIsReadAndAnythingUnreadableGivesNone)
{
    const Tamsel::PictureMarks marks;
    const std::vector<unsigned char> png = PictureMarksPng(PictureMarksCode());
    const std::vector<unsigned char> cut(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    // Equality with a one-element list also demands that the separator byte survives and the code
    // is reported once.
    EXPECT_EQ(marks.Codes(Orvane::Core::Base64::Encode(png)), std::vector<std::string> {PictureMarksCode()});

    const struct {
        const char* name;
        std::string base64;
    } unread[] = {
        {"broken Base64", "iVBOR*not base64*"},
        {"a PNG cut in half", Orvane::Core::Base64::Encode(cut)},
        {"a PNG past the pixel limit of picture import", Orvane::Core::Base64::Encode(PictureMarksClaiming(png, 100'000))},
        {"text that is no picture", Orvane::Core::Base64::Encode(std::vector<unsigned char> {'G', 'I', 'F', '8', '9', 'a'})},
    };
    for (const auto& row : unread) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(marks.Codes(row.base64).empty());
    }
}

}
