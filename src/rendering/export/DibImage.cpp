// A device-independent bitmap for printers: 32-bit BGRA rows top first, with its BITMAPINFOHEADER.
#include "rendering/export/DibImage.h"

#include "core/measures/Units.h"

#include <bit>
#include <cmath>
#include <limits>

namespace Orvane::Rendering {

namespace {

    // Writes the fields of the header one after the other, little-endian.
    class HeaderWriter {
    public:
        explicit HeaderWriter(std::array<unsigned char, 40>& header)
            : header_(header)
        {
        }

        // Appends the low `bytes` bytes of value, lowest first: Put(40, 4) writes 28 00 00 00 in
        // hex. Nothing checks the offset, so the calls for one header must not add up to more than
        // 40 bytes.
        void Put(std::uint32_t value, int bytes)
        {
            for (int i = 0; i < bytes; ++i) {
                header_[offset_++] = static_cast<unsigned char>(value >> (8 * i));
            }
        }

    private:
        std::array<unsigned char, 40>& header_;
        std::size_t offset_ = 0;
    };

    // The order and widths of the Put calls are the layout itself: nine fields of 4 bytes and two
    // of 2 fill the 40 bytes exactly.
    std::array<unsigned char, 40> BitmapInfoHeader(std::int32_t width, std::int32_t height, double dpiX, double dpiY)
    {
        std::array<unsigned char, 40> header {};
        HeaderWriter out(header);
        out.Put(40, 4);
        out.Put(std::uint32_t(width), 4);
        // Negative: the rows run top-down.
        out.Put(std::uint32_t(-height), 4);
        out.Put(1, 2);
        out.Put(32, 2);
        // BI_RGB, uncompressed.
        out.Put(0, 4);
        // Multiplied unsigned, as a large page can pass the signed range: 30,000 × 20,000 pixels
        // take 2,400,000,000 bytes.
        out.Put(std::uint32_t(width) * 4 * std::uint32_t(height), 4);
        out.Put(std::uint32_t(DibImage::PixelsPerMetre(dpiX)), 4);
        out.Put(std::uint32_t(DibImage::PixelsPerMetre(dpiY)), 4);
        // No colour table.
        out.Put(0, 4);
        out.Put(0, 4);
        return header;
    }

    // The raster's native-endian ARGB words as blue, green, red, alpha bytes; built in one pass, as
    // zero-filling first would touch the whole page twice.
    std::vector<unsigned char> BgraBytes(const std::uint32_t* words, std::size_t count)
    {
        // On a little-endian machine the word FF112233 already lies in memory as 33 22 11 FF, so
        // the words are copied as they are; otherwise the shifts below produce that same order.
        if constexpr (std::endian::native == std::endian::little) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(words);
            return {bytes, bytes + count * 4};
        } else {
            std::vector<unsigned char> bytes;
            bytes.reserve(count * 4);
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint32_t word = words[i];
                bytes.insert(bytes.end(),
                    {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                        static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)});
            }
            return bytes;
        }
    }

}

std::int32_t DibImage::PixelsPerMetre(double dpi)
{
    const double perMetre = std::nearbyint(Core::DotsPerMetre(dpi));
    // The limit is tested before the cast, because converting a double outside the integer's range
    // is undefined. At 600 dpi the value is 23622.05, which gives 23622.
    return perMetre >= 2147483648.0 ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(perMetre);
}

DibImage DibImage::FromRows(const RasterImage& raster, std::int32_t firstRow, std::int32_t rowCount, double dpiX,
    double dpiY, std::string sceneHash)
{
    DibImage image;
    image.SceneHash = std::move(sceneHash);
    image.PixelFormat = OpaquePixelFormat;
    image.Width = raster.Width();
    image.Height = rowCount;
    image.Stride = raster.Stride();
    image.TopDown = true;
    // Reads the rows as one unbroken run from firstRow, which relies on the raster having no
    // padding between rows. Both factors are widened first so that the product is not formed in 32
    // bits.
    image.Bytes = BgraBytes(raster.Row(firstRow), std::size_t(raster.Width()) * std::size_t(rowCount));
    image.BitmapInfo = BitmapInfoHeader(image.Width, image.Height, dpiX, dpiY);
    return image;
}

}
