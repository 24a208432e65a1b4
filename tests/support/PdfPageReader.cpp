// PDF pages opened and drawn by poppler-cpp.
#include "support/PdfPageReader.h"

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <memory>
#include <stdexcept>

namespace TestSupport {

namespace {

// The document reads the caller's bytes without copying them, so the string must outlive it. A
// file that needs a password loads but stays locked, and is refused like a broken one.
std::unique_ptr<poppler::document> Open(const std::string& pdf)
{
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    if (!document || document->is_locked()) {
        throw std::runtime_error("Poppler cannot open the PDF");
    }
    return document;
}

// Counts pages from 0; the caller owns the page, which must not outlive its document.
std::unique_ptr<poppler::page> PageOf(const poppler::document& document, int index)
{
    std::unique_ptr<poppler::page> page(document.create_page(index));
    if (!page) {
        throw std::runtime_error("the PDF has no page " + std::to_string(index));
    }
    return page;
}

}

std::vector<PdfPageSize> ReadPdfPageSizes(const std::string& pdf)
{
    const auto document = Open(pdf);
    std::vector<PdfPageSize> sizes;
    for (int index = 0; index < document->pages(); ++index) {
        const poppler::rectf box = PageOf(*document, index)->page_rect(poppler::media_box);
        sizes.push_back({ box.width(), box.height() });
    }
    return sizes;
}

RgbPicture RenderPdfPage(const std::string& pdf, int index, double dpiX, double dpiY)
{
    const auto document = Open(pdf);
    const auto page = PageOf(*document, index);
    poppler::page_renderer renderer;
    // Without hints neither text nor paths are smoothed, so a black mark on white gives no grey
    // edge pixels.
    renderer.set_render_hints(0);
    const poppler::image image = renderer.render_page(page.get(), dpiX, dpiY);
    if (!image.is_valid()) {
        throw std::runtime_error("Poppler cannot draw page " + std::to_string(index));
    }
    RgbPicture picture { image.width(), image.height(), {} };
    picture.Rgb.reserve(std::size_t(3) * image.width() * image.height());
    // The renderer's ARGB32 pixels are native-endian words: blue first in memory here.
    for (int y = 0; y < image.height(); ++y) {
        // Rows are stepped by the image's own row length, which need not be exactly four bytes a
        // pixel.
        const auto* row = reinterpret_cast<const unsigned char*>(image.const_data()) + std::size_t(y) * image.bytes_per_row();
        for (int x = 0; x < image.width(); ++x) {
            // Turns blue, green, red, alpha into red, green, blue and drops the alpha: bytes 0, 0,
            // 255, 255 become 255, 0, 0.
            picture.Rgb.insert(picture.Rgb.end(), { row[4 * x + 2], row[4 * x + 1], row[4 * x] });
        }
    }
    return picture;
}

}
