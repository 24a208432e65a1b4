// The canvas's coordinates: label millimetres against canvas pixels, the viewport, zoom, fitting,
// the area the user can scroll to and the surface that holds it.
#include "canvas/PaperCanvas.h"

#include "canvas/CanvasGeometry.h"
#include "canvas/CanvasElements.h"
#include "editor/EditorGeometry.h"
#include "editor/StageEditor.h"
#include "rendering/ink/SceneGeometry.h"
#include "rendering/scene/model/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace Tamsel {

namespace {

    // A point is 1/72 inch and an inch 25.4 mm.
    constexpr double MillimetresPerPoint = 25.4 / 72;
    constexpr double PixelsPerPoint = 96.0 / 72;
    // Without a scene the label counts as 150 × 100 points.
    constexpr double SceneFallbackWidthPt = 150;
    constexpr double SceneFallbackHeightPt = 100;
    // This margin and the rotation one are screen distances; NavigationBoundsMM divides them by
    // the scale, so they look the same at every zoom.
    constexpr double ElementMarginPixels = 14;
    // Room for the rotation zone around the selected elements under the rotate tool.
    constexpr double RotationMarginPixels = 41;
    constexpr double FitMarginPixels = 70;
    constexpr double SmallestSurfaceWidth = 200;
    constexpr double SmallestSurfaceHeight = 150;

    // The bounding box of the frame turned about its centre.
    Orvane::Core::MmRect Turned(const Orvane::Core::MmRect& frame, double degrees)
    {
        if (degrees == 0) {
            return frame;
        }
        const double radians = degrees * std::numbers::pi / 180;
        const double c = std::abs(std::cos(radians));
        const double s = std::abs(std::sin(radians));
        // A 40 × 20 frame turned by 90 degrees becomes 20 × 40 around the same centre. The
        // absolute sine and cosine make this hold in every quadrant.
        const double width = frame.width * c + frame.height * s;
        const double height = frame.width * s + frame.height * c;
        const Orvane::Core::MmPoint centre = frame.Center();
        return {centre.x - width / 2, centre.y - height / 2, width, height};
    }

}

double PaperCanvas::DeviceRatio() const
{
    return devicePixelRatioF();
}

QPointF PaperCanvas::SnappedOffset(QPointF offset) const
{
    // The label lies on whole device pixels, so the canvas shows the pixels of a raster of it.
    const double ratio = DeviceRatio();
    // At ratio 1.5 an offset of 10.5 is 15.75 device pixels, which rounds to 16 and comes back as
    // about 10.67.
    return {std::round(offset.x() * ratio) / ratio, std::round(offset.y() * ratio) / ratio};
}

// The inverse of ToScreen; both must use the same offset and scale, or pointer positions drift
// from what is drawn.
PaperCanvas::MmPoint PaperCanvas::ToMM(QPointF point) const
{
    const double s = Scale();
    return {(point.x() - paperOffset_.x()) / s, (point.y() - paperOffset_.y()) / s};
}

QPointF PaperCanvas::ToScreen(double xMM, double yMM) const
{
    const double s = Scale();
    return {paperOffset_.x() + xMM * s, paperOffset_.y() + yMM * s};
}

QRectF PaperCanvas::ScreenFrame(const MmRect& frame) const
{
    const double s = Scale();
    return {ToScreen(frame.x, frame.y), QSizeF(frame.width * s, frame.height * s)};
}

QPointF PaperCanvas::RotatePoint(QPointF point, QPointF centre, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    // With y growing downwards a positive angle turns clockwise: (1, 0) about the origin by 90
    // degrees becomes (0, 1).
    return {centre.x() + dx * std::cos(a) - dy * std::sin(a), centre.y() + dx * std::sin(a) + dy * std::cos(a)};
}

double PaperCanvas::Distance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Starts from the label and grows to take in every element that is not hidden, so elements lying
// off the label can still be scrolled to. The margins make the result depend on the zoom.
PaperCanvas::MmRect PaperCanvas::NavigationBoundsMM() const
{
    const Scene* scene = engine_.VisibleScene();
    const double widthPt = scene ? scene->WidthPt() : SceneFallbackWidthPt;
    const double heightPt = scene ? scene->HeightPt() : SceneFallbackHeightPt;
    MmRect result {0, 0, widthPt * MillimetresPerPoint, heightPt * MillimetresPerPoint};
    const double s = Scale();
    const bool rotating = engine_.RotateTool();
    std::set<std::string> selected;
    // Without the rotate tool the set stays empty and every element gets the smaller margin.
    if (rotating) {
        for (const Json& element : engine_.Selection()) {
            selected.insert(CanvasElements::Id(element));
        }
    }
    for (const Json& element : engine_.VisibleElements()) {
        if (CanvasElements::Hidden(element)) {
            continue;
        }
        MmRect box = Turned(Orvane::Editor::EditorGeometry::Frame(element), CanvasElements::Rotation(element));
        const std::string id = CanvasElements::Id(element);
        // The drawn ink can reach beyond the element's frame, so both count.
        if (const auto ink = Orvane::Rendering::SceneGeometry::VisibleBounds(scene, id)) {
            box = box.Union(*ink);
        }
        const double margin = selected.contains(id) ? RotationMarginPixels : ElementMarginPixels;
        result = result.Union(CanvasGeometry::Grown(box, margin / s));
    }
    return result;
}

void PaperCanvas::ResizeSurface()
{
    if (gesture_.Active && engine_.GestureRunning()) {
        // The label must not jump under the pointer during a drag.
        return;
    }
    const MmRect n = NavigationBoundsMM();
    const double s = Scale();
    // Puts the left and top edges of the bounds one viewport in from the surface's edge. With
    // bounds starting at -10 mm, 4 pixels per millimetre and an 800 pixel viewport, the offset is
    // 840 and that edge lands at 800.
    const QPointF offset = SnappedOffset(
        {viewportSize_.width() - n.x * s, viewportSize_.height() - n.y * s});
    // One viewport of free space on either side lets any edge of the bounds be scrolled right
    // across the view.
    const int width = static_cast<int>(std::ceil(std::max(SmallestSurfaceWidth, 2 * viewportSize_.width() + n.width * s)));
    const int height
        = static_cast<int>(std::ceil(std::max(SmallestSurfaceHeight, 2 * viewportSize_.height() + n.height * s)));
    if (size() != QSize(width, height)) {
        setFixedSize(width, height);
    }
    const QPointF shift = offset - paperOffset_;
    // Stored before the shift is raised, so whoever handles it already sees the new offset.
    paperOffset_ = offset;
    if (!shift.isNull()) {
        NavigationShift.Raise(shift);
    }
}

void PaperCanvas::SetViewport(QPointF origin, QSizeF size)
{
    viewportOrigin_ = origin;
    // An empty or unchanged size moves only the origin and leaves the surface as it is.
    if (size.width() > 0 && size.height() > 0 && size != viewportSize_) {
        // The new size must be in place before ResizeSurface, which computes from it.
        const QSizeF old = std::exchange(viewportSize_, size);
        ResizeSurface();
        // Half the difference keeps the middle in place: from 800 to 600 wide the origin moves by
        // 100, and 100 + 300 is again 400.
        NavigationShift.Raise({(old.width() - size.width()) / 2, (old.height() - size.height()) / 2});
    }
    update();
    RulerFrameMoved.Raise();
}

void PaperCanvas::SetZoom(double zoom)
{
    if (!std::isfinite(zoom)) {
        return;
    }
    // ResizeSurface does nothing during a running gesture, so the gesture is cancelled before the
    // zoom changes.
    Cancel();
    if (ApplyZoom(zoom)) {
        zoomStandIn_ = true;
    }
    RulerFrameMoved.Raise();
    ZoomChanged.Raise();
}

LabelRaster PaperCanvas::SwapDocumentView(LabelRaster arriving, double zoom)
{
    Cancel();
    // After the swap `arriving` holds the leaving document's raster, which goes back to the
    // caller.
    std::swap(raster_, arriving);
    if (std::isfinite(zoom) && zoom != zoom_) {
        ApplyZoom(zoom);
    }
    // The leaving label's pixels never stand in for the arriving one's; the rulers follow with the
    // next paint, which draws the label once.
    zoomStandIn_ = false;
    RulerFrameChanged.Raise();
    ZoomChanged.Raise();
    return arriving;
}

bool PaperCanvas::ApplyZoom(double zoom)
{
    // The millimetre point in the middle of the view, taken while the old zoom and offset still
    // apply.
    const MmPoint c = ToMM(viewportOrigin_ + QPointF(viewportSize_.width() / 2, viewportSize_.height() / 2));
    const double band = rulers_ ? RulerBand : 0;
    const double freeSide
        = std::min(std::max(viewportSize_.width() - band, 1.0), std::max(viewportSize_.height() - band, 1.0));
    // A free side beyond 48,000 pixels would lift the lower bound over the upper one.
    const double lower = std::min(MaxZoom, std::max(1e-4, freeSide / LowerZoomSpanPixels));
    const double old = zoom_;
    zoom_ = std::clamp(zoom, lower, MaxZoom);
    ResizeSurface();
    // ResizeSurface has reported the offset's move; this adds the stretch of the label up to the
    // centre point. With the centre at 50 mm, going from zoom 1 to 2 moves it by 50 * PixelsPerMM.
    NavigationShift.Raise({(zoom_ - old) * PixelsPerMM * c.x, (zoom_ - old) * PixelsPerMM * c.y});
    update();
    // False also when the limits held the zoom where it was.
    return zoom_ != old;
}

void PaperCanvas::Fit(QSizeF viewport)
{
    const Scene* scene = engine_.VisibleScene();
    if (!scene) {
        return;
    }
    if (viewport.width() > 0 && viewport.height() > 0) {
        viewportSize_ = viewport;
    }
    // The state before SetZoom is kept, because the final shift is worked out from it.
    const QPointF oldOffset = paperOffset_;
    const double oldZoom = zoom_;
    const QPointF oldOrigin = viewportOrigin_;
    const MmPoint c = ToMM(viewportOrigin_ + QPointF(viewportSize_.width() / 2, viewportSize_.height() / 2));
    const double band = rulers_ ? RulerBand : 0;
    const auto axisZoom = [&](double given, double scenePoints) {
        // A side that is not given counts as 100 pixels. For 800 pixels without rulers and a scene
        // of 150 points, the zoom is (800 - 70) / 200 = 3.65.
        const double side = given > 0 ? given : 100;
        return (std::max(100.0, side) - band - FitMarginPixels) / (scenePoints * PixelsPerPoint);
    };
    // The smaller of the two zooms lets both sides fit; ApplyZoom may still clamp it.
    SetZoom(std::min(axisZoom(viewport.width(), scene->WidthPt()), axisZoom(viewport.height(), scene->HeightPt())));
    if (NavigationShift.Count() == 0) {
        return;
    }
    // Where the shifts raised so far put the viewport, and where it must go to centre the label.
    const double grown = zoom_ - oldZoom;
    // The old origin plus the two shifts raised on the way, one from the offset and one from the
    // zoom about the centre.
    const QPointF expected = oldOrigin + (paperOffset_ - oldOffset) + QPointF(c.x, c.y) * PixelsPerMM * grown;
    const QPointF label(scene->WidthPt() * PixelsPerPoint * zoom_, scene->HeightPt() * PixelsPerPoint * zoom_);
    // The label's centre lands at half of viewport plus band: with 800 and a band of 20 that is
    // 410, midway between 20 and 800.
    const QPointF wanted = paperOffset_ + label / 2
        - QPointF(viewportSize_.width() + RulerBand, viewportSize_.height() + RulerBand) / 2;
    // Only the difference is raised, since the earlier shifts have already been reported.
    NavigationShift.Raise(wanted - expected);
}

bool PaperCanvas::InputGestureActive() const
{
    return gesture_.Active || panning_ || engine_.GestureRunning();
}

void PaperCanvas::SetPanning(bool on)
{
    panning_ = on;
    if (on) {
        setCursor(cursors_.Standard(Qt::OpenHandCursor));
    } else {
        // Leaving panning also cancels whatever gesture is under way.
        Cancel();
        setCursor(cursors_.Standard(Qt::ArrowCursor));
    }
}

}
