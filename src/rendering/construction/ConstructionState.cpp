// The growing content of one scene construction: element paths, ink boxes and held pictures.
#include "rendering/construction/ConstructionState.h"

#include "core/measures/Units.h"
#include "rendering/construction/SceneConstruction.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/StrokeOutline.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/scene/model/RenderNumbers.h"
#include "rendering/scene/model/SceneColor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace Orvane::Rendering::Construction {
namespace {

using Tamsel::RenderNumbers;
using Core::PointsPerMM;

// min and max that give NaN when either side is NaN, so that a broken box stays visibly broken.
double Lower(double a, double b)
{
    // The test is needed because std::min(1, NaN) gives 1 while std::min(NaN, 1) gives NaN, so the
    // result would depend on the argument order.
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : std::min(a, b);
}

double Higher(double a, double b)
{
    return std::isnan(a) || std::isnan(b) ? std::numeric_limits<double>::quiet_NaN() : std::max(a, b);
}

Tamsel::InkBox Union(const Tamsel::InkBox& stored, const Tamsel::InkBox& added)
{
    const double x = Lower(stored.X, added.X);
    const double y = Lower(stored.Y, added.Y);
    // Boxes hold a size, not a far edge, so the far edges are compared and the new origin taken
    // off. X 2, W 3 joined with X 4, W 5 gives X 2 and far edge 9, hence W 7.
    return {x, y, Higher(stored.X + stored.W, added.X + added.W) - x, Higher(stored.Y + stored.H, added.Y + added.H) - y};
}

}

ConstructionState::~ConstructionState()
{
    // Content copies images_ and does not empty it, so pictures already handed out in a content
    // get their Dispose here as well.
    for (const Tamsel::SceneImage& image : images_) {
        image.Asset->Dispose();
    }
}

void ConstructionState::AddElementPath(const ElementFrame& frame, const Geometry::Path& path, std::uint32_t argb,
                                       float strokeWidth, const std::optional<std::string>& kind)
{
    // Charged before the visibility test, so a hidden or fully transparent path costs as much as a
    // drawn one.
    Budget().Path(path);
    // The top byte is the alpha: 0x00FF0000 gives 0 and draws nothing, 0x80000000 gives 128 and
    // goes on.
    if ((argb >> 24) == 0 || frame.Hidden) {
        return;
    }
    const Geometry::Path turned = Geometry::Transform(path, frame.M);
    RenderNumbers::Path(turned);
    // The widened outline serves the ink box only, as a stroke reaches beyond its path. The scene
    // path keeps the unwidened outline together with its stroke width.
    const Geometry::Path inked
        = strokeWidth > 0 ? Geometry::StrokeOutline(turned, Geometry::StrokeStyle{.width = strokeWidth}) : turned;
    // Measured before the move to the frame's position, because RecordInk adds XMM and YMM itself;
    // measuring the placed path would count the offset twice.
    RecordInk(frame, Geometry::TightBounds(inked));
    const Geometry::Path placed = Geometry::Transform(
        turned, Geometry::Matrix3::Translate(RenderNumbers::Single(frame.XMM * PointsPerMM),
                                             RenderNumbers::Single(frame.YMM * PointsPerMM)));
    RenderNumbers::Path(placed);
    // Black is stored as no colour at all, any other colour as its text.
    paths_.push_back(Tamsel::ScenePath{
        .ElementId = frame.Id,
        .Kind = kind.value_or(frame.Kind),
        .Svg = {},
        .StrokeWidth = strokeWidth,
        .Color = argb == Tamsel::SceneColor::Black ? std::nullopt : std::optional(Tamsel::SceneColor::Text(argb)),
        .EvenOdd = placed.GetFillRule() == Geometry::FillRule::EvenOdd,
    });
    paths_.back().SetOutline(placed);
}

void ConstructionState::RecordInk(const ElementFrame& frame, Geometry::RectF rect)
{
    if (rect.IsEmpty() || frame.Hidden) {
        return;
    }
    // The rectangle is in points relative to the frame, the box in millimetres on the scene. With
    // XMM 10 and rect.left at 2 * PointsPerMM, X becomes 12.
    const Tamsel::InkBox box{frame.XMM + rect.left / PointsPerMM, frame.YMM + rect.top / PointsPerMM,
                             (rect.right - rect.left) / PointsPerMM, (rect.bottom - rect.top) / PointsPerMM};
    // try_emplace leaves an existing box untouched and returns its position, so a second path of
    // the same id widens the box instead of replacing it.
    const auto [stored, inserted] = inks_.try_emplace(frame.Id, box);
    if (!inserted) {
        stored->second = Union(stored->second, box);
    }
}

Tamsel::ScenePathList ConstructionState::ReadPathsFrom(std::size_t from) const
{
    for (std::size_t i = from; i < paths_.size(); ++i) {
        paths_[i].Outline();
    }
    // The list is a copy and paths_ keeps its own entries. A start equal to the size gives an
    // empty list; a larger one would be an invalid range.
    return std::make_shared<const std::vector<Tamsel::ScenePath>>(paths_.begin() + std::ptrdiff_t(from), paths_.end());
}

std::optional<Tamsel::InkBox> ConstructionState::InkOf(const std::string& id) const
{
    const auto found = inks_.find(id);
    return found == inks_.end() ? std::nullopt : std::optional(found->second);
}

void ConstructionState::CopyInk(const std::map<std::string, Tamsel::InkBox>& from, const std::vector<std::string>& except)
{
    // Replaces every box recorded so far, so it belongs before the first RecordInk. An erased id
    // starts afresh with its next path, and an id without a box is ignored.
    inks_ = from;
    for (const std::string& id : except) {
        inks_.erase(id);
    }
}

std::int64_t ConstructionState::CountPicture(const Tamsel::RasterAsset& asset)
{
    // Pictures with equal hashes count once. Adding 400 bytes, the same picture again, then
    // another of 100 returns 400, 400 and 500.
    if (countedPictures_.insert(asset.Hash()).second) {
        pictureBytes_ += asset.DecodedBytes();
    }
    return pictureBytes_;
}

void ConstructionState::AddImage(Tamsel::SceneImage image)
{
    try {
        images_.push_back(std::move(image));
    } catch (...) {
        // The state owns the asset reference from the call on, even on failure. When the vector
        // cannot grow, the image has not been moved from yet, so its asset can still be disposed.
        image.Asset->Dispose();
        throw;
    }
}

Tamsel::Scene::Content ConstructionState::Content(Tamsel::SceneOrder order, double widthPt, double heightPt,
                                                  const Tamsel::ScenePath& paper)
{
    Tamsel::Scene::Content content;
    // Ink boxes, paths, glyphs and codes are moved out, so this is the last step of a
    // construction: the state's own containers can no longer be relied on afterwards.
    content.InkBoxes = std::make_shared<const std::map<std::string, Tamsel::InkBox>>(std::move(inks_));
    content.PaperSvg = paper.Svg.Text();
    // The outline is kept against the text stored just above, so PaperSvg has to be set first.
    content.PaperOutline.Keep(*content.PaperSvg, false, paper.Outline());
    content.WidthPt = widthPt;
    content.HeightPt = heightPt;
    content.Paths = std::make_shared<const std::vector<Tamsel::ScenePath>>(std::move(paths_));
    content.Glyphs = std::make_shared<const std::vector<Tamsel::GlyphRecord>>(std::move(glyphs_));
    content.Codes = std::make_shared<const std::vector<Tamsel::BarcodeRecord>>(std::move(codes_));
    content.Images = images_;
    content.Order = std::move(order);
    return content;
}

}
