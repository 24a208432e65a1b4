// A scene as a finished PDF page: its content stream and the outlines and pictures it draws by name.
#pragma once

#include "rendering/pdf/PdfPage.h"
#include "rendering/scene/model/Scene.h"

#include <cstddef>
#include <cstdint>

namespace Orvane::Rendering {

// Draws what SceneDrawing::Draw draws on a vector canvas, in the same order, clipped to the scene
// rectangle and the paper outline: fills, strokes (butt caps, miter joins, miter limit 4), pictures
// stretched into their frames (linear smoothing), each path in its colour and opacity. Glyph and
// barcode records are not drawn: the scene holds their outlines as paths.
//
// Coordinates are written to a thousandth of a point. A filled outline of at least MinPoints points
// that the page fills more than once becomes one form, placed at its first point wherever it
// recurs; the document writes each form once, so a glyph costs its outline once per document.
// Neighbouring opaque rectangles of one colour (barcode bars) are one fill.
//
// Keeps no state and may run on any thread; the page depends on the scene alone, so pages made on
// any number of threads give the same document.
class PdfPageWriter {
public:
    PdfPageWriter() = delete;

    static constexpr std::size_t MinPoints = 8;

    // The page of the scene. Fails with ObjectDisposedError "Scene" for a disposed scene,
    // "RENDER_NUMBER_RANGE" for a size beyond single precision, ScenePath::Parse's error for path
    // data that does not read, and ObjectDisposedError "RasterAsset" for a freed picture.
    static PdfPage Write(const Tamsel::Scene& scene);

    // What a document holds of the scene while its page is drawn: 128 bytes a glyph record and
    // each path's charge (ScenePath::HeldBytes).
    static std::int64_t Charge(const Tamsel::Scene& scene);
};

}
