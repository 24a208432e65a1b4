// The label layer of the canvas, drawn by the exports' scene drawing into a kept raster.
#include "canvas/LabelRaster.h"

#include "canvas/PaperOutline.h"
#include "canvas/PaperShadow.h"
#include "core/Units.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/scene/model/Scene.h"
#include "toolkit/controls/DropShadow.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Tamsel {

namespace {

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

    struct CairoOnImage {
        explicit CairoOnImage(QImage& image)
            : Surface(cairo_image_surface_create_for_data(
                  image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(), int(image.bytesPerLine())))
            , Context(cairo_create(Surface))
        {
        }
        ~CairoOnImage()
        {
            cairo_destroy(Context);
            cairo_surface_finish(Surface);
            cairo_surface_destroy(Surface);
        }
        CairoOnImage(const CairoOnImage&) = delete;
        CairoOnImage& operator=(const CairoOnImage&) = delete;

        cairo_surface_t* Surface;
        cairo_t* Context;
    };

}

struct LabelRaster::Kept {
    QImage Image;
    // Device pixels of the canvas at the image's top-left corner.
    QPoint Origin;
    // What the image shows: the scene by its digest and path list (a retained scene may draw other
    // paths under the same digest), and how.
    std::string Digest;
    const void* Paths = nullptr;
    double Zoom = 0;
    double DevicePixelRatio = 0;
    QPoint PaperOffset;
    bool Shadow = false;
    std::string LeftOut;

    bool Shows(const LabelLayer& layer) const
    {
        return layer.Drawn->Digest() == Digest && layer.Drawn->Paths().get() == Paths && layer.Zoom == Zoom
            && layer.DevicePixelRatio == DevicePixelRatio && layer.PaperOffset == PaperOffset
            && layer.Shadow == Shadow && layer.LeftOut == LeftOut;
    }
};

LabelRaster::LabelRaster(Orvane::Rendering::CoverageMaskCache* masks)
    : masks_(masks)
{
}

LabelRaster::~LabelRaster() = default;

bool LabelRaster::Covers(const LabelLayer& layer, const QRect& visible) const
{
    return kept_ && layer.Drawn && kept_->Shows(layer)
        && QRect(kept_->Origin, kept_->Image.size()).contains(visible);
}

void LabelRaster::Prepare(const LabelLayer& layer, const QRect& visible)
{
    if (!layer.Drawn || visible.isEmpty()) {
        Release();
        return;
    }
    const Scene& scene = *layer.Drawn;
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
    kept->Image.fill(Qt::transparent);
    kept->Origin = area.topLeft();
    kept->Digest = scene.Digest();
    kept->Paths = scene.Paths().get();
    kept->Zoom = layer.Zoom;
    kept->DevicePixelRatio = layer.DevicePixelRatio;
    kept->PaperOffset = layer.PaperOffset;
    kept->Shadow = layer.Shadow;
    kept->LeftOut = layer.LeftOut;
    kept_.reset();

    // Scene points to the image's pixels: the exports' scale at 96 × zoom dpi of the screen's
    // pixels, moved by whole pixels, so inside the paper the pixels are the exports' own.
    const double dpi = 96 * layer.Zoom * layer.DevicePixelRatio;
    const QPoint paperAt = layer.PaperOffset - area.topLeft();
    const QPainterPath paper = PaperOutline::OnScreen(scene, layer.Zoom * layer.DevicePixelRatio, QPointF(paperAt));
    const auto placeScene = [&](cairo_t* canvas) {
        cairo_translate(canvas, paperAt.x(), paperAt.y());
        cairo_scale(canvas, Orvane::Core::DotsPerPoint(dpi), Orvane::Core::DotsPerPoint(dpi));
    };
    const SceneDrawing::CanvasOptions clipped {.ClipToPaper = true, .LeftOut = layer.LeftOut};
    {
        CairoOnImage cairo(kept->Image);
        if (MayHangOver(scene)) {
            // What hangs over the edge, under the shadow; inside the paper it is covered below.
            cairo_save(cairo.Context);
            placeScene(cairo.Context);
            SceneDrawing::Draw(cairo.Context, scene, true, masks_, {.ClipToPaper = false, .LeftOut = layer.LeftOut});
            cairo_restore(cairo.Context);
        }
        cairo_surface_flush(cairo.Surface);
    }
    {
        QPainter painter(&kept->Image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (layer.Shadow) {
            PaperShadow::Paint(painter, paper, QRectF(QPointF(0, 0), QSizeF(area.size())), layer.DevicePixelRatio);
        }
        // The paper is white in every theme.
        painter.fillPath(paper, Qt::white);
    }
    {
        CairoOnImage cairo(kept->Image);
        placeScene(cairo.Context);
        SceneDrawing::Draw(cairo.Context, scene, true, masks_, clipped);
        cairo_surface_flush(cairo.Surface);
    }
    kept_ = std::move(kept);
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
