// A scene as a finished PDF page: its content stream and the outlines and pictures it draws by name.
#include "rendering/pdf/PdfPageWriter.h"

#include "core/services/ObjectDisposedError.h"
#include "rendering/geometry/PathBounds.h"
#include "rendering/geometry/WriterNumber.h"
#include "rendering/pdf/PdfContentText.h"
#include "rendering/pdf/PdfFlate.h"
#include "rendering/pdf/PdfPictureData.h"
#include "rendering/scene/model/RenderNumbers.h"
#include "rendering/scene/model/SceneColor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace Orvane::Rendering {

namespace {

    // The scene's stroke; butt caps and miter joins are PDF's defaults.
    constexpr double MiterLimit = 4;

    // A thousandth of a point as a whole number, the unit the content is written in.
    std::int64_t Thousandths(double value) { return std::llround(value * 1000); }

    // One thing to draw, in drawing order.
    struct Mark {
        // A mark has either Path and Outline or Image; Draw tells the two kinds apart by Image.
        const Tamsel::ScenePath* Path = nullptr;
        std::shared_ptr<const Geometry::Path> Outline;
        const Tamsel::SceneImage* Image = nullptr;
        std::uint32_t Argb = 0;
        // A fill that is one axis-aligned rectangle.
        std::optional<Geometry::RectF> Rectangle;
        // The outline's index in the page's set when it may become a form.
        std::optional<std::size_t> Shape;
    };

    // The paths and visible pictures of each element in the scene's drawing order, as
    // SceneDrawing draws them: an element's paths, then its pictures.
    std::vector<Mark> MarksOf(const Tamsel::Scene& scene)
    {
        struct Parts {
            std::vector<const Tamsel::ScenePath*> Paths;
            std::vector<const Tamsel::SceneImage*> Images;
        };
        // The keys are views of the ids, not copies, so the ids have to stay in place while the
        // map is used.
        std::unordered_map<std::string_view, Parts> parts;
        for (const Tamsel::ScenePath& path : *scene.Paths()) {
            parts[path.ElementId].Paths.push_back(&path);
        }
        for (const Tamsel::SceneImage& image : scene.Images()) {
            if (!image.Hidden) {
                parts[image.ElementId].Images.push_back(&image);
            }
        }
        std::vector<Mark> marks;
        marks.reserve(scene.Paths()->size() + scene.Images().size());
        // The order comes from this list alone. An element with neither a path nor a visible
        // picture is skipped, and parts whose id is not listed are not drawn.
        for (const std::string& elementId : *scene.Order()) {
            const auto found = parts.find(elementId);
            if (found == parts.end()) {
                continue;
            }
            for (const Tamsel::ScenePath* path : found->second.Paths) {
                Mark mark;
                mark.Path = path;
                mark.Outline = path->Outline();
                mark.Argb = Tamsel::SceneColor::Argb(path->Color);
                marks.push_back(std::move(mark));
            }
            for (const Tamsel::SceneImage* image : found->second.Images) {
                Mark mark;
                mark.Image = image;
                marks.push_back(std::move(mark));
            }
        }
        return marks;
    }

    // The content of one page and the resources it names, with the graphics state it has set so
    // that nothing is written twice.
    class PageContent {
    public:
        PageContent(PdfPage& page, const PdfOutlineSet& shapes)
            : page_(page)
            , shapes_(shapes)
        {
        }

        void Begin(double heightPt)
        {
            // Scene space has y downwards from the top-left corner.
            text_.Append("1 0 0 -1 0 ");
            // With a height of 842, y = 0 lands at 842, the top of the page, and y = 842 at 0.
            // This has to be written first, as everything after it is in scene coordinates.
            text_.Number(heightPt);
            text_.Operator("cm");
            text_.Number(MiterLimit);
            text_.Operator("M");
        }

        void Clip(const Geometry::Path& outline)
        {
            // No q surrounds the clip, so it holds to the end of the page and narrows the one set
            // by ClipRectangle.
            EndBatches();
            text_.Path(outline, 0, 0);
            text_.Operator(outline.GetFillRule() == Geometry::FillRule::EvenOdd ? "W* n" : "W n");
        }

        void ClipRectangle(double width, double height)
        {
            text_.Append("0 0 ");
            text_.Number(width);
            text_.Number(height);
            text_.Operator("re W n");
        }

        void Draw(const Mark& mark, bool asForm)
        {
            if (mark.Image != nullptr) {
                Picture(*mark.Image);
                return;
            }
            // The top byte is the alpha: 0x80ff0000 gives 128.
            const std::uint32_t alpha = mark.Argb >> 24;
            if (alpha == 0) {
                // Leaves before EndBatches, so an invisible path does not split a run of
                // rectangles or forms.
                return;
            }
            const Geometry::Path& outline = *mark.Outline;
            if (mark.Path->StrokeWidth > 0) {
                // The open run has to end before any state is set: colour operators may not stand
                // between a path and its "f", and a later Q would undo what was set inside its q.
                EndBatches();
                SetOpacity(alpha);
                SetColour(mark.Argb, true);
                if (lineWidth_ != mark.Path->StrokeWidth) {
                    lineWidth_ = mark.Path->StrokeWidth;
                    text_.Number(lineWidth_);
                    text_.Operator("w");
                }
                text_.Path(outline, 0, 0);
                text_.Operator("S");
                return;
            }
            // Opaque rectangles of one colour gather in a single path that EndBatches fills.
            // Translucent ones may not join, since one fill paints an overlap once, where two
            // separate fills would paint it twice.
            if (mark.Rectangle && alpha == 255) {
                // Comparing the colour is enough here: while a run is open the opacity is 255,
                // because the callers of SetOpacity end the run first.
                if (!rectangles_ || fill_ != (mark.Argb & 0xffffff)) {
                    EndBatches();
                    SetOpacity(alpha);
                    SetColour(mark.Argb, false);
                    rectangles_ = true;
                }
                // Written in one direction, so that overlapping rectangles fill their union.
                const Geometry::RectF& rect = *mark.Rectangle;
                text_.Rectangle({std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                    std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)});
                return;
            }
            if (asForm) {
                PlaceForm(mark);
                return;
            }
            // What is left is a plain fill: a translucent rectangle, an outline used once, or one
            // that has no Shape.
            EndBatches();
            SetOpacity(alpha);
            SetColour(mark.Argb, false);
            text_.Path(outline, 0, 0);
            text_.Operator(outline.GetFillRule() == Geometry::FillRule::EvenOdd ? "f*" : "f");
        }

        std::string Finish()
        {
            // Without this, the last rectangles would stay unpainted or the last q unclosed.
            EndBatches();
            return Flate(text_.Text());
        }

    private:
        // Forms in a row are placed by moving the origin from one to the next, inside one saved
        // state; the moves are whole thousandths, so the places are exact.
        void PlaceForm(const Mark& mark)
        {
            const std::uint32_t alpha = mark.Argb >> 24;
            // A new colour or opacity cannot be set inside the run, as the Q that ends it would
            // restore the old one while fill_ and alpha_ held the new.
            if (placing_ && (fill_ != (mark.Argb & 0xffffff) || alpha_ != alpha)) {
                EndBatches();
            }
            if (!placing_) {
                EndBatches();
                // Set before the q, so that both outlast the Q and fill_ and alpha_ still match
                // the stream afterwards.
                SetOpacity(alpha);
                SetColour(mark.Argb, false);
                text_.Operator("q");
                placing_ = true;
                // After q the origin is the scene's own again, so the first move of a run is the
                // full distance.
                originX_ = 0;
                originY_ = 0;
            }
            const Geometry::PointF anchor = mark.Outline->Points().front();
            const std::int64_t x = Thousandths(anchor.x);
            const std::int64_t y = Thousandths(anchor.y);
            text_.Append("1 0 0 1 ");
            // Each cm adds to the one before, so the step from the last origin is written. Anchors
            // at x 72.1234 and 80.5 are 72123 and 80500 thousandths, written as 72.123 and then
            // 8.377. Rounding the places rather than the steps keeps errors from adding up along a
            // line of text.
            text_.Number(double(x - originX_) / 1000);
            text_.Number(double(y - originY_) / 1000);
            text_.Append("cm /");
            text_.Append(FormName(mark));
            text_.Operator(" Do");
            originX_ = x;
            originY_ = y;
        }

        // Gives the page's name for the outline and makes the form on first use. The reference
        // points into page_.Forms and holds until the next form is added, so it has to be used at
        // once.
        const std::string& FormName(const Mark& mark)
        {
            const auto found = forms_.find(*mark.Shape);
            if (found != forms_.end()) {
                return page_.Forms[found->second].Name;
            }
            // The outline comes from the set, not from the mark, so all marks that share an index
            // draw the one met first.
            PdfPage::Form form {.Name = "F" + std::to_string(page_.Forms.size()), .Outline = shapes_[*mark.Shape]};
            // Starting the bounds at 0 is right because the first point of a relative outline is
            // (0, 0).
            float left = 0;
            float top = 0;
            float right = 0;
            float bottom = 0;
            for (const Geometry::PointF point : form.Outline.Points) {
                left = std::min(left, point.x);
                top = std::min(top, point.y);
                right = std::max(right, point.x);
                bottom = std::max(bottom, point.y);
            }
            // The control points hold the outline; a point more keeps its edges whole in any reader.
            form.Box[0] = std::floor(left) - 1;
            // An outline reaching from y = -7.2 to 0 gets -9 here and 1 at the bottom.
            form.Box[1] = std::floor(top) - 1;
            form.Box[2] = std::ceil(right) + 1;
            form.Box[3] = std::ceil(bottom) + 1;
            // Emplaced before the push, while the size is still the index the new form will have.
            forms_.emplace(*mark.Shape, page_.Forms.size());
            page_.Forms.push_back(std::move(form));
            return page_.Forms.back().Name;
        }

        void Picture(const Tamsel::SceneImage& image)
        {
            // A picture whose pixels are gone fails the page instead of leaving a gap in it.
            const RasterImage* picture = image.Asset ? image.Asset->Image() : nullptr;
            if (picture == nullptr) {
                throw Tamsel::ObjectDisposedError("RasterAsset");
            }
            const bool drawable = std::isfinite(image.X) && std::isfinite(image.Y) && std::isfinite(image.Angle)
                && std::isfinite(image.W) && std::isfinite(image.H) && image.W > 0 && image.H > 0;
            // Decided before anything is written, so a skipped picture neither ends an open run
            // nor leaves a q without its Q.
            if (!drawable || picture->Width() == 0 || picture->Height() == 0) {
                return;
            }
            EndBatches();
            // A picture is drawn whole, whatever opacity the paths before it had.
            SetOpacity(255);
            text_.Operator("q");
            if (image.ClipSvg) {
                // Written before the cm, so the clip lies in scene space and is not turned or
                // mirrored with the picture. The Q at the end lifts it again.
                const auto clip = image.Clip();
                text_.Path(*clip, 0, 0);
                text_.Operator(clip->GetFillRule() == Geometry::FillRule::EvenOdd ? "W* n" : "W n");
            }
            // The frame's transform as SceneDrawing builds it, then the image's unit square onto its
            // pixels, its first row at the top.
            const double centreX = double(image.X + 0.5f * image.W);
            const double centreY = double(image.Y + 0.5f * image.H);
            cairo_matrix_t matrix;
            // Cairo applies the transform added last to the point first, so the steps read from
            // the bottom up: flip the unit square, scale it to W by H, move it to X and Y, mirror
            // it, then turn it about its centre.
            cairo_matrix_init_translate(&matrix, centreX, centreY);
            cairo_matrix_rotate(&matrix, double(image.Angle) * std::numbers::pi / 180.0);
            cairo_matrix_translate(&matrix, -centreX, -centreY);
            if (image.MirrorX) {
                // Mirrors about the centre line: for X 10 and W 100 the centre is 60, and x = 10
                // goes to 110.
                cairo_matrix_translate(&matrix, centreX, centreY);
                cairo_matrix_scale(&matrix, -1, 1);
                cairo_matrix_translate(&matrix, -centreX, -centreY);
            }
            cairo_matrix_translate(&matrix, image.X, image.Y);
            cairo_matrix_scale(&matrix, double(image.W), double(image.H));
            // Turns y into 1 - y, since PDF puts an image's first row at y = 1 and the scene
            // counts downwards. With X 10, Y 20, W 100, H 50 and no angle or mirror, the six
            // numbers are 100 0 0 -50 10 70, and the corner (0, 1) lands at (10, 20).
            cairo_matrix_translate(&matrix, 0, 1);
            cairo_matrix_scale(&matrix, 1, -1);
            // This is the order cm expects. WriterNumber is used because Number would round the
            // factors to three decimals.
            for (const double value : {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0}) {
                text_.Append(Geometry::WriterNumber(value));
                text_.Append(" ");
            }
            text_.Append("cm /");
            text_.Append(PictureName(image, *picture));
            text_.Operator(" Do Q");
        }

        const std::string& PictureName(const Tamsel::SceneImage& image, const RasterImage& picture)
        {
            // Images are told apart by the hash of their asset, so one asset shown twice on the
            // page is stored once and drawn by the same name.
            const std::string& key = image.Asset->Hash();
            const auto found = pictures_.find(key);
            if (found != pictures_.end()) {
                return page_.Pictures[found->second].Name;
            }
            pictures_.emplace(key, page_.Pictures.size());
            page_.Pictures.push_back(PdfPictureData(picture, "I" + std::to_string(page_.Pictures.size()), key));
            return page_.Pictures.back().Name;
        }

        // Closes the open run, if there is one. At most one of the two flags is set, because
        // starting either kind of run calls this first. Anything that writes other operators has
        // to call it beforehand.
        void EndBatches()
        {
            if (rectangles_) {
                text_.Operator("f");
                rectangles_ = false;
            }
            if (placing_) {
                text_.Operator("Q");
                placing_ = false;
            }
        }

        void SetOpacity(std::uint32_t alpha)
        {
            // alpha_ starts at 255, so a page that is opaque throughout names no state. Going back
            // to opaque after a translucent path does add one, with opacity 1.
            if (alpha == alpha_) {
                return;
            }
            alpha_ = alpha;
            // The exact comparison holds, as both sides come from the same division by 255.
            const auto found = std::find_if(page_.Opacities.begin(), page_.Opacities.end(),
                [&](const PdfPage::Opacity& opacity) { return opacity.Alpha == double(alpha) / 255; });
            std::string name;
            if (found != page_.Opacities.end()) {
                name = found->Name;
            } else {
                name = "A" + std::to_string(page_.Opacities.size());
                page_.Opacities.push_back({.Name = name, .Alpha = double(alpha) / 255});
            }
            text_.Append("/");
            text_.Append(name);
            text_.Operator(" gs");
        }

        void SetColour(std::uint32_t argb, bool stroke)
        {
            const std::uint32_t rgb = argb & 0xffffff;
            // Strokes and fills have separate colours in PDF, so each is remembered on its own.
            std::uint32_t& current = stroke ? stroke_ : fill_;
            if (rgb == current) {
                return;
            }
            current = rgb;
            const std::uint32_t r = rgb >> 16;
            const std::uint32_t g = rgb >> 8 & 0xff;
            const std::uint32_t b = rgb & 0xff;
            // A grey takes one number instead of three: 0x808080 is written as "0.502 g", while
            // 0xff8000 becomes "1 0.502 0 rg".
            if (r == g && g == b) {
                text_.Number(double(r) / 255);
                text_.Operator(stroke ? "G" : "g");
                return;
            }
            text_.Number(double(r) / 255);
            text_.Number(double(g) / 255);
            text_.Number(double(b) / 255);
            text_.Operator(stroke ? "RG" : "rg");
        }

        PdfPage& page_;
        const PdfOutlineSet& shapes_;
        PdfContentText text_;
        // PDF's initial state: black, opaque, a line one point wide.
        std::uint32_t fill_ = 0;
        std::uint32_t stroke_ = 0;
        std::uint32_t alpha_ = 255;
        double lineWidth_ = 1;
        bool rectangles_ = false;
        bool placing_ = false;
        // Where the current run's origin lies, in whole thousandths; it has a meaning while
        // placing_ is set.
        std::int64_t originX_ = 0;
        std::int64_t originY_ = 0;
        // Page forms by the index of their outline.
        std::unordered_map<std::size_t, std::size_t> forms_;
        // Page pictures by asset hash, as indices into page_.Pictures.
        std::unordered_map<std::string, std::size_t> pictures_;
    };

    // Fills that may be forms get the index of their outline in `shapes`; the uses of each index.
    std::vector<int> ShapesOf(std::vector<Mark>& marks, PdfOutlineSet& shapes)
    {
        // Runs parallel to the indices of `shapes`, which therefore has to be empty on entry: each
        // outline added there adds one count here.
        std::vector<int> uses;
        for (Mark& mark : marks) {
            // A form's body ends in a fill, so strokes cannot use one. Invisible paths are left
            // out because they would raise a count without being drawn.
            if (mark.Path == nullptr || mark.Path->StrokeWidth > 0 || (mark.Argb >> 24) == 0) {
                continue;
            }
            const Geometry::Path& outline = *mark.Outline;
            // A rectangle of that many points is rare, and drawn right as any other outline.
            if (outline.PointCount() < PdfPageWriter::MinPoints) {
                // Stays empty when the outline is no rectangle. Either way the mark gets no Shape
                // and so does not become a form.
                mark.Rectangle = Geometry::AsRectangle(outline);
                continue;
            }
            // Kept out of the set because a NaN difference is not greater than the tolerance, so
            // Same would take it for a match. Such an outline is written point by point instead.
            if (!outline.IsFinite()) {
                continue;
            }
            bool added = false;
            mark.Shape = shapes.Find(PdfOutlineSet::Relative(outline), added);
            if (added) {
                uses.push_back(0);
            }
            ++uses[*mark.Shape];
        }
        return uses;
    }

    std::vector<PdfPage::PictureCharge> PictureCharges(const Tamsel::Scene& scene)
    {
        std::vector<PdfPage::PictureCharge> charges;
        // Hidden pictures are counted too, unlike in MarksOf, and each key once, with the size of
        // its first image.
        for (const Tamsel::SceneImage& image : scene.Images()) {
            const std::string& key = image.Asset->Hash();
            if (std::none_of(charges.begin(), charges.end(), [&](const auto& charge) { return charge.Key == key; })) {
                charges.push_back({.Key = key, .Bytes = image.Asset->DecodedBytes()});
            }
        }
        return charges;
    }

}

PdfPage PdfPageWriter::Write(const Tamsel::Scene& scene)
{
    if (scene.Disposed()) {
        throw Tamsel::ObjectDisposedError("Scene");
    }
    const float width = Tamsel::RenderNumbers::Single(scene.WidthPt());
    const float height = Tamsel::RenderNumbers::Single(scene.HeightPt());
    PdfPage page;
    page.WidthPt = scene.WidthPt();
    page.HeightPt = scene.HeightPt();
    // Whole points, as the page-box correction expects of the box it replaces.
    page.BoxWidth = std::ceil(width);
    // The single-precision size is rounded up, so 841.89 becomes 842.
    page.BoxHeight = std::ceil(height);
    page.SceneCharge = Charge(scene);
    page.PictureCharges = PictureCharges(scene);

    std::vector<Mark> marks = MarksOf(scene);
    PdfOutlineSet shapes;
    // The whole page is counted before anything is drawn, because the first use of an outline must
    // already know whether another follows.
    const std::vector<int> uses = ShapesOf(marks, shapes);
    PageContent content(page, shapes);
    // Flipped about the box's height, not the scene's, so the scene's top meets the top of the
    // box. For 841.89 in a box of 842, the spare 0.11 lies at the bottom.
    content.Begin(page.BoxHeight);
    // Clipped to the unrounded size, so nothing is painted in the strip that rounding up added.
    content.ClipRectangle(width, height);
    if (scene.PaperSvg()) {
        content.Clip(*scene.PaperOutline());
    }
    for (const Mark& mark : marks) {
        // An outline becomes a form from its second use on the page; one used once is written
        // straight into the content. Shape is tested first, as a mark without it has no index into
        // uses.
        content.Draw(mark, mark.Shape && uses[*mark.Shape] > 1);
    }
    // Drawing has by now also filled the page's forms, pictures and opacities through the
    // reference that content holds.
    page.Content = content.Finish();
    return page;
}

std::int64_t PdfPageWriter::Charge(const Tamsel::Scene& scene)
{
    // A flat 128 bytes for each glyph, and none when the scene has no glyph list: 10 glyphs count
    // 1,280 before the paths are added.
    std::int64_t bytes = 128 * static_cast<std::int64_t>(scene.Glyphs() ? scene.Glyphs()->size() : 0);
    for (const Tamsel::ScenePath& path : *scene.Paths()) {
        bytes += path.HeldBytes();
    }
    return bytes;
}

}
