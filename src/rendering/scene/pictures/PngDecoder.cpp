// PNG pictures through libpng's simplified reading interface, which keeps its error jumps inside libpng.
#include "rendering/scene/pictures/PictureDecoder.h"

#include "core/services/TamselError.h"

#include <png.h>

#include <bit>

namespace Orvane::Rendering {

namespace {

// libpng writes straight alpha in byte order; these orders make the native-endian ARGB word.
constexpr png_uint_32 WordFormat = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

// Opens a PNG on construction, which makes its size known, and decodes its pixels only in Decode.
// libpng fills the raster with straight alpha, then Premultiply converts it in place. Failures of
// either libpng step end in the same IMAGE_FORMAT error.
[[noreturn]] void RefusePng()
{
    throw Tamsel::TamselError("IMAGE_FORMAT", "");
}

// c × a / 255, rounded to nearest.
std::uint32_t Premultiplied(std::uint32_t channel, std::uint32_t alpha)
{
    // The shifts replace a division by 255: 200 at alpha 128 gives 25728, then (25728 + 100) >> 8
    // = 100, for an exact 100.39.
    const std::uint32_t product = channel * alpha + 128;
    return (product + (product >> 8)) >> 8;
}

void Premultiply(RasterImage& image)
{
    for (std::uint32_t& pixel : image.Pixels()) {
        const std::uint32_t alpha = pixel >> 24;
        if (alpha == 255) {
            continue;
        }
        // Half-transparent red 0x80FF0000 becomes 0x80800000; a pixel with alpha 0 becomes 0
        // whatever its colour was.
        pixel = alpha << 24 | Premultiplied(pixel >> 16 & 0xFF, alpha) << 16
            | Premultiplied(pixel >> 8 & 0xFF, alpha) << 8 | Premultiplied(pixel & 0xFF, alpha);
    }
}

class PngDecoder final : public PictureDecoder {
public:
    explicit PngDecoder(std::span<const unsigned char> bytes)
    {
        image_.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_memory(&image_, bytes.data(), bytes.size()) == 0) {
            // The destructor does not run when the constructor throws, so the image is released
            // here.
            png_image_free(&image_);
            RefusePng();
        }
    }

    ~PngDecoder() override { png_image_free(&image_); }

    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    std::int32_t Width() const override { return static_cast<std::int32_t>(image_.width); }
    std::int32_t Height() const override { return static_cast<std::int32_t>(image_.height); }
    int Origin() const override { return 1; }

    RasterImage Decode() override
    {
        RasterImage pixels(Width(), Height());
        // Set after opening, because opening fills this field with the file's own format, and
        // before finishing, which converts to it.
        image_.format = WordFormat;
        // The row stride counts components: four bytes a pixel.
        if (png_image_finish_read(&image_, nullptr, pixels.Pixels().data(), pixels.Stride(), nullptr) == 0) {
            RefusePng();
        }
        Premultiply(pixels);
        return pixels;
    }

private:
    // Zeroed because libpng expects a null opaque pointer before it opens an image.
    png_image image_{};
};

}

std::unique_ptr<PictureDecoder> OpenPng(std::span<const unsigned char> bytes)
{
    return std::make_unique<PngDecoder>(bytes);
}

}
