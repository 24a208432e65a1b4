// The file bytes of scenes in an output format by name, and one-page-per-scene PDFs.
#pragma once

#include "rendering/pdf/PdfEnvironment.h"
#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

class OutputDispatch {
public:
    OutputDispatch() = delete;

    // "png" and "jpeg" at dpi on both axes, "svg", or "pdf" of the scene alone; the name compared
    // exactly. Any other name fails with the invalid-data error "Неподдерживаемый формат".
    static std::vector<unsigned char> Bytes(const Tamsel::Scene& scene, std::string_view format, std::int32_t dpi,
        const PdfEnvironmentFactory& environmentFactory);

    // A PDF with one page per scene, in order, made on the calling thread; the scenes stay the
    // caller's. Fails like PdfPipeline::PdfFile (an empty list is too few pages).
    static std::vector<unsigned char> PDF(
        std::span<const Tamsel::Scene* const> scenes, const PdfEnvironmentFactory& environmentFactory);
};

}
