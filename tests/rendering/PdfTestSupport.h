// What the PDF tests share: temporary files in a test folder, PDFs opened with Poppler, pages
// rendered back and symbols read from them.
#pragma once

#include "support/TempFolder.h"

#include "SceneDrawingTestScenes.h"
#include "support/Failures.h"

#include "core/services/TamselError.h"
#include "core/text/GuidText.h"
#include "rendering/export/SceneRaster.h"
#include "rendering/pdf/PdfEnvironment.h"

#include <ZXing/ReadBarcode.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace PdfTestSupport {

// Temporary paths in one test folder; the folder tells whether a run left a file behind.
class FolderEnvironment final : public Orvane::Rendering::IPdfEnvironment {
public:
    explicit FolderEnvironment(const TempFolder& folder, std::vector<std::string>& prepared)
        : folder_(folder)
        , prepared_(prepared)
    {
    }

    std::string PrepareTemporaryPath() override
    {
        prepared_.push_back(folder_.Path("pdf-" + Orvane::Core::GuidText::NewCompact() + ".tmp"));
        return prepared_.back();
    }

private:
    const TempFolder& folder_;
    std::vector<std::string>& prepared_;
};

struct Workspace {
    TempFolder Folder;
    std::vector<std::string> Prepared;

    Orvane::Rendering::PdfEnvironmentFactory Factory()
    {
        return [this] { return std::make_unique<FolderEnvironment>(Folder, Prepared); };
    }

    std::size_t FilesLeft() const
    {
        return std::size_t(std::distance(
            std::filesystem::directory_iterator(Folder.Path()), std::filesystem::directory_iterator()));
    }
};

using TestSupport::CodeOf;

struct Box {
    double Width = 0;
    double Height = 0;
};

// Poppler reads the bytes in place: they live as long as the document.
struct OpenedPdf {
    std::shared_ptr<const std::vector<char>> Bytes;
    std::unique_ptr<poppler::document> Document;

    int Pages() const { return Document->pages(); }

    std::unique_ptr<poppler::page> Page(int index) const
    {
        std::unique_ptr<poppler::page> page(Document->create_page(index));
        if (!page) {
            throw std::runtime_error("Poppler has no page " + std::to_string(index));
        }
        return page;
    }

    // Fails unless the box starts at 0 0.
    Box PageBox(int index, poppler::page_box_enum which) const
    {
        const poppler::rectf rect = Page(index)->page_rect(which);
        if (rect.x() != 0 || rect.y() != 0) {
            throw std::runtime_error("The box does not start at 0 0");
        }
        return {rect.width(), rect.height()};
    }

    // ARGB32 pixels of the page at the resolution.
    poppler::image Render(int index, double dpi) const
    {
        poppler::page_renderer renderer;
        renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
        renderer.set_image_format(poppler::image::format_argb32);
        return renderer.render_page(Page(index).get(), dpi, dpi);
    }
};

inline OpenedPdf Open(const std::vector<unsigned char>& bytes)
{
    auto copy = std::make_shared<const std::vector<char>>(bytes.begin(), bytes.end());
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(copy->data(), static_cast<int>(copy->size())));
    if (!document || document->is_locked()) {
        throw std::runtime_error("Poppler cannot open the PDF");
    }
    return {std::move(copy), std::move(document)};
}

inline std::uint32_t PixelAt(const poppler::image& image, int x, int y)
{
    const char* row = image.const_data() + std::ptrdiff_t(y) * image.bytes_per_row();
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + std::ptrdiff_t(x) * 4, 4);
    return pixel;
}

// Pixels of an image, from the top-left corner.
struct Region {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

// The symbol of that format in the region of the image (the whole image when the region is empty).
inline std::string ReadSymbol(const poppler::image& image, ZXing::BarcodeFormat format, Region region = {})
{
    if (region.Width == 0) {
        region = {0, 0, image.width(), image.height()};
    }
    std::vector<unsigned char> luminance;
    luminance.reserve(std::size_t(region.Width) * std::size_t(region.Height));
    for (int y = region.Y; y < region.Y + region.Height; ++y) {
        for (int x = region.X; x < region.X + region.Width; ++x) {
            luminance.push_back(static_cast<unsigned char>((PixelAt(image, x, y) >> 8) & 0xff));
        }
    }
    const ZXing::ImageView view(luminance.data(), region.Width, region.Height, ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(format));
    return result.isValid() ? result.text() : "unreadable";
}

// The scene's own raster at the resolution on white, drawn as PDF pages draw it (no crisp bars).
inline Orvane::Rendering::RasterImage RasterOf(const Tamsel::Scene& scene, double dpi)
{
    cairo_matrix_t pointsToPixels;
    cairo_matrix_init_scale(&pointsToPixels, dpi / 72, dpi / 72);
    return Orvane::Rendering::SceneRaster::Draw(scene,
        Orvane::Rendering::SceneDrawing::RasterSize(scene.WidthPt(), scene.HeightPt(), dpi, dpi),
        Orvane::Rendering::SceneRaster::Background::OpaqueWhite, pointsToPixels, false);
}

// Pixels where the rendered page and the raster differ by more than anti-aliasing explains: a pixel
// of either whose colour is further than `tolerance` (in any channel) from every pixel of the other
// within one pixel of its place. Two renderers smooth edges differently and may place an edge a
// fraction of a pixel apart (Poppler snaps the edges of bars to whole pixels, where Cairo leaves a
// half-covered grey); a missing, moved or misshapen mark shows as pixels far from all neighbours.
// Only the area both cover is compared.
inline std::int64_t PixelsApart(
    const poppler::image& page, const Orvane::Rendering::RasterImage& raster, int tolerance = 128)
{
    const int width = std::min(page.width(), int(raster.Width()));
    const int height = std::min(page.height(), int(raster.Height()));
    const auto rendered = [&](int x, int y) { return PixelAt(page, x, y); };
    const auto drawn = [&](int x, int y) { return raster.Row(y)[x]; };
    const auto distance = [](std::uint32_t a, std::uint32_t b) {
        int largest = 0;
        for (const int shift : {0, 8, 16}) {
            largest = std::max(largest, std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)));
        }
        return largest;
    };
    const auto apart = [&](const auto& one, const auto& other) {
        std::int64_t count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t pixel = one(x, y);
                int nearest = 256;
                for (int ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1) && nearest > tolerance; ++ny) {
                    for (int nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                        nearest = std::min(nearest, distance(pixel, other(nx, ny)));
                    }
                }
                count += nearest > tolerance ? 1 : 0;
            }
        }
        return count;
    };
    return apart(rendered, drawn) + apart(drawn, rendered);
}

// How often the text occurs in the PDF's bytes (dictionaries are written uncompressed).
inline std::size_t Occurrences(const std::vector<unsigned char>& bytes, std::string_view text)
{
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t count = 0;
    for (std::size_t at = all.find(text); at != std::string_view::npos; at = all.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

inline std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}
