// The page program's PNG making: coverage recovered from the two paper colours, and pictures of
// another size brought to the exact one asked for.
#include "PagePng.h"

#include "platform/pdf/PdfPageFacts.h"
#include "support/PngPixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Orvane::PdfPages::EncodeFromPapers;
using Orvane::PdfPages::ToRequestedSize;

// The height follows from the pixel count, so 8 pixels at width 4 make 2 rows. Only pointers are
// passed on, so onBlack must hold as many pixels as onWhite.
std::vector<unsigned char> PapersPng(const std::vector<std::uint32_t>& onWhite, const std::vector<std::uint32_t>& onBlack, int width)
{
    const int height = static_cast<int>(onWhite.size()) / width;
    return EncodeFromPapers(reinterpret_cast<const unsigned char*>(onWhite.data()),
        reinterpret_cast<const unsigned char*>(onBlack.data()), width, height, width * 4);
}

TEST(PagePng, CoverageComesFromTheDifferenceBetweenThePapers)
{
    // Opaque red; nothing painted; red at half coverage; black at full coverage.
    const std::vector<std::uint32_t> onWhite {0xFFFF0000, 0xFFFFFFFF, 0xFFFF7F7F, 0xFF000000};
    const std::vector<std::uint32_t> onBlack {0xFFFF0000, 0xFF000000, 0xFF800000, 0xFF000000};
    const PngPixels::Decoded picture = PngPixels::Decode(PapersPng(onWhite, onBlack, 4));
    ASSERT_EQ(picture.Width, 4);
    ASSERT_EQ(picture.Height, 1);
    EXPECT_EQ(picture.Pixels[0], 0xFFFF0000U);
    EXPECT_EQ(picture.Pixels[1], 0x00000000U);
    // Green is 0x7F on white and 0 on black, so coverage is 255 - 127 = 128 = 0x80. Red is
    // expected multiplied by that coverage: 0x80, not 0xFF.
    EXPECT_EQ(picture.Pixels[2], 0x80800000U);
    EXPECT_EQ(picture.Pixels[3], 0xFF000000U);
}

TEST(PagePng, APictureOfTheRightSizeIsKeptAndAnotherIsScaledToIt)
{
    // Left half opaque blue, right half transparent, 4 × 2.
    const std::vector<std::uint32_t> onWhite {0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF0000FF, 0xFF0000FF,
        0xFFFFFFFF, 0xFFFFFFFF};
    std::vector<std::uint32_t> onBlack = onWhite;
    for (std::uint32_t& pixel : onBlack) {
        pixel = pixel == 0xFFFFFFFF ? 0xFF000000 : pixel;
    }
    const std::vector<unsigned char> png = PapersPng(onWhite, onBlack, 4);
    EXPECT_EQ(ToRequestedSize(png, 4, 2), png);

    const PngPixels::Decoded larger = PngPixels::Decode(ToRequestedSize(png, 40, 20));
    ASSERT_EQ(larger.Width, 40);
    ASSERT_EQ(larger.Height, 20);
    // The edge between the halves scales from column 2 to column 20. Columns 2 and 37 lie far
    // enough from it that blending there cannot change them.
    EXPECT_EQ(larger.Pixels[10 * 40 + 2], 0xFF0000FFU);
    EXPECT_EQ(larger.Pixels[10 * 40 + 37] >> 24, 0U);
}

TEST(PagePng, WhatIsNoPngIsABadImage)
{
    std::vector<unsigned char> truncated = PapersPng({0xFFFFFFFF}, {0xFF000000}, 1);
    std::vector<unsigned char> otherChunk = truncated;
    // Offset 12 is the type of the first chunk, after the 8-byte signature and the 4-byte length.
    // The copy is taken before the resize below, so only its chunk name is wrong.
    std::memcpy(otherChunk.data() + 12, "IDAT", 4);
    // Signature and IHDR take 8 + 25 = 33 bytes, so the header stays whole and the cut falls
    // inside the next chunk.
    truncated.resize(40);
    // The height field of a PNG ends at byte 24, so 23 bytes are one short of a full size.
    const std::vector<std::vector<unsigned char>> cases {{}, std::vector<unsigned char>(23, 0), otherChunk, truncated};
    for (const std::vector<unsigned char>& bytes : cases) {
        try {
            ToRequestedSize(bytes, 2, 2);
            ADD_FAILURE() << bytes.size() << " bytes accepted";
        } catch (const Orvane::Platform::PdfPageError& refused) {
            EXPECT_EQ(refused.Refusal(), Orvane::Platform::PdfRefusal::BadImage) << bytes.size();
        }
    }
}

}
