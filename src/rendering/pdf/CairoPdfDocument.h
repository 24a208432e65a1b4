// A PDF document written by Cairo's PDF surface into the capped stream, one scene a page.
#pragma once

#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/RepeatedShapes.h"
#include "rendering/pdf/PdfCappedStream.h"
#include "rendering/scene/model/Scene.h"

namespace Orvane::Rendering {

// PDF 1.4, which Cairo writes with a classic cross-reference table, as the page-box correction
// reads it; the creator "Ziver Quorin" and no date. Cairo writes its producer line regardless.
// Outlines and pictures that recur are written once for the whole document (RepeatedShapes).
// The stream must outlive the document: an unclosed document is finished into it on destruction.
class CairoPdfDocument {
public:
    explicit CairoPdfDocument(Tamsel::PdfCappedStream& stream);

    CairoPdfDocument(const CairoPdfDocument&) = delete;
    CairoPdfDocument& operator=(const CairoPdfDocument&) = delete;

    // One page for the scene, drawn on it without crisp DataBar Limited bars: the scene's size in
    // single precision ("RENDER_NUMBER_RANGE" beyond it) rounded up to whole points, which the
    // page-box correction then makes exact. Fails with the drawing's errors.
    void AddPage(const Tamsel::Scene& scene);
    // Writes the rest of the document. Fails with Cairo's status.
    void Close();

    // What the document holds until it is closed for the shapes it writes once.
    std::int64_t RepeatedShapeBytes() const noexcept { return shapes_.HeldBytes(); }

private:
    RepeatedShapes shapes_;
    Cairo::Surface surface_;
    Cairo::Context context_;
};

}
