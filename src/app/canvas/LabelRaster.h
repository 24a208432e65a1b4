// The label layer of the canvas: the scene drawn by the exports' own scene drawing into a raster of
// the visible part of the canvas and a margin around it, kept while only the view scrolls.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {
class Scene;
}

namespace Orvane::Rendering {
class CoverageMaskCache;
}

namespace Tamsel {

// The label grid: lines every step from the label's top-left corner, over its background and
// under its elements, a third of a pixel wide at zoom 1.
struct GridLines {
    double StepMM = 0;
    QColor Colour;

    friend bool operator==(const GridLines&, const GridLines&) = default;
};

// What one frame of the label layer shows. Positions are device pixels of the canvas.
struct LabelLayer {
    // Drawn during the call only; never kept.
    const Scene* Drawn = nullptr;
    double Zoom = 1;
    double DevicePixelRatio = 1;
    // Where the label's top-left corner lies on the canvas, whole device pixels.
    QPoint PaperOffset;
    // Outside the paper, under the elements that hang over its edge; not in the dark theme.
    bool Shadow = true;
    // An element not drawn (the one being edited in place); empty for none.
    std::string LeftOut;
    std::optional<GridLines> Grid;
    // The elements a gesture changes: the drawn scene differs from the one shown before only in
    // them, so only where they were and are is drawn again.
    std::vector<std::string> Changing;
    // With Changing, the scene (by generation) they changed from, when only that one will do: the
    // gesture's last preview, which its edit's scene follows. 0 for whichever the raster shows.
    // Given, it makes Changing complete: empty, the scene shows what that one showed (a step that
    // changed only variables no element shows), and nothing is drawn again.
    std::uint64_t ChangingSince = 0;
};

// UI thread only. The raster inside the paper holds exactly the pixels of SceneDrawing::Raster of
// the scene at 96 × Zoom × ratio dpi, shifted by the paper offset.
class LabelRaster {
public:
    // The masks are the stage's rendering session's; may be null.
    explicit LabelRaster(Orvane::Rendering::CoverageMaskCache* masks);
    ~LabelRaster();
    LabelRaster(const LabelRaster&) = delete;
    LabelRaster& operator=(const LabelRaster&) = delete;
    // A tab not shown keeps its pixels for its return.
    LabelRaster(LabelRaster&&) noexcept;
    LabelRaster& operator=(LabelRaster&&) noexcept;

    // True when the kept raster shows `layer` and covers `visible` (device pixels of the canvas).
    bool Covers(const LabelLayer& layer, const QRect& visible) const;
    // Draws what Covers lacks: the whole raster for another scene (by its generation), zoom, ratio,
    // shadow, left-out element or view beyond the margin; only the changing elements' old and
    // new places for a scene that differs in them alone.
    void Prepare(const LabelLayer& layer, const QRect& visible);
    // Paints the kept raster's part within `exposed` (device-independent pixels of the canvas).
    // When the kept raster was drawn for another zoom or paper offset than `layer`'s, it is
    // scaled and moved to where `layer` puts the label: the stand-in until Prepare draws sharp.
    void Paint(QPainter& painter, const QRectF& exposed, const LabelLayer& layer) const;
    bool Empty() const noexcept;
    // The part of the kept raster (its pixels) the last Prepare drew; empty when it drew nothing.
    QRect LastDrawn() const noexcept { return lastDrawn_; }
    // Frees the raster and forgets what it showed.
    void Release();

private:
    struct Kept;

    // Where the kept raster must be drawn again for `layer`, in its pixels, when only the layer's
    // changing elements differ; none when all of it must.
    std::optional<QRect> ChangedPart(const LabelLayer& layer) const;
    // Draws the layer's scene into the kept raster within `part` (its pixels) and takes the
    // scene as the one shown.
    void Draw(const LabelLayer& layer, const QRect& part);

    Orvane::Rendering::CoverageMaskCache* masks_;
    std::unique_ptr<Kept> kept_;
    QRect lastDrawn_;
};

}
