// What lies under the pointer: the rectangle that stands for an element on screen, its handles, the
// rotation zones around its corners, the topmost element, and what a marquee takes.
#include "canvas/PaperCanvas.h"

#include "canvas/CanvasElements.h"
#include "canvas/CanvasGeometry.h"
#include "core/document/DocumentValues.h"
#include "editor/EditorGeometry.h"
#include "editor/StageEditor.h"
#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/ink/SceneGeometry.h"
#include "rendering/scene/model/Scene.h"

#include <algorithm>
#include <cmath>

namespace Tamsel {

namespace {

    // Scene outlines are measured in points and element frames in millimetres; 25.4 mm make 72
    // points.
    constexpr double PointsPerMM = 72 / 25.4;
    // One ten-thousandth of a point.
    constexpr double SmallestPictureSideMM = 3.527777777777778e-05;
    constexpr double BarcodeSelectionMargin = 4.5;
    constexpr double HandleTolerancePixels = 14;
    constexpr double RotationZonePixels = 38;
    // Goes clockwise round the outline from the top left corner, corners being 0 to 3 and side
    // middles 4 to 7. On a small element several handles lie within reach at once, and the first
    // in this order wins.
    constexpr std::array<int, 8> HandleTestOrder = {0, 4, 1, 5, 2, 6, 3, 7};
    // Elements are hit this far outside their frame.
    constexpr double HitMarginMM = 1;
    // Lets thin lines be hit: a side of 0.1 mm counts as 0.5 mm before HitMarginMM is added.
    constexpr double ThinnestHitSideMM = 0.5;

    using Orvane::Core::MmRect;
    using Orvane::Editor::EditorGeometry;

    // All four edges count as inside.
    bool Contains(const MmRect& r, PaperCanvas::MmPoint m)
    {
        return r.x <= m.x && m.x <= r.x + r.width && r.y <= m.y && m.y <= r.y + r.height;
    }

    // The bounding box of the frame's corners turned about its centre.
    MmRect TurnedBox(const MmRect& f, double degrees)
    {
        // A 40 by 10 frame at the origin, turned by 90 degrees, has its centre at (20, 5) and
        // gives a box from (15, -15) to (25, 25).
        const QPointF centre(f.x + f.width / 2, f.y + f.height / 2);
        double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
        for (const QPointF corner : {QPointF(f.x, f.y), QPointF(f.x + f.width, f.y),
                 QPointF(f.x + f.width, f.y + f.height), QPointF(f.x, f.y + f.height)}) {
            const QPointF p = PaperCanvas::RotatePoint(corner, centre, degrees);
            left = std::min(left, p.x());
            top = std::min(top, p.y());
            right = std::max(right, p.x());
            bottom = std::max(bottom, p.y());
        }
        return {left, top, right - left, bottom - top};
    }

}

// Unites the bounds of all scene paths that carry the element's id, in millimetres and in the
// element's unturned axes, so callers still have to apply the rotation. Empty only when there is
// no scene; a barcode without drawn paths gets its plain frame.
std::optional<PaperCanvas::MmRect> PaperCanvas::BarcodeFrame(const Json& element) const
{
    const Scene* scene = engine_.VisibleScene();
    if (!scene) {
        return std::nullopt;
    }
    // Entries are keyed by element id alone, so they hold for one scene generation only. Without
    // this clearing, a changed barcode would keep its old frame.
    if (barcodeFramesScene_ != scene->Generation()) {
        barcodeFrames_.clear();
        barcodeFramesScene_ = scene->Generation();
    }
    const std::string id = CanvasElements::Id(element);
    if (const auto found = barcodeFrames_.find(id); found != barcodeFrames_.end()) {
        return found->second;
    }
    namespace Geometry = Orvane::Rendering::Geometry;
    const MmRect f = EditorGeometry::Frame(element);
    // The bars and the caption in the element's own unturned axes.
    const auto unturn = Geometry::Matrix3::Rotate(static_cast<float>(-CanvasElements::Rotation(element)),
        {static_cast<float>((f.x + f.width / 2) * PointsPerMM), static_cast<float>((f.y + f.height / 2) * PointsPerMM)});
    std::optional<MmRect> drawn;
    for (const ScenePath& path : *scene->Paths()) {
        if (path.ElementId != id) {
            continue;
        }
        // The outline is turned back before it is measured. Measuring first would give the larger
        // box round the slanted bars.
        const Geometry::RectF b = Geometry::TightBounds(Geometry::Transform(*path.Outline(), unturn));
        if (b.IsEmpty()) {
            continue;
        }
        const MmRect mm {b.left / PointsPerMM, b.top / PointsPerMM, b.Width() / PointsPerMM, b.Height() / PointsPerMM};
        drawn = drawn ? drawn->Union(mm) : mm;
    }
    // The fallback is cached as well, so a barcode without paths doesn't walk the whole scene
    // again on each call.
    const MmRect result = drawn.value_or(f);
    barcodeFrames_.emplace(id, result);
    return result;
}

// The rectangle is in screen coordinates and not turned; ElementHandles turns its points, and
// RotationCornerAt turns the pointer back instead. Pictures shrink to their ink and barcodes to
// what is drawn, while other kinds use the plain frame.
QRectF PaperCanvas::InteractionFrame(const Json& element) const
{
    const MmRect f = EditorGeometry::Frame(element);
    const Scene* scene = engine_.VisibleScene();
    if (!scene) {
        return ScreenFrame(f);
    }
    const std::string kind = CanvasElements::Kind(element);
    if (kind == "image") {
        const std::string id = CanvasElements::Id(element);
        const auto& images = scene->Images();
        const auto picture = std::ranges::find_if(
            images, [&](const SceneImage& image) { return image.ElementId == id && !image.Hidden && image.Asset; });
        if (picture != images.end()) {
            const float pw = static_cast<float>(picture->Asset->Width());
            const float ph = static_cast<float>(picture->Asset->Height());
            const auto content = picture->Asset->InkRect();
            // The ink rectangle is in picture pixels and is scaled to the frame. In a picture 200
            // pixels wide in a 50 mm frame, ink from 40 to 140 starts 10 mm in and is 25 mm wide.
            // The lower limits keep each side above zero.
            return ScreenFrame({f.x + content.left / pw * f.width, f.y + content.top / ph * f.height,
                std::max(SmallestPictureSideMM, f.width * (content.right - content.left) / pw),
                std::max(SmallestPictureSideMM, f.height * (content.bottom - content.top) / ph)});
        }
        return ScreenFrame(f);
    }
    if (Orvane::Core::DocumentValues::Barcode(kind)) {
        return ScreenFrame(BarcodeFrame(element).value_or(f));
    }
    return ScreenFrame(f);
}

QRectF PaperCanvas::SelectionFrame(const Json& element) const
{
    // Barcodes get a fixed margin on screen, whatever the zoom; for other kinds it grows with it,
    // to 6 on each side at a zoom of 3.
    const double by = Orvane::Core::DocumentValues::Barcode(CanvasElements::Kind(element)) ? BarcodeSelectionMargin
                                                                                          : 2 * zoom_;
    return InteractionFrame(element).adjusted(-by, -by, by, by);
}

// Indices 0 to 3 are the corners clockwise from the top left, 4 to 7 the middles of the top,
// right, bottom and left sides. HandleTestOrder and the ruler resize depend on this numbering.
std::array<QPointF, 8> PaperCanvas::ElementHandles(const Json& element, bool fromSelectionFrame) const
{
    const QRectF r = fromSelectionFrame ? SelectionFrame(element) : InteractionFrame(element);
    // Turned about the centre of the element's own frame, not of r: a picture's ink may lie off
    // centre, and its handles would then miss the turned picture.
    const QPointF centre = ScreenFrame(EditorGeometry::Frame(element)).center();
    const double a = CanvasElements::Rotation(element);
    const double midX = r.x() + r.width() / 2;
    const double midY = r.y() + r.height() / 2;
    const std::array<QPointF, 8> plain = {QPointF(r.left(), r.top()), QPointF(r.right(), r.top()),
        QPointF(r.right(), r.bottom()), QPointF(r.left(), r.bottom()), QPointF(midX, r.top()),
        QPointF(r.right(), midY), QPointF(midX, r.bottom()), QPointF(r.left(), midY)};
    std::array<QPointF, 8> turned;
    std::ranges::transform(plain, turned.begin(), [&](QPointF p) { return RotatePoint(p, centre, a); });
    return turned;
}

// Looks at selected, editable elements from the last in the list to the first, so where handles
// overlap the upper element wins. The first handle within reach is returned, not the nearest.
std::optional<PaperCanvas::HandleHit> PaperCanvas::TryHitHandle(QPointF point) const
{
    const auto selection = engine_.Selection();
    std::set<std::string> selected;
    for (const Json& element : selection) {
        selected.insert(CanvasElements::Id(element));
    }
    // At least 14 pixels, and one millimetre of paper once the zoom makes that larger.
    const double tolerance = std::max(HandleTolerancePixels, Scale());
    const auto elements = engine_.VisibleElements();
    for (auto it = elements.Pointers().rbegin(); it != elements.Pointers().rend(); ++it) {
        const Json& element = **it;
        if (!selected.contains(CanvasElements::Id(element)) || !Orvane::Core::AuthoringValues::Editable(element)) {
            continue;
        }
        const auto handles = ElementHandles(element, false);
        for (const int index : HandleTestOrder) {
            if (Distance(handles[static_cast<std::size_t>(index)], point) <= tolerance) {
                return HandleHit {ElementRef(elements.Document(), &element), index};
            }
        }
    }
    return std::nullopt;
}

// The zone is a ring round each corner that starts where the reach of TryHitHandle ends, so the
// two don't compete for the same corner. At a scale of 4 it runs from 14 to 38 pixels, at a scale
// of 40 from 40 to 60.
bool PaperCanvas::RotationCornerAt(QPointF point) const
{
    const auto eligible = engine_.Eligible();
    const double inner = std::max(HandleTolerancePixels, Scale());
    const double outer = std::max(RotationZonePixels, inner + Scale() / 2);
    for (auto it = eligible.Pointers().rbegin(); it != eligible.Pointers().rend(); ++it) {
        const Json& element = **it;
        const QRectF r = InteractionFrame(element);
        const QPointF centre = ScreenFrame(EditorGeometry::Frame(element)).center();
        // Turning the pointer back, rather than the corners forward, lets the outward directions
        // below stay fixed.
        const QPointF p = RotatePoint(point, centre, -CanvasElements::Rotation(element));
        const std::array<std::pair<QPointF, QPointF>, 4> corners = {
            std::pair {r.topLeft(), QPointF(-1, -1)}, std::pair {r.topRight(), QPointF(1, -1)},
            std::pair {r.bottomRight(), QPointF(1, 1)}, std::pair {r.bottomLeft(), QPointF(-1, 1)}};
        for (const auto& [corner, outward] : corners) {
            const double d = Distance(p, corner);
            const QPointF from = p - corner;
            // The product keeps only the half of the ring that faces away from the element. At the
            // top left corner an offset of (-20, 5) gives 15 and counts; (5, 20) gives -25 and
            // doesn't.
            if (inner < d && d <= outer && outward.x() * from.x() + outward.y() * from.y() > 0) {
                return true;
            }
        }
    }
    return false;
}

// Searches from the last element to the first, so the topmost one wins. Only hidden elements are
// skipped; whether one is locked is not asked here. Returns null when nothing is hit.
PaperCanvas::ElementRef PaperCanvas::HitElementAt(QPointF point) const
{
    const MmPoint m = ToMM(point);
    const Scene* scene = engine_.VisibleScene();
    const auto elements = engine_.Elements();
    for (auto it = elements.Pointers().rbegin(); it != elements.Pointers().rend(); ++it) {
        const Json& element = **it;
        if (CanvasElements::Hidden(element)) {
            continue;
        }
        const MmRect f = EditorGeometry::Frame(element);
        const double a = CanvasElements::Rotation(element);
        const std::string kind = CanvasElements::Kind(element);
        bool hit = false;
        if (kind == "text") {
            // The turned box and the unturned frame are united, so a 40 by 10 text turned by 90
            // degrees responds in a 40 by 40 square.
            hit = Contains(CanvasGeometry::Grown(TurnedBox(f, a).Union(f), HitMarginMM), m);
        } else if (Orvane::Core::DocumentValues::Barcode(kind)) {
            // A barcode is hit by its visible ink, not its frame; with no ink in the scene it
            // cannot be hit.
            const auto ink = Orvane::Rendering::SceneGeometry::VisibleBounds(scene, CanvasElements::Id(element));
            hit = ink && Contains(CanvasGeometry::Grown(*ink, HitMarginMM), m);
        } else {
            // The pointer is turned back about the frame's centre, so a slanted element is hit
            // along its real sides and not in its bounding box.
            MmPoint local = m;
            if (a != 0) {
                const QPointF turned = RotatePoint({m.x, m.y}, {f.x + f.width / 2, f.y + f.height / 2}, -a);
                local = {turned.x(), turned.y()};
            }
            const MmRect body {f.x, f.y, std::max(ThinnestHitSideMM, f.width), std::max(ThinnestHitSideMM, f.height)};
            hit = Contains(CanvasGeometry::Grown(body, HitMarginMM), local);
        }
        if (hit) {
            return ElementRef(elements.Document(), &element);
        }
    }
    return nullptr;
}

// Builds the selection anew on each call, from MarqueeBase when adding and from nothing otherwise,
// so elements the rectangle has left again drop out.
void PaperCanvas::SelectMarquee()
{
    const MmPoint a = ToMM(gesture_.Press);
    const MmPoint b = ToMM(gesture_.Last);
    // The drag may run in any direction, so the corners are sorted first.
    const double left = std::min(a.x, b.x);
    const double top = std::min(a.y, b.y);
    const double right = std::max(a.x, b.x);
    const double bottom = std::max(a.y, b.y);
    std::vector<std::string> ids = gesture_.Additive ? gesture_.MarqueeBase : std::vector<std::string>();
    std::set<std::string> taken(ids.begin(), ids.end());
    for (const Json& element : engine_.Elements()) {
        if (CanvasElements::Hidden(element)) {
            continue;
        }
        // This is the unturned frame, so a turned element is taken by where it would lie without
        // its rotation.
        const MmRect f = EditorGeometry::Frame(element);
        // Frames that only touch the rectangle are not taken.
        if (f.x < right && f.x + f.width > left && f.y < bottom && f.y + f.height > top) {
            std::string id = CanvasElements::Id(element);
            // Elements already in MarqueeBase keep their place and are not listed twice.
            if (taken.insert(id).second) {
                ids.push_back(std::move(id));
            }
        }
    }
    engine_.SelectSet(ids);
}

}
