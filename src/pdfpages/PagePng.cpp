/*
 * Turns two opaque drawings of a page into one PNG with transparency, and brings PNG bytes to an
 * exact pixel size. EncodeFromPapers works out coverage and straight colour pixel by pixel from
 * the two drawings and lets libpng write the result to memory. ToRequestedSize reads the size from
 * the PNG header and only on a mismatch sends the bytes through cairo to decode, scale and encode
 * them. Cairo reads and writes through two callbacks over vectors, so no temporary file is
 * involved. Failures reported by either library leave as PdfPageError with BadImage.
 */
#include "PagePng.h"

#include "platform/pdf/PdfPageFacts.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Orvane::PdfPages {

namespace {

using Platform::PdfPageError;
using Platform::PdfRefusal;

// The vector is borrowed and must outlive the decoding. The offset never passes its end, because
// ReadPngChunk moves it only after checking what is left.
struct PngReadCursor {
    const std::vector<unsigned char>* bytes;
    std::size_t offset = 0;
};

cairo_status_t ReadPngChunk(void* closure, unsigned char* data, unsigned int length)
{
    auto* cursor = static_cast<PngReadCursor*>(closure);
    // Comparing against the remainder avoids a sum that could wrap. Cairo expects the full length
    // or an error, so a truncated picture ends here.
    if (cursor->bytes->size() - cursor->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t WritePngChunk(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::vector<unsigned char>*>(closure)->insert(
        static_cast<std::vector<unsigned char>*>(closure)->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The caller must make sure that four bytes exist at the offset. The bytes 00 00 08 00 give 2048
// on a machine of either byte order.
std::uint32_t BigEndianAt(const std::vector<unsigned char>& bytes, std::size_t offset)
{
    return (std::uint32_t {bytes[offset]} << 24) | (std::uint32_t {bytes[offset + 1]} << 16)
        | (std::uint32_t {bytes[offset + 2]} << 8) | std::uint32_t {bytes[offset + 3]};
}

using CairoSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using CairoContext = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

}

std::vector<unsigned char> EncodeFromPapers(
    const unsigned char* onWhite, const unsigned char* onBlack, int width, int height, int stride)
{
    // libpng wants straight alpha, bytes in R, G, B, A order.
    std::vector<unsigned char> straight(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(row) * stride + column * 4;
            std::uint32_t white = 0;
            std::uint32_t black = 0;
            std::memcpy(&white, onWhite + at, 4);
            std::memcpy(&black, onBlack + at, 4);
            // A half-covered red pixel shows 255, 127, 127 on white and 128, 0, 0 on black. Each
            // channel differs by 127, so alpha is 128, and red becomes (128 * 255 + 64) / 128 =
            // 255 while green and blue stay 0.
            unsigned uncovered = 0;
            for (const int shift : {16, 8, 0}) {
                const unsigned w = (white >> shift) & 0xFF;
                const unsigned b = (black >> shift) & 0xFF;
                // Rounding can make the channels disagree by a little, so the largest difference
                // decides. A channel darker on white than on black counts as 0 instead of wrapping
                // around.
                uncovered = std::max(uncovered, w > b ? w - b : 0U);
            }
            const unsigned alpha = 255 - uncovered;
            const auto channel = [&](int shift) -> unsigned char {
                // Capping the colour at alpha keeps the division's result within 255. A fully
                // uncovered pixel has no colour to recover and would divide by zero, so it is
                // written as 0.
                const unsigned premultiplied = std::min(alpha, (black >> shift) & 0xFF);
                return alpha == 0 ? 0 : static_cast<unsigned char>((premultiplied * 255 + alpha / 2) / alpha);
            };
            unsigned char* out = straight.data() + (static_cast<std::size_t>(row) * width + column) * 4;
            out[0] = channel(16);
            out[1] = channel(8);
            out[2] = channel(0);
            out[3] = static_cast<unsigned char>(alpha);
        }
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only works out the size needed; the second call writes the
    // bytes and sets the size to what it used.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), 0, nullptr) == 0) {
        throw PdfPageError(PdfRefusal::BadImage);
    }
    std::vector<unsigned char> png(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, straight.data(), 0, nullptr) == 0) {
        throw PdfPageError(PdfRefusal::BadImage);
    }
    png.resize(size);
    return png;
}

std::vector<unsigned char> ToRequestedSize(const std::vector<unsigned char>& png, std::int32_t width, std::int32_t height)
{
    // After the 8-byte signature come a 4-byte length and the name IHDR at 12, then the width at
    // 16 and the height at 20, so 24 bytes are the least that can be examined.
    if (png.size() < 24 || std::memcmp(png.data() + 12, "IHDR", 4) != 0) {
        throw PdfPageError(PdfRefusal::BadImage);
    }
    if (BigEndianAt(png, 16) == static_cast<std::uint32_t>(width) && BigEndianAt(png, 20) == static_cast<std::uint32_t>(height)) {
        return png;
    }
    PngReadCursor cursor {&png};
    const CairoSurface decoded(cairo_image_surface_create_from_png_stream(ReadPngChunk, &cursor), cairo_surface_destroy);
    // Cairo hands back a surface in an error state rather than a null pointer, so the status has
    // to be asked for.
    if (cairo_surface_status(decoded.get()) != CAIRO_STATUS_SUCCESS) {
        throw PdfPageError(PdfRefusal::BadImage);
    }
    const CairoSurface target(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), cairo_surface_destroy);
    if (cairo_surface_status(target.get()) != CAIRO_STATUS_SUCCESS) {
        throw PdfPageError(PdfRefusal::BadImage);
    }
    {
        const CairoContext context(cairo_create(target.get()), cairo_destroy);
        // The scale has to be set before the source, because cairo fixes a source to the
        // coordinates in force when it is set. The axes scale separately: 1000 pixels brought to
        // 1001 use a factor of 1.001.
        cairo_scale(context.get(), static_cast<double>(width) / cairo_image_surface_get_width(decoded.get()),
            static_cast<double>(height) / cairo_image_surface_get_height(decoded.get()));
        cairo_set_source_surface(context.get(), decoded.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(context.get()), CAIRO_FILTER_GOOD);
        // Without padding the filter blends the picture's edge with the nothing around it.
        cairo_pattern_set_extend(cairo_get_source(context.get()), CAIRO_EXTEND_PAD);
        cairo_paint(context.get());
    }
    std::vector<unsigned char> resized;
    if (cairo_surface_write_to_png_stream(target.get(), WritePngChunk, &resized) != CAIRO_STATUS_SUCCESS) {
        throw PdfPageError(PdfRefusal::BadImage);
    }
    return resized;
}

}
