// The reader over whole pictures: what is no candidate, the reading order, positions, both inputs, broken edges.
#include "DataMatrixSymbols.h"

#include "appcore/datamatrix/DataMatrixDecoding.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace DataMatrixTesting;
using Tamsel::DataMatrixReader;

// Runs the reader over drawn pages and checks what it finds, in which order and where. Symbols
// encoded by zint are drawn alone or placed on a blank page, then altered, turned or tilted before
// reading. Most tests go through the public reader, while the last calls the candidate search and
// the decoding steps one by one to show which of them succeeds.
GreyImage Page(int width, int height, std::uint8_t grey = 255)
{
    return {width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, grey)};
}

Symbol Code(const std::string& text)
{
    // A refusal throws here, so the tests can use the symbol without checking it.
    std::optional<Symbol> symbol = Encode({text});
    if (!symbol)
        throw std::logic_error("zint refused " + text);
    return *symbol;
}

TEST(DataMatrixReader, BlankPicturesSmallSpecksAndAllInkGiveNothing)
{
    EXPECT_TRUE(ReadTexts(Page(200, 100)).empty());

    GreyImage specks = Page(200, 100);
    // The specks are 7 pixels square with 3 light pixels between them. The smallest symbol is 8
    // modules high, so a speck could not hold one even at one pixel per module.
    for (int top = 2; top < 90; top += 10)
        for (int left = 2; left < 190; left += 10)
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 7; ++x)
                    specks.Pixels[static_cast<std::size_t>(top + y) * 200 + left + x] = 0;
    EXPECT_TRUE(ReadTexts(specks).empty());

    const GreyImage black = Page(300, 200, 0);
    EXPECT_TRUE(DataMatrixReader::Read(black.View(), 0).empty());
    EXPECT_TRUE(DataMatrixReader::Read({}, 127).empty());
}

TEST(DataMatrixReader, TextsComeByBandsOfEightRowsThenLeftToRightWithTheirBoxes)
{
    GreyImage page = Page(600, 300);
    const Symbol first = Code("FIRST");
    const Symbol second = Code("SECOND");
    const Symbol third = Code("THIRD");
    // Tops 20 and 17 share the band 16..23; the lower band comes later wherever it stands.
    Place(page, second, 3, 300, 17);
    // The placing order differs from the expected order, so results in drawing order would fail.
    // THIRD stands furthest left yet comes after SECOND, because its band is lower.
    Place(page, third, 3, 10, 120);
    Place(page, first, 3, 40, 20);
    Place(page, first, 3, 450, 120);
    const std::vector<DataMatrixReader::Found> found = DataMatrixReader::Read(page.View(), 127);
    ASSERT_EQ(found.size(), 4U);
    EXPECT_EQ(found[0].Text, "FIRST");
    EXPECT_EQ(found[1].Text, "SECOND");
    EXPECT_EQ(found[2].Text, "THIRD");
    // The same text at another place is a find of its own and is not merged with the first.
    EXPECT_EQ(found[3].Text, "FIRST");
    EXPECT_EQ(found[0].Left, 40);
    EXPECT_EQ(found[0].Top, 20);
    // Right and Bottom are the last pixels inside the box, hence the minus one: 12 columns of 3
    // pixels from 40 end at 75.
    EXPECT_EQ(found[0].Right, 40 + 3 * first.Cols - 1);
    EXPECT_EQ(found[0].Bottom, 20 + 3 * first.Rows - 1);
}

TEST(DataMatrixReader, InkFlagsAndAGreyRasterWithItsStrideReadAlike)
{
    const Symbol symbol = Code("Ink or grey 42");
    const GreyImage image = Draw(symbol, 3);
    std::vector<std::uint8_t> ink(image.Pixels.size());
    // Grey below 128 counts as ink, which matches the threshold 127 passed with the grey raster,
    // so both inputs describe the same picture.
    std::transform(image.Pixels.begin(), image.Pixels.end(), ink.begin(), [](std::uint8_t grey) { return grey < 128; });
    const auto fromInk = DataMatrixReader::Read(ink, image.Width, image.Height);
    ASSERT_EQ(fromInk.size(), 1U);
    EXPECT_EQ(fromInk.front().Text, "Ink or grey 42");

    // Each row padded by 13 bytes of ink, which the stride steps over.
    const int stride = image.Width + 13;
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(stride) * image.Height, 0);
    for (int y = 0; y < image.Height; ++y)
        std::copy_n(image.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.Width, image.Width,
            padded.begin() + static_cast<std::ptrdiff_t>(y) * stride);
    EXPECT_EQ(DataMatrixReader::Read({padded.data(), image.Width, image.Height, stride}, 127), fromInk);
    // One row more than the buffer holds must give nothing rather than a read past its end.
    EXPECT_TRUE(DataMatrixReader::Read(ink, image.Width, image.Height + 1).empty());
}

TEST(DataMatrixReader, ABrokenOutermostFinderLineIsOrientedByTheNextLine)
{
    const Symbol symbol = Code("INSET ONE");
    for (int turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        GreyImage image = Draw(symbol, 3);
        // Every third pixel of the symbol's leftmost pixel column turned light.
        const int left = 6;
        // Only one of the three pixel columns that make up the finder line is broken, so the
        // column beside it stays solid. Turning the image then brings the broken edge to each
        // side.
        for (int y = 6; y < image.Height - 6; y += 3)
            image.Pixels[static_cast<std::size_t>(y) * image.Width + left] = 255;
        EXPECT_EQ(ReadTexts(Turned(image, turns)), std::vector<std::string> {"INSET ONE"});
    }
}

// Upright decoding finds no solid side on a symbol tilted by 20°; the tilted path reads it from its corners.
TEST(DataMatrixReader, ATwentyDegreeTiltIsReadOnlyThroughItsCorners)
{
    const Symbol symbol = Code("TILTED 20");
    const GreyImage image = DrawTilted(symbol, 4, 20);
    // The picture only points at the image's pixels, so the image has to outlive it.
    Tamsel::DataMatrix::Picture picture;
    picture.Pixels = image.Pixels.data();
    picture.Width = image.Width;
    picture.Height = image.Height;
    picture.Stride = image.Width;
    // Marks greys 0 to 127 as dark, the same split as the threshold 127 used in the other tests.
    for (int grey = 0; grey <= 127; ++grey)
        picture.DarkValue[static_cast<std::size_t>(grey)] = true;
    const std::vector<Tamsel::DataMatrix::Box> boxes = Tamsel::DataMatrix::Candidates(picture);
    // Tilted edges may leave smaller candidates too, so the box with the largest area is taken as
    // the symbol's.
    const auto largest = std::max_element(boxes.begin(), boxes.end(),
        [](const auto& a, const auto& b) { return a.Width() * a.Height() < b.Width() * b.Height(); });
    // With no candidates max_element returns the end, which must not be dereferenced below.
    ASSERT_NE(largest, boxes.end());
    EXPECT_FALSE(Tamsel::DataMatrix::Turns(picture, *largest, 0));
    EXPECT_FALSE(Tamsel::DataMatrix::Turns(picture, *largest, 1));
    // Upright decoding has to fail on the very box that the tilted path reads, or the test would
    // not show that the corners are needed.
    EXPECT_FALSE(Tamsel::DataMatrix::Decode(picture, *largest));
    EXPECT_EQ(Tamsel::DataMatrix::DecodeTilted(picture, *largest), "TILTED 20");
}

}
