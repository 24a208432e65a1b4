// The single-use builder of one page scene from several label scenes.
#include "rendering/composer/SceneComposer.h"

#include "core/services/TamselError.h"
#include "rendering/composer/PlacementTransform.h"
#include "rendering/geometry/AreaClip.h"
#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/StrokeOutline.h"
#include "rendering/scene/model/SceneColor.h"

#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace Orvane::Rendering {

namespace {

using Geometry::Matrix3;
using Geometry::Path;

// The composer's own layers.
struct Layer {
    // The same id goes into the layer's paths and into the scene order, which ties the two
    // together.
    const char* ElementId;
    const char* Kind;
    std::uint32_t Argb;
};

constexpr Layer SheetPaper {"$sheet-paper", "sheet-paper", 0xffffffffu};
constexpr Layer CutLines {"$cut-lines", "cut-lines", 0xff8c8c8cu};
constexpr Layer Frames {"$frames", "frame", 0xff000000u};

constexpr float CutBorderStroke = 0.4f;
// Half the stroke width, so that the stroke's outer edge falls on the cell's edge.
constexpr double CutBorderInset = 0.2;

// The outline goes in through SetOutline, so the path data starts empty in the constructor call.
Tamsel::ScenePath LayerPath(const Layer& layer, const Path& outline, float strokeWidth)
{
    Tamsel::ScenePath path{layer.ElementId, layer.Kind, {}, strokeWidth, Tamsel::SceneColor::Text(layer.Argb), false};
    path.SetOutline(outline);
    return path;
}

std::int64_t CheckedProduct(std::int64_t a, std::int64_t b)
{
    // The builtin returns true when the exact product does not fit in 64 bits, so a wrapped value
    // is never handed to the budget.
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    return product;
}

std::int64_t CheckedSum(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    return sum;
}

// What keeping one path's data costs: 4 bytes a character (UTF-16 unit) plus 256.
std::int64_t PathDataBytes(const Tamsel::ScenePathData& svg)
{
    // A path of 100 units costs 4 × 100 + 256 = 656 bytes. The length is compared while still
    // unsigned, since the cast below could turn a larger one negative.
    const std::size_t length = svg.Utf16Length();
    if (length > std::size_t(std::numeric_limits<std::int64_t>::max())) {
        throw std::overflow_error("Arithmetic operation resulted in an overflow.");
    }
    return CheckedSum(CheckedProduct(4, static_cast<std::int64_t>(length)), 256);
}

// The clip of the label's paper when it has an outline that reads; labels without one are not cut.
// A paper that GEOS cannot take cuts every path away, as each cut would fail.
class PaperCut {
public:
    // Leaves one of three states for Cut: no paper, which cuts nothing; paper with a clip; or
    // paper without a clip, for which every cut gives none.
    explicit PaperCut(const Tamsel::Scene& scene)
    {
        if (!scene.PaperSvg()) {
            return;
        }
        try {
            paper_ = *scene.PaperOutline();
        } catch (const Tamsel::TamselError& failure) {
            // Only unreadable path data counts as having no paper; other errors reach the caller
            // of Append.
            if (failure.Code() != "PATH_DATA") {
                throw;
            }
            return;
        }
        try {
            // Set after paper_, so a geometry failure here leaves paper_ filled and clip_ empty,
            // which is how Cut tells the two cases apart.
            clip_.emplace(*paper_);
        } catch (const Tamsel::TamselError& failure) {
            if (failure.Code() != "GEOMETRY_OPERATION") {
                throw;
            }
        }
    }

    // Filled even when the clip could not be built, so Append still has an outline to clip
    // pictures with.
    const std::optional<Path>& Paper() const { return paper_; }

    // The filled area of a source path cut to the paper; none when the cut cannot be computed.
    std::optional<Path> Cut(const Tamsel::ScenePath& source) const
    {
        Path geometry = *source.Outline();
        // A stroked path is replaced by the area its stroke covers, so the result is a plain fill
        // and Append gives the placed path a stroke width of 0.
        if (source.StrokeWidth > 0) {
            geometry = Geometry::StrokeOutline(geometry, {.width = source.StrokeWidth});
        }
        if (!paper_) {
            return geometry;
        }
        if (!clip_) {
            return std::nullopt;
        }
        try {
            return clip_->Cut(geometry);
        } catch (const Tamsel::TamselError& failure) {
            if (failure.Code() != "GEOMETRY_OPERATION") {
                throw;
            }
            return std::nullopt;
        }
    }

private:
    std::optional<Path> paper_;
    std::optional<Geometry::AreaClip> clip_;
};

// Positions of the records of each element id, in list order.
template <class Record, class Keep>
std::unordered_map<std::string_view, std::vector<std::size_t>> IndexById(const std::vector<Record>& records, Keep keep)
{
    // The keys are views into the records' own ids, so the records must outlive the index and stay
    // unchanged while it is used.
    std::unordered_map<std::string_view, std::vector<std::size_t>> index;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (keep(records[i])) {
            index[records[i].ElementId].push_back(i);
        }
    }
    return index;
}

const std::vector<std::size_t>& Positions(
    const std::unordered_map<std::string_view, std::vector<std::size_t>>& index, std::string_view id)
{
    // One shared empty list serves unknown ids, so a reference can be returned and an id without
    // records simply adds nothing.
    static const std::vector<std::size_t> None;
    const auto found = index.find(id);
    return found == index.end() ? None : found->second;
}

}

// Keeps a reference to the budget, which must outlive the composer. The sheet is added here so
// that it comes before every label in the order.
SceneComposer::SceneComposer(double widthPt, double heightPt, bool withPaper, Tamsel::IRasterBudget& budget)
    : budget_(budget)
    , widthPt_(widthPt)
    , heightPt_(heightPt)
{
    if (withPaper) {
        const Path sheet = Geometry::RectanglePath({0, 0, static_cast<float>(widthPt), static_cast<float>(heightPt)});
        budget_.Path(sheet);
        paths_.push_back(LayerPath(SheetPaper, sheet, 0));
        order_.emplace_back(SheetPaper.ElementId);
    }
}

SceneComposer::~SceneComposer()
{
    Dispose();
}

// Guards every public step except Dispose, which may be called again after closing.
void SceneComposer::EnsureOpen() const
{
    if (closed_) {
        throw Tamsel::InvalidOperationError("SceneComposer is already completed or disposed");
    }
}

// Only charges the budget for what the source scene holds; it adds nothing to the page.
void SceneComposer::AccountSource(const Tamsel::Scene& scene)
{
    EnsureOpen();
    for (const Tamsel::ScenePath& path : *scene.Paths()) {
        budget_.Reserve(PathDataBytes(path.Svg));
    }
    for (const Tamsel::SceneImage& image : scene.Images()) {
        // Four bytes a pixel, with both products checked: a 1000 × 500 picture reserves 2,000,000
        // bytes.
        budget_.Reserve(CheckedProduct(CheckedProduct(4, image.Asset->Width()), image.Asset->Height()));
    }
}

// Walks the label's order and, for each id, adds its paths and then its visible pictures under
// "prefix/id". Paths are cut to the paper and then transformed, while pictures keep their pixels
// and carry the placed paper as a clip. A throw midway leaves what was already added in the
// composer, and Dispose still gives back the picture references.
void SceneComposer::Append(const Tamsel::Scene& scene, const std::string& prefix, double scale, double centreX,
    double centreY, std::int32_t quarterTurns, bool mirror)
{
    EnsureOpen();
    const Matrix3 placement = PlacementTransform({
        .LabelWidthPt = scene.WidthPt(),
        .LabelHeightPt = scene.HeightPt(),
        .Scale = scale,
        .CentreX = centreX,
        .CentreY = centreY,
        .QuarterTurns = quarterTurns,
        .Mirror = mirror,
    });
    const PaperCut paperCut(scene);
    const std::optional<Path>& paper = paperCut.Paper();
    const std::vector<Tamsel::ScenePath>& sourcePaths = *scene.Paths();
    const std::vector<Tamsel::SceneImage>& sourceImages = scene.Images();
    const auto pathsById = IndexById(sourcePaths, [](const Tamsel::ScenePath&) { return true; });
    // Hidden pictures are dropped here, so every picture that gets placed can be marked visible.
    const auto imagesById = IndexById(sourceImages, [](const Tamsel::SceneImage& image) { return !image.Hidden; });
    // The placed paper clips every picture; written at the first picture, since a scene without
    // pictures has no use for it.
    std::optional<std::optional<Tamsel::ScenePath>> pictureClip;

    for (const std::string& id : *scene.Order()) {
        std::string placedId = prefix + "/" + id;
        order_.push_back(placedId);

        for (const std::size_t position : Positions(pathsById, id)) {
            const Tamsel::ScenePath& source = sourcePaths[position];
            // The cut comes before the placement because the paper's outline is in label
            // coordinates, like the path.
            const std::optional<Path> cut = paperCut.Cut(source);
            // A failed cut drops this one path and the rest of the label goes on.
            if (!cut) {
                continue;
            }
            const Path placed = Geometry::Transform(*cut, placement);
            // Charged in two parts: the geometry here, before the record is built, and its path
            // data below, once the outline is set.
            budget_.Path(placed);
            // The fill rule is taken from the cut result and not from the source, since cutting
            // and outlining may have changed it.
            Tamsel::ScenePath path{placedId, source.Kind, {}, 0, source.Color,
                placed.GetFillRule() == Geometry::FillRule::EvenOdd};
            path.SetOutline(placed);
            budget_.Reserve(PathDataBytes(path.Svg));
            paths_.push_back(std::move(path));
        }

        for (const std::size_t position : Positions(imagesById, id)) {
            const Tamsel::SceneImage& source = sourceImages[position];
            // Only the centre goes through the matrix. The box stays unturned about that centre,
            // and Angle carries the rotation.
            const Geometry::PointF centre = placement.Map({source.X + 0.5f * source.W, source.Y + 0.5f * source.H});
            // The outer optional tells whether the clip was worked out yet, the inner one whether
            // the label has a paper at all.
            if (!pictureClip) {
                pictureClip.emplace();
                if (paper) {
                    pictureClip->emplace().SetOutline(Geometry::Transform(*paper, placement));
                }
            }
            const double halfWidth = 0.5 * source.W * scale;
            const double halfHeight = 0.5 * source.H * scale;
            Tamsel::SceneImage placed;
            placed.ElementId = placedId;
            placed.Asset = source.Asset;
            // With the centre at (200, 150), a 20 × 10 picture at scale 2 gets its corner at (180,
            // 140) and a size of 40 × 20.
            placed.X = centre.x - static_cast<float>(halfWidth);
            placed.Y = centre.y - static_cast<float>(halfHeight);
            placed.W = static_cast<float>(static_cast<double>(source.W) * scale);
            placed.H = static_cast<float>(static_cast<double>(source.H) * scale);
            // A mirror reverses the sense of rotation, so the source angle changes sign before the
            // turn is added: 30° mirrored with one quarter turn gives -30 + 90 = 60°.
            placed.Angle = (mirror ? -source.Angle : source.Angle) + static_cast<float>(90.0 * quarterTurns);
            placed.Hidden = false;
            if (*pictureClip) {
                // The clip is in page coordinates, as the outline was transformed with the label's
                // placement.
                placed.ClipSvg = (*pictureClip)->Svg.Text();
                placed.ClipOutline.Keep(*placed.ClipSvg, false, (*pictureClip)->Outline());
            }
            // Two mirrors cancel out, so the flag is set only when exactly one of source and
            // placement is mirrored.
            placed.MirrorX = source.MirrorX != mirror;
            // Room first, so that nothing can fail between taking the reference and keeping the record.
            images_.reserve(images_.size() + 1);
            // Each entry of images_ holds one reference of its own, even when several pictures
            // share an asset.
            source.Asset->Retain();
            images_.push_back(std::move(placed));
        }
    }
}

// Call once before the borders: AddCutBorder adds no order entry itself, and each call here adds
// another. The place of this call among the other steps fixes where the cut lines come in the
// order.
void SceneComposer::BeginCutBorders()
{
    EnsureOpen();
    order_.emplace_back(CutLines.ElementId);
}

void SceneComposer::AddCutBorder(double x, double y, double width, double height)
{
    EnsureOpen();
    // For x 10 and width 100 the rectangle runs from 10.2 to 109.8, and its 0.4 stroke covers 10
    // to 110.
    const float left = static_cast<float>(x + CutBorderInset);
    const float top = static_cast<float>(y + CutBorderInset);
    const float right = left + static_cast<float>(width - 2 * CutBorderInset);
    const float bottom = top + static_cast<float>(height - 2 * CutBorderInset);
    const Path border = Geometry::RectanglePath({left, top, right, bottom});
    budget_.Path(border);
    paths_.push_back(LayerPath(CutLines, border, CutBorderStroke));
}

void SceneComposer::AddFrame(double x, double y, double width, double height, double strokeWidth)
{
    EnsureOpen();
    // The first frame adds the single order entry that all frames share, so their place in the
    // order is fixed by that first call.
    if (!framesOpened_) {
        order_.emplace_back(Frames.ElementId);
        framesOpened_ = true;
    }
    // Unlike a cut border, a frame is not inset: the rectangle follows the given edges and the
    // stroke is laid along them.
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    const Path frame = Geometry::RectanglePath(
        {left, top, left + static_cast<float>(width), top + static_cast<float>(height)});
    budget_.Path(frame);
    paths_.push_back(LayerPath(Frames, frame, static_cast<float>(strokeWidth)));
}

// Closes the composer on success. If building the scene throws, closed_ stays false, so the
// destructor still gives back the picture references.
std::unique_ptr<Tamsel::Scene> SceneComposer::Complete(std::string digest)
{
    EnsureOpen();
    Tamsel::Scene::Content content;
    content.Digest = std::move(digest);
    content.WidthPt = widthPt_;
    content.HeightPt = heightPt_;
    content.Paths = std::make_shared<const std::vector<Tamsel::ScenePath>>(std::move(paths_));
    content.Order = std::make_shared<const std::vector<std::string>>(std::move(order_));
    // Copied, not moved: until the scene exists the references are still the composer's to give back.
    content.Images = images_;
    auto page = std::make_unique<Tamsel::Scene>(std::move(content));
    // Cleared without disposing the assets, because the finished scene now holds their references.
    images_.clear();
    closed_ = true;
    return page;
}

void SceneComposer::Dispose() noexcept
{
    // Makes a second call do nothing, and also the destructor's call after Complete, which would
    // otherwise release references the scene owns.
    if (closed_) {
        return;
    }
    closed_ = true;
    for (const Tamsel::SceneImage& image : images_) {
        image.Asset->Dispose();
    }
    images_.clear();
}

}
