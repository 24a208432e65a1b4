// The label layer of the canvas, drawn by the exports' scene drawing into a kept raster.
#include "canvas/LabelRaster.h"

#include "canvas/PaperOutline.h"
#include "canvas/PaperShadow.h"
#include "core/measures/Units.h"
#include "rendering/drawing/CairoHandles.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/scene/model/Scene.h"
#include "toolkit/kit/DropShadow.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tamsel {

namespace {

    namespace Cairo = Orvane::Rendering::Cairo;
    using Orvane::Rendering::SceneDrawing;

    // Beyond the visible part, so that scrolling a little reuses what is drawn.
    int MarginFor(int side) { return std::max(128, side / 4); }

    // True when some element may show outside the paper: one without an ink box, or one whose ink
    // leaves the paper's outline.
    bool MayHangOver(const Scene& scene)
    {
        if (!scene.InkBoxes()) {
            return true;
        }
        // The outline in label millimetres: 96 / 25.4 pixels a millimetre at zoom 1.
        const QPainterPath paper = PaperOutline::OnScreen(scene, 25.4 / 96, QPointF(0, 0));
        const QRectF bounds = paper.boundingRect();
        // A rectangle's outline holds what its bounds hold; another shape is asked.
        const bool rectangular = DropShadow::IsRectangle(paper);
        for (const std::string& id : *scene.Order()) {
            if (id.starts_with('$')) {
                continue;
            }
            const auto box = scene.InkBoxes()->find(id);
            if (box == scene.InkBoxes()->end()) {
                return true;
            }
            const InkBox& ink = box->second;
            // An empty element draws nothing wherever its box lies.
            if (!(ink.W > 0 && ink.H > 0)) {
                continue;
            }
            const QRectF inkRect(ink.X, ink.Y, ink.W, ink.H);
            if (!(rectangular ? bounds.contains(inkRect) : paper.contains(inkRect))) {
                return true;
            }
        }
        return false;
    }

    // In scene points: a third of a pixel at zoom 1 is a quarter point at any zoom.
    constexpr double GridLinePoints = 0.25;

    void DrawGrid(cairo_t* points, const Scene& scene, const GridLines& grid)
    {
        const double step = Orvane::Core::MMToPoints(grid.StepMM);
        const double width = scene.WidthPt();
        const double height = scene.HeightPt();
        cairo_set_source_rgba(points, grid.Colour.redF(), grid.Colour.greenF(), grid.Colour.blueF(), grid.Colour.alphaF());
        cairo_set_line_width(points, GridLinePoints);
        cairo_set_line_cap(points, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(points, CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(points, 10);
        cairo_new_path(points);
        for (double x = 0; x <= width; x += step) {
            cairo_move_to(points, x, 0);
            cairo_line_to(points, x, height);
        }
        for (double y = 0; y <= height; y += step) {
            cairo_move_to(points, 0, y);
            cairo_line_to(points, width, y);
        }
        cairo_stroke(points);
    }

    // The canvas's dots per inch: 96 at zoom 1 on a screen of one pixel a point.
    double DotsPerInch(const LabelLayer& layer) { return 96 * layer.Zoom * layer.DevicePixelRatio; }

}

struct LabelRaster::Kept {
    QImage Image;
    // Device pixels of the canvas at the image's top-left corner.
    QPoint Origin;
    // What the image shows: the scene by its generation, and how.
    std::uint64_t Generation = 0;
    double Zoom = 0;
    double DevicePixelRatio = 0;
    QPoint PaperOffset;
    bool Shadow = false;
    std::string LeftOut;
    std::optional<GridLines> Grid;

    // The ink of the shown scene's elements.
    InkBoxMap Ink;

    // Drawn at the layer's scale and place, and in its way.
    bool SameView(const LabelLayer& layer) const
    {
        return layer.Zoom == Zoom && layer.DevicePixelRatio == DevicePixelRatio && layer.PaperOffset == PaperOffset
            && layer.Shadow == Shadow && layer.LeftOut == LeftOut && layer.Grid == Grid;
    }

    bool Shows(const LabelLayer& layer) const
    {
        return layer.Drawn->Generation() == Generation && SameView(layer);
    }
};

LabelRaster::LabelRaster(Orvane::Rendering::CoverageMaskCache* masks)
    : masks_(masks)
{
}

LabelRaster::~LabelRaster() = default;
LabelRaster::LabelRaster(LabelRaster&&) noexcept = default;
LabelRaster& LabelRaster::operator=(LabelRaster&&) noexcept = default;

bool LabelRaster::Covers(const LabelLayer& layer, const QRect& visible) const
{
    return kept_ && layer.Drawn && kept_->Shows(layer)
        && QRect(kept_->Origin, kept_->Image.size()).contains(visible);
}

void LabelRaster::Prepare(const LabelLayer& layer, const QRect& visible)
{
    lastDrawn_ = QRect();
    if (!layer.Drawn || visible.isEmpty()) {
        Release();
        return;
    }
    if (kept_ && kept_->SameView(layer) && QRect(kept_->Origin, kept_->Image.size()).contains(visible)) {
        if (const auto changed = ChangedPart(layer)) {
            Draw(layer, *changed);
            return;
        }
    }
    const int marginX = MarginFor(visible.width());
    const int marginY = MarginFor(visible.height());
    const QRect area = visible.adjusted(-marginX, -marginY, marginX, marginY);

    auto kept = std::make_unique<Kept>();
    if (kept_ && kept_->Image.size() == area.size()) {
        // The same buffer again: no fresh pages for every frame of a drag.
        kept->Image = std::move(kept_->Image);
    } else {
        kept->Image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    }
    kept->Origin = area.topLeft();
    kept->Zoom = layer.Zoom;
    kept->DevicePixelRatio = layer.DevicePixelRatio;
    kept->PaperOffset = layer.PaperOffset;
    kept->Shadow = layer.Shadow;
    kept->LeftOut = layer.LeftOut;
    kept->Grid = layer.Grid;
    kept_ = std::move(kept);
    Draw(layer, QRect(QPoint(0, 0), area.size()));
}

std::optional<QRect> LabelRaster::ChangedPart(const LabelLayer& layer) const
{
    const Scene& scene = *layer.Drawn;
    // Without a scene it changed from, an empty list says nothing; with one, that nothing changed.
    if ((layer.Changing.empty() && layer.ChangingSince == 0) || !kept_->Ink || !scene.InkBoxes()
        || (layer.ChangingSince != 0 && layer.ChangingSince != kept_->Generation)) {
        return std::nullopt;
    }
    // Label millimetres to the image's pixels.
    const double scale = Orvane::Core::MMToDots(1, DotsPerInch(layer));
    const QPointF paperAt(layer.PaperOffset - kept_->Origin);
    QRectF changed;
    for (const std::string& id : layer.Changing) {
        for (const InkBoxMap& boxes : {kept_->Ink, scene.InkBoxes()}) {
            // Each path of a label scene widens its element's ink box: one without drew nothing
            // there, as a barcode left out for a value it cannot show.
            const auto box = boxes->find(id);
            if (box == boxes->end()) {
                continue;
            }
            const InkBox& ink = box->second;
            changed = changed.united(QRectF(paperAt + QPointF(ink.X, ink.Y) * scale, QSizeF(ink.W, ink.H) * scale));
        }
    }
    // Every other element where it was: otherwise more than the gesture changed.
    const auto changing
        = [&](const std::string& id) { return std::ranges::find(layer.Changing, id) != layer.Changing.end(); };
    const auto& before = *kept_->Ink;
    const auto& now = *scene.InkBoxes();
    if (before.size() != now.size()) {
        return std::nullopt;
    }
    for (auto a = before.begin(), b = now.begin(); a != before.end(); ++a, ++b) {
        if (a->first != b->first || (!(a->second == b->second) && !changing(a->first))) {
            return std::nullopt;
        }
    }
    if (changed.isNull()) {
        return QRect();
    }
    // Anti-aliased edges reach into the next pixel.
    const QRect part = changed.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(QRect(QPoint(0, 0), kept_->Image.size()));
    // Most of it changed: drawing it all is no slower, and starts the raster afresh.
    if (2 * static_cast<std::int64_t>(part.width()) * part.height()
        > static_cast<std::int64_t>(kept_->Image.width()) * kept_->Image.height()) {
        return std::nullopt;
    }
    return part;
}

void LabelRaster::Draw(const LabelLayer& layer, const QRect& part)
{
    const Scene& scene = *layer.Drawn;
    Kept& kept = *kept_;
    kept.Generation = scene.Generation();
    kept.Ink = scene.InkBoxes();
    lastDrawn_ = part;
    if (part.isEmpty()) {
        return;
    }
    // Scene points to the image's pixels: the exports' scale at 96 × zoom dpi of the screen's
    // pixels, moved by whole pixels, so inside the paper the pixels are the exports' own. Drawing
    // within whole pixels of `part` gives there the pixels of drawing everything.
    const double dpi = DotsPerInch(layer);
    const QPoint paperAt = layer.PaperOffset - kept.Origin;
    const QPainterPath paper = PaperOutline::OnScreen(scene, layer.Zoom * layer.DevicePixelRatio, QPointF(paperAt));
    // The part in label millimetres, for skipping the elements wholly outside it.
    std::optional<std::vector<std::array<double, 4>>> within;
    if (part != QRect(QPoint(0, 0), kept.Image.size())) {
        const double pixelsPerMM = Orvane::Core::MMToDots(1, dpi);
        within = std::vector<std::array<double, 4>> {{(part.x() - paperAt.x()) / pixelsPerMM,
            (part.y() - paperAt.y()) / pixelsPerMM, part.width() / pixelsPerMM, part.height() / pixelsPerMM}};
    }
    // Draws the scene into the image within `part`; Cairo draws straight on the image's pixels.
    const auto drawScene = [&](bool clipToPaper) {
        const Cairo::Surface surface(cairo_image_surface_create_for_data(kept.Image.bits(), CAIRO_FORMAT_ARGB32,
            kept.Image.width(), kept.Image.height(), int(kept.Image.bytesPerLine())));
        const Cairo::Context canvas(cairo_create(surface.get()));
        cairo_rectangle(canvas.get(), part.x(), part.y(), part.width(), part.height());
        cairo_clip(canvas.get());
        cairo_translate(canvas.get(), paperAt.x(), paperAt.y());
        cairo_scale(canvas.get(), Orvane::Core::DotsPerPoint(dpi), Orvane::Core::DotsPerPoint(dpi));
        SceneDrawing::Draw(canvas.get(), scene, true, masks_,
            {.ClipToPaper = clipToPaper,
                .LeftOut = layer.LeftOut,
                .Within = within,
                .OverBackground = clipToPaper && layer.Grid
                    ? std::function<void(cairo_t*)>([&](cairo_t* points) { DrawGrid(points, scene, *layer.Grid); })
                    : nullptr});
        cairo_surface_flush(surface.get());
    };
    {
        QPainter painter(&kept.Image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(part, Qt::transparent);
    }
    if (MayHangOver(scene)) {
        // What hangs over the edge, under the shadow; inside the paper it is covered below.
        drawScene(false);
    }
    {
        QPainter painter(&kept.Image);
        painter.setClipRect(part);
        painter.setRenderHint(QPainter::Antialiasing);
        if (layer.Shadow) {
            PaperShadow::Paint(painter, paper, QRectF(part), layer.DevicePixelRatio);
        }
        // The paper is white in every theme.
        painter.fillPath(paper, Qt::white);
    }
    drawScene(true);
}

void LabelRaster::Paint(QPainter& painter, const QRectF& exposed, const LabelLayer& layer) const
{
    if (!kept_ || !layer.Drawn) {
        return;
    }
    const double ratio = layer.DevicePixelRatio;
    const QRect imageRect(kept_->Origin, kept_->Image.size());
    if (kept_->Zoom == layer.Zoom && kept_->DevicePixelRatio == ratio && kept_->PaperOffset == layer.PaperOffset) {
        // Pixel for pixel.
        const QRect source
            = QRectF(exposed.topLeft() * ratio, exposed.size() * ratio).toAlignedRect().intersected(imageRect);
        if (source.isEmpty()) {
            return;
        }
        const QRectF target(QPointF(source.topLeft()) / ratio, QSizeF(source.size()) / ratio);
        painter.drawImage(target, kept_->Image, source.translated(-kept_->Origin));
        return;
    }
    // The stand-in: the kept pixels scaled and moved to where this layer puts the label.
    const double scale = (layer.Zoom * ratio) / (kept_->Zoom * kept_->DevicePixelRatio);
    const QPointF topLeft = QPointF(layer.PaperOffset) + QPointF(kept_->Origin - kept_->PaperOffset) * scale;
    const QRectF target(topLeft / ratio, QSizeF(kept_->Image.size()) * scale / ratio);
    painter.save();
    painter.setClipRect(exposed);
    painter.drawImage(target, kept_->Image);
    painter.restore();
}

bool LabelRaster::Empty() const noexcept { return !kept_; }

void LabelRaster::Release() { kept_.reset(); }

}
