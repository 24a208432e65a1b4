// The millimetre rectangle of the visible marks of one element of a scene.
#include "rendering/ink/SceneGeometry.h"

#include "core/measures/Units.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathBounds.h"

#include <algorithm>
#include <array>

namespace Orvane::Rendering {

namespace {

    using Core::PointsPerMM;

    // The stored box is passed on unconverted, unlike the point-based bounds of paths and pictures
    // below.
    std::optional<Core::MmRect> FromInkBox(const Tamsel::InkBoxMap& inkBoxes, std::string_view elementId)
    {
        const auto box = inkBoxes->find(std::string(elementId));
        if (box == inkBoxes->end()) {
            return std::nullopt;
        }
        return Core::MmRect {box->second.X, box->second.Y, box->second.W, box->second.H};
    }

    // The stroke is counted as half its width on every side; miter points beyond that are not.
    std::optional<Core::MmRect> PathBounds(const Tamsel::ScenePath& path)
    {
        const Geometry::RectF bounds = Geometry::TightBounds(*path.Outline());
        const double stroke = path.StrokeWidth;
        // The whole stroke width is added once, half for each side. A horizontal line has no
        // height of its own and still gets a rectangle through its stroke; without a stroke it
        // yields none.
        const double width = double(bounds.right) - bounds.left + stroke;
        const double height = double(bounds.bottom) - bounds.top + stroke;
        if (!(width > 0) || !(height > 0)) {
            return std::nullopt;
        }
        // With left 10, right 30 and a stroke of 2 points, the rectangle starts at 9 and is 22
        // wide before the division to millimetres.
        return Core::MmRect {(bounds.left - stroke / 2) / PointsPerMM, (bounds.top - stroke / 2) / PointsPerMM,
            width / PointsPerMM, height / PointsPerMM};
    }

    // The picture's ink rectangle stretched into its frame and turned about the frame's centre as
    // drawing turns it; a mirror of the page composer does not change the frame's extent.
    std::optional<Core::MmRect> ImageBounds(const Tamsel::SceneImage& image)
    {
        // The ink rectangle is in the picture's own pixels, so it is divided by the picture's size
        // below before the frame's size applies.
        const Geometry::RectF ink = image.Asset->InkRect();
        if (ink.IsEmpty()) {
            return std::nullopt;
        }
        const float width = float(image.Asset->Width());
        const float height = float(image.Asset->Height());
        // The centre is that of the whole frame, not of the ink; ink lying off-centre therefore
        // swings around it and changes position as well as extent.
        const Geometry::Matrix3 turn
            = Geometry::Matrix3::Rotate(image.Angle, {image.X + image.W / 2, image.Y + image.H / 2});
        // All four corners are needed, since after a turn any of them can be the outermost on a
        // side.
        const std::array<Geometry::PointF, 4> corners {{
            {ink.left, ink.top},
            {ink.right, ink.top},
            {ink.right, ink.bottom},
            {ink.left, ink.bottom},
        }};
        Geometry::RectF box {};
        for (std::size_t i = 0; i < corners.size(); ++i) {
            // An ink corner at pixel 100 of a picture 200 wide, in a frame 50 wide, lands at X +
            // 100 / 200 × 50 = X + 25, and is turned only then.
            const Geometry::PointF turned
                = turn.Map({image.X + corners[i].x / width * image.W, image.Y + corners[i].y / height * image.H});
            // The first corner seeds the box; growing it from the zero rectangle would pull the
            // scene's origin into the result.
            box = i == 0 ? Geometry::RectF {turned.x, turned.y, turned.x, turned.y}
                         : Geometry::RectF {std::min(box.left, turned.x), std::min(box.top, turned.y),
                             std::max(box.right, turned.x), std::max(box.bottom, turned.y)};
        }
        return Core::MmRect {box.left / PointsPerMM, box.top / PointsPerMM,
            (double(box.right) - box.left) / PointsPerMM, (double(box.bottom) - box.top) / PointsPerMM};
    }

    // An absent part leaves the total as it is, and the first present part becomes the total, so
    // the total stays empty until something contributes.
    void Add(std::optional<Core::MmRect>& total, const std::optional<Core::MmRect>& part)
    {
        if (part) {
            total = total ? total->Union(*part) : *part;
        }
    }

}

std::optional<Core::MmRect> SceneGeometry::VisibleBounds(const Tamsel::Scene* scene, std::string_view elementId)
{
    if (scene == nullptr) {
        return std::nullopt;
    }
    // Ink boxes, once present, decide alone: an element missing from them gives none, without
    // falling back to its paths and pictures.
    if (scene->InkBoxes()) {
        return FromInkBox(scene->InkBoxes(), elementId);
    }
    std::optional<Core::MmRect> total;
    for (const Tamsel::ScenePath& path : *scene->Paths()) {
        if (path.ElementId == elementId) {
            Add(total, PathBounds(path));
        }
    }
    for (const Tamsel::SceneImage& image : scene->Images()) {
        if (image.ElementId == elementId && !image.Hidden) {
            Add(total, ImageBounds(image));
        }
    }
    return total;
}

}
