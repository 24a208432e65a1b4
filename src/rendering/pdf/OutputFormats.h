// The application's entry to every output format, with the PDF environment in the private data root.
#pragma once

#include "rendering/pdf/PdfPipeline.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Tamsel {

class OutputFormats {
public:
    OutputFormats() = delete;

    // Temporary PDF files in "runtime/temp" of the private data root.
    class PdfEnvironment final : public Orvane::Rendering::IPdfEnvironment {
    public:
        // The folder, made when missing ("SYMLINK_REFUSED" when it or a folder above it is a
        // link), joined with "pdf-", 32 lower-case hexadecimal digits of a new GUID and ".tmp".
        std::string PrepareTemporaryPath() override;
    };

    // OutputDispatch::PDF with a new environment for the document.
    static std::vector<unsigned char> PDF(std::span<const Scene* const> scenes);

    // A PDF of pages made ready one by one (on worker threads), written in the background of the
    // scheduler's thread.
    static std::vector<unsigned char> PDFPagesAsync(std::int32_t pageCount,
        const Orvane::Rendering::PdfPipeline::FinishedPageProvider& pages, Orvane::Rendering::IPdfScheduler& scheduler,
        std::stop_token cancellation, std::function<void(std::int32_t)> progress,
        std::function<void(Orvane::Platform::ReadWriteFile&)> opened = {});

    // OutputDispatch::Bytes with a new environment for a PDF.
    static std::vector<unsigned char> Bytes(const Scene& scene, std::string_view format, std::int32_t dpi);

private:
    static Orvane::Rendering::PdfEnvironmentFactory EnvironmentFactory();
};

}
