// One picture's codes: decoded to grey laid on white, thresholded by Otsu's method, read.
#include "appcore/codes/HonestPdfCodes.h"

#include "appcore/codes/HonestPdfSymbols.h"

#include "core/document/PictureHeader.h"
#include "core/services/TamselError.h"
#include "rendering/scene/pictures/PictureDecoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

namespace Tamsel {

namespace {

// The mutex and the reader below are function-local statics, built on first call, so a use during
// the start of another static object still finds them ready.
std::mutex& PictureReaderMutex()
{
    static std::mutex mutex;
    return mutex;
}

HonestPdfCodes::SymbolReader& PictureReaderInForce()
{
    static HonestPdfCodes::SymbolReader reader = OwnSymbolReader();
    return reader;
}

// Hands out a copy made under the lock. The caller then runs the reader unlocked, so long readings
// do not block each other and Use cannot replace the function in the middle of a call.
HonestPdfCodes::SymbolReader CurrentPictureReader()
{
    const std::lock_guard lock(PictureReaderMutex());
    return PictureReaderInForce();
}

// Premultiplied ARGB: the colour already carries a / 255, so laying the pixel on white adds 255 − a.
// The default rounding mode sends halves to the even neighbour.
std::uint8_t GreyOnWhite(std::uint32_t pixel)
{
    const double alpha = (pixel >> 24) & 0xFF;
    const double red = (pixel >> 16) & 0xFF;
    const double green = (pixel >> 8) & 0xFF;
    const double blue = pixel & 0xFF;
    // The three weights add up to 1, so opaque white gives 0 + 255 = 255, while black with alpha
    // 128 gives 255 − 128 = 127.
    const double grey = 255.0 - alpha + 0.299 * red + 0.587 * green + 0.114 * blue;
    // A pixel whose colour exceeds its alpha would pass 255: alpha 0 with full white gives 510,
    // which the narrowing cast could not hold.
    return static_cast<std::uint8_t>(std::clamp(std::nearbyint(grey), 0.0, 255.0));
}

}

HonestPdfCodes::PictureCodes HonestPdfCodes::ReadPicture(std::span<const unsigned char> bytes)
{
    const auto header = Orvane::Rendering::PictureHeader::Read(bytes);
    // Checked from the header alone, before a decoder is opened for the picture. The product is
    // taken in 64 bits because 65536 × 65536 would wrap to 0 in 32.
    if (!header || header->width == 0 || header->height == 0
        || std::uint64_t {header->width} * header->height > MaximumPixels) {
        throw InvalidDataError(UnreadPageText);
    }
    std::vector<std::uint8_t> grey;
    std::int32_t width = 0;
    std::int32_t height = 0;
    try {
        const std::unique_ptr<Orvane::Rendering::PictureDecoder> decoder =
            Orvane::Rendering::PictureDecoder::Open(bytes, *header);
        const Orvane::Rendering::RasterImage image = decoder->Decode();
        width = image.Width();
        height = image.Height();
        const auto pixels = image.Pixels();
        grey.resize(pixels.size());
        std::transform(pixels.begin(), pixels.end(), grey.begin(), GreyOnWhite);
    } catch (const std::exception&) {
        // The codecs fail with their own errors; for the user every one is an unread page.
        throw InvalidDataError(UnreadPageText);
    }
    return ReadGrey({grey, width, height});
}

HonestPdfCodes::PictureCodes HonestPdfCodes::ReadGrey(const GreyPicture& picture)
{
    // Four sets of counters, so that neighbouring pixels of one grey (most of a page) do not wait
    // on each other's increment; the sum follows from the bins.
    std::array<Histogram, 4> partial {};
    const std::span<const std::uint8_t> pixels = picture.Pixels;
    std::size_t i = 0;
    for (; i + 4 <= pixels.size(); i += 4) {
        ++partial[0][pixels[i]];
        ++partial[1][pixels[i + 1]];
        ++partial[2][pixels[i + 2]];
        ++partial[3][pixels[i + 3]];
    }
    // The up to three pixels left over: of 10, the loop above counts 0 to 7 and this one 8 and 9.
    for (; i < pixels.size(); ++i) {
        ++partial[0][pixels[i]];
    }
    Histogram histogram {};
    std::uint64_t sum = 0;
    for (std::size_t value = 0; value < histogram.size(); ++value) {
        histogram[value] = partial[0][value] + partial[1][value] + partial[2][value] + partial[3][value];
        sum += value * histogram[value];
    }
    const std::uint64_t count = pixels.size();
    // All white, so there is no ink to separate and the reader is not run. A picture without
    // pixels also ends here, since 0 equals 0.
    if (histogram[255] == count) {
        return {{}, true};
    }
    const int threshold = InkThreshold(histogram, sum, count);
    return {CurrentPictureReader()(picture, threshold), false};
}

// Tries each grey t as the last dark one and keeps the split with the largest below × above ×
// squared distance of the means. With 10 pixels of 0 and 30 of 200, t = 0 scores 30 × 10 × 200² =
// 12,000,000 and 0 is returned. A picture of one grey has no split and also gives 0.
int HonestPdfCodes::InkThreshold(const Histogram& histogram, std::uint64_t sum, std::uint64_t count)
{
    int result = 0;
    double best = -1;
    std::uint64_t below = 0;
    double belowSum = 0;
    for (int t = 0; t <= 254; ++t) {
        const std::uint64_t bin = histogram[static_cast<std::size_t>(t)];
        // An empty bin moves no pixel across the split; skipping it also keeps `below` above zero
        // for the division.
        if (bin == 0) {
            continue;
        }
        below += bin;
        // Nothing is left above this grey, so going on would divide by zero.
        if (below == count) {
            break;
        }
        belowSum += static_cast<double>(t) * static_cast<double>(bin);
        const double above = static_cast<double>(count - below);
        const double meanBelow = belowSum / static_cast<double>(below);
        const double meanAbove = (static_cast<double>(sum) - belowSum) / above;
        const double score = above * static_cast<double>(below) * (meanAbove - meanBelow) * (meanAbove - meanBelow);
        // Strictly greater, so of equal scores the lowest grey wins.
        if (score > best) {
            best = score;
            result = t;
        }
    }
    return result;
}

// Returns the reader replaced, so that the caller can put it back later. Readings that already
// took their copy finish with the old one.
HonestPdfCodes::SymbolReader HonestPdfCodes::Use(SymbolReader reader)
{
    const std::lock_guard lock(PictureReaderMutex());
    return std::exchange(PictureReaderInForce(), std::move(reader));
}

}
