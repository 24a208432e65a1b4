// Every candidate read upright, else tilted, and the texts put in reading order.
#include "DataMatrixReader.h"

#include "DataMatrixDecoding.h"

#include <algorithm>

namespace Tamsel {

namespace {

// Rows of this many pixels form one band of the reading order.
constexpr int BandRows = 8;

DataMatrix::Picture PictureOver(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t stride)
{
    // DarkValue is still all false here, so every pixel counts as light until the caller fills the
    // table.
    DataMatrix::Picture picture;
    picture.Pixels = pixels;
    picture.Width = width;
    picture.Height = height;
    picture.Stride = stride;
    return picture;
}

std::vector<DataMatrixReader::Found> ReadPicture(const DataMatrix::Picture& picture)
{
    std::vector<DataMatrixReader::Found> found;
    if (!picture.Pixels || picture.Width <= 0 || picture.Height <= 0)
        return found;
    for (const DataMatrix::Box& box : DataMatrix::Candidates(picture)) {
        // The tilted reading tries many frames and sizes, so it runs only for a box that gave
        // nothing upright.
        std::optional<std::string> text = DataMatrix::Decode(picture, box);
        if (!text)
            text = DataMatrix::DecodeTilted(picture, box);
        if (text)
            found.push_back({std::move(*text), box.Left, box.Top, box.Right, box.Bottom});
    }
    // Comparing whole bands keeps the order consistent, which a "tops differ by less than 8" test
    // would not. Tops 8 and 15 share band 1 and go by Left, while tops 7 and 8 fall into different
    // bands.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.Top / BandRows != b.Top / BandRows ? a.Top / BandRows < b.Top / BandRows : a.Left < b.Left;
    });
    return found;
}

}

std::vector<DataMatrixReader::Found> DataMatrixReader::Read(std::span<const std::uint8_t> ink, int width, int height)
{
    // The signs are checked first so that the casts cannot turn a negative size into a huge one,
    // and the product is formed in std::size_t to avoid int overflow. Extra bytes after the last
    // row are ignored.
    if (width <= 0 || height <= 0 || ink.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    DataMatrix::Picture picture = PictureOver(ink.data(), width, height, width);
    for (int value = 1; value < 256; ++value)
        picture.DarkValue[static_cast<std::size_t>(value)] = true;
    return ReadPicture(picture);
}

std::vector<DataMatrixReader::Found> DataMatrixReader::Read(const GreyPicture& grey, int inkThreshold)
{
    if (grey.Stride < grey.Width)
        return {};
    DataMatrix::Picture picture = PictureOver(grey.Pixels, grey.Width, grey.Height, grey.Stride);
    // A negative threshold leaves no value dark; 255 or more makes all of them dark.
    for (int value = 0; value < 256 && value <= inkThreshold; ++value)
        picture.DarkValue[static_cast<std::size_t>(value)] = true;
    return ReadPicture(picture);
}

}
