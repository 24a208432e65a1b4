// What the PDF tests share: temporary files in a test folder, PDFs opened with Poppler, pages
// rendered back and symbols read from them.
#pragma once

#define ZX_USE_UTF8 1
#include "support/TempFolder.h"

#include "support/Failures.h"
#include "SceneDrawingTestScenes.h"

#include "core/GuidText.h"
#include "core/TamselError.h"
#include "rendering/pdf/PdfEnvironment.h"

#include <ZXing/ReadBarcode.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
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

inline std::string ReadSymbol(const poppler::image& image, ZXing::BarcodeFormat format)
{
    std::vector<unsigned char> luminance;
    luminance.reserve(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            luminance.push_back(static_cast<unsigned char>((PixelAt(image, x, y) >> 8) & 0xff));
        }
    }
    const ZXing::ImageView view(luminance.data(), image.width(), image.height(), ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(format));
    return result.isValid() ? result.text() : "unreadable";
}

inline std::string Text(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}
