/*
 * Decodes PNG bytes held in memory by letting Cairo pull them piece by piece through a callback,
 * then copies the surface into a plain pixel list that outlives it.
 */
#include "support/PngPixels.h"

#include <cairo.h>

#include <cstring>

namespace PngPixels {

namespace {

struct PngCursor {
    const std::vector<unsigned char>* bytes;
    std::size_t offset;
};

cairo_status_t ReadPngPiece(void* closure, unsigned char* data, unsigned int length)
{
    auto* cursor = static_cast<PngCursor*>(closure);
    // Compares with what is left, so a truncated PNG ends in a read error instead of a read past
    // the vector.
    if (cursor->bytes->size() - cursor->offset < length) {
        return CAIRO_STATUS_READ_ERROR;
    }
    std::memcpy(data, cursor->bytes->data() + cursor->offset, length);
    cursor->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

}

Decoded Decode(const std::vector<unsigned char>& png)
{
    PngCursor cursor {&png, 0};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadPngPiece, &cursor);
    Decoded decoded;
    // On failure Cairo returns a surface in an error state, not null, so the sizes stay 0 and the
    // destroy below serves both cases.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        decoded.Width = cairo_image_surface_get_width(surface);
        decoded.Height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < decoded.Height; ++y) {
            for (int x = 0; x < decoded.Width; ++x) {
                std::uint32_t pixel = 0;
                std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
                decoded.Pixels.push_back(pixel);
            }
        }
    }
    cairo_surface_destroy(surface);
    return decoded;
}

}
