// The file bytes of scenes in an output format by name, and one-page-per-scene PDFs.
#include "rendering/pdf/OutputDispatch.h"

#include "core/services/TamselError.h"
#include "rendering/export/SceneExport.h"
#include "rendering/pdf/PdfPipeline.h"

#include <algorithm>

namespace Orvane::Rendering {

std::vector<unsigned char> OutputDispatch::Bytes(const Tamsel::Scene& scene, std::string_view format, std::int32_t dpi,
    const PdfEnvironmentFactory& environmentFactory)
{
    if (format == "png" || format == "jpeg") {
        return SceneExport::Raster(scene, dpi, format == "jpeg");
    }
    if (format == "svg") {
        return SceneExport::SVG(scene);
    }
    if (format == "pdf") {
        const Tamsel::Scene* const only[] = {&scene};
        return PDF(only, environmentFactory);
    }
    throw Tamsel::InvalidDataError("Неподдерживаемый формат");
}

std::vector<unsigned char> OutputDispatch::PDF(
    std::span<const Tamsel::Scene* const> scenes, const PdfEnvironmentFactory& environmentFactory)
{
    PdfPipeline::Request request;
    request.PageCount = static_cast<std::int32_t>(std::min<std::size_t>(scenes.size(), PdfPipeline::MaxPages + 1));
    // The pipeline disposes what it is given: each page gets a handle of its own.
    request.Pages = [scenes](std::int32_t page) { return scenes[static_cast<std::size_t>(page)]->Retain(); };
    request.Environment = environmentFactory;
    return PdfPipeline::PdfFile(request);
}

}
