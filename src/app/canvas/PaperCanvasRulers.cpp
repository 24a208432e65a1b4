// The rulers along the viewport's top and left edges, drawn for the toolkit's ruler layers, and
// resizing the selection by dragging their markers.
#include "canvas/PaperCanvas.h"

#include "canvas/CanvasElements.h"
#include "canvas/CanvasRulers.h"
#include "editor/EditorGeometry.h"
#include "editor/StageEditor.h"
#include "rendering/ink/SceneGeometry.h"
#include "toolkit/context/UiContext.h"

#include <QPainter>

#include <cmath>
#include <set>

namespace Tamsel {

namespace {

    // How near a marker a press takes it.
    constexpr double MarkerReachPixels = 8;

    // The remainder lies between -180 and 180, so 360 counts as unturned, and an angle a hair
    // below 360 comes out near 0 instead of near 360.
    bool IsTurned(const Orvane::Core::Json& element)
    {
        return std::abs(std::remainder(CanvasElements::Rotation(element), 360.0)) > 1e-9;
    }

    bool PositiveArea(const QRectF& rect) { return rect.width() > 0 && rect.height() > 0; }

    // The selected elements the rulers mark: not hidden, not the label fill.
    template <typename Visit>
    void ForMarkedElements(const Orvane::Editor::EditorEngine& engine, Visit visit)
    {
        // Only the ids come from the selection; the elements visited are those of VisibleElements,
        // whose frames the markers follow during a drag.
        std::set<std::string> selected;
        for (const auto& element : engine.Selection()) {
            selected.insert(CanvasElements::Id(element));
        }
        if (selected.empty()) {
            return;
        }
        for (const auto& element : engine.VisibleElements()) {
            if (selected.contains(CanvasElements::Id(element)) && !CanvasElements::Hidden(element)
                && CanvasElements::Kind(element) != "ziverFill") {
                visit(element);
            }
        }
    }

}

// The painter starts at the viewport's corner while the rulers are laid out in canvas coordinates,
// hence the shift back by viewportOrigin_. The clip is set before the shift, so it stays in the
// painter's own coordinates.
void PaperCanvas::RenderViewportRulers(QPainter& painter)
{
    if (!rulers_) {
        return;
    }
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), viewportSize_));
    painter.translate(-viewportOrigin_);
    RenderRulers(painter, QSizeF(0, 0));
    painter.restore();
}

void PaperCanvas::RenderRulerExtension(QPainter& painter, bool verticalBar, QSize size)
{
    if (!rulers_) {
        return;
    }
    // The strip over the vertical bar's end continues the top ruler to the right of the viewport;
    // the one over the horizontal bar's end, the left ruler below it.
    const QPointF origin = verticalBar ? viewportOrigin_ + QPointF(viewportSize_.width(), 0)
                                       : viewportOrigin_ + QPointF(0, viewportSize_.height());
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), QSizeF(size)));
    painter.translate(-origin);
    // The ruler is lengthened in one direction only, by the size of the strip. With a viewport 800
    // wide, canvas x 800 past the origin falls on the strip's left edge, so the marks run on
    // without a break.
    RenderRulers(painter, verticalBar ? QSizeF(size.width(), 0) : QSizeF(0, size.height()));
    painter.restore();
}

void PaperCanvas::RenderRulers(QPainter& painter, QSizeF extension) const
{
    CanvasRulers::Render(painter, RulerFrame(extension), RulerStyle());
}

CanvasRulers::Frame PaperCanvas::RulerFrame(QSizeF extension) const
{
    return {.ViewportOrigin = viewportOrigin_,
        .ViewportSize = viewportSize_,
        .Extension = extension,
        .PaperOffset = paperOffset_,
        .Zoom = zoom_,
        .UnitScale = unitScale_,
        .Document = engine_.Document() && engine_.Document()->CurrentShared() != nullptr,
        .Markers = RulerMarkerFrame()};
}

CanvasRulers::Style PaperCanvas::RulerStyle() const
{
    return CanvasRulers::StyleOf(context_.Styles(), binding_->Descriptor(), WindowActive() ? "normal" : "inactive");
}

// Built from the same frame and style that RenderRulers draws with, without an extension. Hidden
// rulers give the default value, whatever else has changed.
PaperCanvas::RulerLook PaperCanvas::CurrentRulerLook() const
{
    if (!rulers_) {
        return {};
    }
    return {.Shown = true, .Frame = RulerFrame(QSizeF(0, 0)), .Style = RulerStyle()};
}

// In millimetres, for the start of a resize, unlike the screen rectangle of RulerMarkerFrame. A
// turned element is measured by its visible ink, because its frame ignores the rotation.
std::optional<PaperCanvas::MmRect> PaperCanvas::RulerSelectionBounds() const
{
    const Scene* scene = engine_.VisibleScene();
    std::optional<MmRect> united;
    ForMarkedElements(engine_, [&](const Json& element) {
        const std::optional<MmRect> box = IsTurned(element)
            ? Orvane::Rendering::SceneGeometry::VisibleBounds(scene, CanvasElements::Id(element))
            : std::optional(Orvane::Editor::EditorGeometry::Frame(element));
        // Boxes without area are skipped, so the result is empty when no marked element has any.
        if (box && box->width > 0 && box->height > 0) {
            united = united ? united->Union(*box) : *box;
        }
    });
    return united;
}

// In screen coordinates. Each element counts with its visible ink, or with its selection frame
// where there is no ink to measure.
std::optional<QRectF> PaperCanvas::RulerMarkerFrame() const
{
    const Scene* scene = engine_.VisibleScene();
    // While a resize drags, the markers follow the preview's frames.
    const bool resizing = gesture_.Active && gesture_.DragStarted && gesture_.Handle >= 0 && !gesture_.Rotating;
    std::optional<QRectF> united;
    ForMarkedElements(engine_, [&](const Json& element) {
        QRectF rect;
        if (!resizing) {
            if (const auto box = Orvane::Rendering::SceneGeometry::VisibleBounds(scene, CanvasElements::Id(element))) {
                rect = ScreenFrame(*box);
            }
        }
        // The rectangle is still empty here during a resize too, which is how the markers come to
        // follow the frames.
        if (!PositiveArea(rect)) {
            rect = SelectionFrame(element);
        }
        if (PositiveArea(rect)) {
            united = united ? united->united(rect) : rect;
        }
    });
    return united;
}

// Returns true when the press is used up, which doesn't always mean that a resize began;
// gesture_.Active is set only at the very end. Marker positions are tested in screen pixels, the
// resize itself starts from millimetres.
bool PaperCanvas::BeginRulerResize(QPointF point)
{
    if (!rulers_) {
        return false;
    }
    const auto bounds = RulerSelectionBounds();
    const auto markers = RulerMarkerFrame();
    if (!bounds || !markers) {
        return false;
    }
    const QRectF& m = *markers;
    const double x = point.x() - viewportOrigin_.x();
    const double y = point.y() - viewportOrigin_.y();
    // Edges count clockwise from the top: 0 top, 1 right, 2 bottom, 3 left.
    int edge = -1;
    // A press in the corner square fits neither branch, so it takes no marker.
    if (y < RulerBand && x >= RulerBand) {
        // The left marker is tested first, so it wins when both lie within reach; on the left
        // ruler the same goes for the top one.
        if (std::abs(point.x() - m.x()) <= MarkerReachPixels) {
            edge = 3;
        } else if (std::abs(point.x() - (m.x() + m.width())) <= MarkerReachPixels) {
            edge = 1;
        }
    } else if (x < RulerBand && y >= RulerBand) {
        if (std::abs(point.y() - m.y()) <= MarkerReachPixels) {
            edge = 0;
        } else if (std::abs(point.y() - (m.y() + m.height())) <= MarkerReachPixels) {
            edge = 2;
        }
    }
    if (edge < 0) {
        return false;
    }
    const auto eligible = engine_.Eligible();
    if (eligible.empty()) {
        // Only locked elements: the press is swallowed.
        return true;
    }
    bool anyTurned = false;
    for (const Json& element : eligible) {
        anyTurned = anyTurned || IsTurned(element);
    }
    // Turns the edge into the handle index of that side's middle in ElementHandles: the right
    // edge, 1, becomes handle 5.
    gesture_.Handle = edge + 4;
    // A single turned element is handled as a group as well, since the edge its marker shows is
    // not one of its own sides.
    gesture_.RulerGroup = eligible.size() >= 2 || anyTurned;
    // With a turned element among them the group starts from the ink bounds found above; otherwise
    // the engine's union is used.
    const auto frames = gesture_.RulerGroup && anyTurned ? bounds : engine_.Union(false);
    if (!frames) {
        return true;
    }
    gesture_.StartFrame = *frames;
    for (const Json& element : eligible) {
        gesture_.StartFrames.emplace(CanvasElements::Id(element), Orvane::Editor::EditorGeometry::Frame(element));
    }
    gesture_.RulerResize = true;
    selectedGuide_.reset();
    // Has to come before any resizing step, because it records the bounds the elements have now.
    CacheSnapTargets();
    gesture_.Token = engine_.BeginGesture();
    gesture_.Active = true;
    return true;
}

}
