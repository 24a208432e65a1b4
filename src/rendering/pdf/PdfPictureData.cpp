// A decoded picture as the samples of a PDF image: colours, and alpha where it is not opaque.
#include "rendering/pdf/PdfPictureData.h"

#include "rendering/pdf/PdfFlate.h"

#include <vector>

namespace Orvane::Rendering {

// Expects packed 32-bit pixels with alpha in the top byte and premultiplied red, green and blue
// below it. Colour and alpha are gathered in one pass, and the alpha buffer is compressed only if
// some pixel needs it.
PdfPage::Picture PdfPictureData(const RasterImage& image, std::string name, std::string key)
{
    const std::size_t pixels = std::size_t(image.Width()) * std::size_t(image.Height());
    std::vector<unsigned char> colour(pixels * 3);
    std::vector<unsigned char> alpha(pixels);
    bool opaque = true;
    std::size_t at = 0;
    for (const std::uint32_t pixel : image.Pixels()) {
        const unsigned a = pixel >> 24;
        opaque = opaque && a == 255;
        alpha[at] = static_cast<unsigned char>(a);
        for (int channel = 0; channel < 3; ++channel) {
            const unsigned premultiplied = pixel >> (16 - 8 * channel) & 0xff;
            // Rounds to the nearest value: alpha 128 with a stored 64 gives (16320 + 64) / 128 =
            // 128. Alpha 0 is answered first because it would divide by zero.
            colour[at * 3 + std::size_t(channel)]
                = static_cast<unsigned char>(a == 0 ? 0 : a == 255 ? premultiplied : (premultiplied * 255 + a / 2) / a);
        }
        ++at;
    }
    PdfPage::Picture picture {.Name = std::move(name),
        .Key = std::move(key),
        .Width = image.Width(),
        .Height = image.Height(),
        .Colour = Flate(colour),
        .Alpha = {}};
    if (!opaque) {
        picture.Alpha = Flate(alpha);
    }
    return picture;
}

}
