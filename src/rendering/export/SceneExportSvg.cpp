// The program's own SVG of a scene: a fixed, compact text with the label's size in millimetres.
#include "rendering/export/SceneExport.h"

#include "core/json/ValueRules.h"
#include "core/services/ObjectDisposedError.h"
#include "core/text/Base64.h"
#include "rendering/drawing/PngWriter.h"
#include "rendering/drawing/SceneDrawing.h"
#include "rendering/export/SvgMarkup.h"
#include "rendering/geometry/WriterNumber.h"
#include "rendering/scene/model/SceneColor.h"

#include <cstdio>

namespace Orvane::Rendering {

namespace {

    // Writes a scene as one SVG document that keeps points as its user units, so path data and
    // picture frames go in unconverted, and gives the real size in millimetres on the root tag.
    // SVG opens the root, defines a clip for the paper, opens a group clipped to it and walks the
    // element order. For each id, WritePath and WriteImage append to the same SvgMarkup, which is
    // emptied once at the end. Later tags paint over earlier ones, so the order of the calls is
    // the stacking order.
    constexpr std::string_view SvgNamespace = "http://www.w3.org/2000/svg";
    constexpr std::string_view XLinkNamespace = "http://www.w3.org/1999/xlink";

    std::string Num(double value) { return Geometry::WriterNumber(value); }

    // "#RRGGBB" in upper-case digits, and the alpha as a fraction of one.
    struct Paint {
        std::string Colour;
        std::string Opacity;
    };

    Paint PaintOf(const Tamsel::ScenePath& path)
    {
        const std::uint32_t argb = Tamsel::SceneColor::Argb(path.Color);
        // Room for "#", six digits and the closing zero. 0x80FF0000 gives "#FF0000".
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF);
        // Dividing by 255.0 keeps the fraction: an alpha of 0x80 gives 128 / 255, about 0.502,
        // where an integer division would give 0 for all but full opacity.
        return {colour, Num((argb >> 24) / 255.0)};
    }

    void WritePath(SvgMarkup& markup, const Tamsel::ScenePath& path)
    {
        const Paint paint = PaintOf(path);
        const std::string_view fillRule = path.EvenOdd ? "evenodd" : "nonzero";
        // A path is either stroked or filled. The stroke case must say fill "none", because SVG
        // fills a shape in black when no fill is given.
        if (path.StrokeWidth > 0) {
            const std::string width = Num(path.StrokeWidth);
            markup.Empty("path",
                {{"d", path.Svg.Text()}, {"fill-rule", fillRule}, {"fill", "none"}, {"stroke", paint.Colour},
                    {"stroke-width", width}, {"stroke-opacity", paint.Opacity}});
        } else {
            markup.Empty("path",
                {{"d", path.Svg.Text()}, {"fill-rule", fillRule}, {"fill", paint.Colour}, {"fill-opacity", paint.Opacity}});
        }
    }

    // The centre of the picture's frame, in single precision as drawing computes it.
    struct Centre {
        float X;
        float Y;
    };

    Centre CentreOf(const Tamsel::SceneImage& image) { return {image.X + image.W * 0.5f, image.Y + image.H * 0.5f}; }

    // Every picture is embedded as PNG, whatever its source format.
    std::string PictureData(const Tamsel::SceneImage& image)
    {
        // An asset that no longer gives its image ends the whole export: the exception passes
        // through SVG and the unfinished markup is dropped with it.
        const RasterImage* picture = image.Asset->Image();
        if (picture == nullptr) {
            throw Tamsel::ObjectDisposedError("RasterAsset");
        }
        return "data:image/png;base64," + Core::Base64::Encode(PngWriter::Encode(*picture, false));
    }

    void WriteImage(SvgMarkup& markup, const Tamsel::SceneImage& image)
    {
        std::string clipId;
        if (image.ClipSvg) {
            // One id per element: pictures of one element share their clip.
            clipId = "clip-" + Core::ValueRules::Hash(image.ElementId);
            markup.Start("defs");
            markup.Start("clipPath", {{"id", clipId}});
            markup.Empty("path", {{"d", *image.ClipSvg}});
            markup.End("clipPath");
            markup.End("defs");
            // The clip sits on a group around the image, because a clip-path on the image itself
            // would be read in the image's transformed space and would turn and mirror with it.
            markup.Start("g", {{"clip-path", "url(#" + clipId + ")"}});
        }
        const Centre centre = CentreOf(image);
        // SVG applies a transform list from right to left, so the appended flip acts first and the
        // rotation second. The other order would turn a mirrored picture the opposite way.
        const std::string transform
            = "rotate(" + Num(image.Angle) + " " + Num(centre.X) + " " + Num(centre.Y) + ")" + SceneExport::Flip(image);
        markup.Empty("image",
            {{"x", Num(image.X)}, {"y", Num(image.Y)}, {"width", Num(image.W)}, {"height", Num(image.H)},
                {"transform", transform}, {"xlink:href", PictureData(image)}});
        // The same test as the one that opened the group, since SvgMarkup does not check nesting.
        if (image.ClipSvg) {
            markup.End("g");
        }
    }

}

// Read from right to left, the steps move the centre to the origin, negate x and move back, so x
// lands at twice the centre minus x and the frame stays in place. With X 10 and W 20 the centre is
// 20, and the left edge goes from 10 to 30. The leading space lets the result follow another
// transform; an unmirrored picture adds nothing.
std::string SceneExport::Flip(const Tamsel::SceneImage& image)
{
    if (!image.MirrorX) {
        return {};
    }
    const Centre centre = CentreOf(image);
    return " translate(" + Num(centre.X) + " " + Num(centre.Y) + ") scale(-1 1) translate(" + Num(-centre.X) + " "
        + Num(-centre.Y) + ")";
}

std::vector<unsigned char> SceneExport::SVG(const Tamsel::Scene& scene)
{
    if (scene.Disposed()) {
        throw Tamsel::ObjectDisposedError("Scene");
    }
    const double width = scene.WidthPt();
    const double height = scene.HeightPt();
    SvgMarkup markup;
    markup.Start("svg",
        {{"xmlns", SvgNamespace}, {"xmlns:xlink", XLinkNamespace},
            {"width", Num(width / SceneDrawing::PointsPerMillimetre) + "mm"},
            {"height", Num(height / SceneDrawing::PointsPerMillimetre) + "mm"},
            {"viewBox", "0 0 " + Num(width) + " " + Num(height)}});
    markup.Start("defs");
    markup.Start("clipPath", {{"id", "paper"}});
    // Without a paper outline the clip is the full page; a rect with no x and y starts at 0, 0.
    if (scene.PaperSvg()) {
        markup.Empty("path", {{"d", *scene.PaperSvg()}});
    } else {
        markup.Empty("rect", {{"width", Num(width)}, {"height", Num(height)}});
    }
    markup.End("clipPath");
    markup.End("defs");
    markup.Start("g", {{"clip-path", "url(#paper)"}});
    // Within an element, paths come before pictures, so its pictures lie on top. Paths and
    // pictures whose id is not in the order are not written.
    for (const std::string& elementId : *scene.Order()) {
        for (const Tamsel::ScenePath& path : *scene.Paths()) {
            if (path.ElementId == elementId) {
                WritePath(markup, path);
            }
        }
        for (const Tamsel::SceneImage& image : scene.Images()) {
            if (image.ElementId == elementId && !image.Hidden) {
                WriteImage(markup, image);
            }
        }
    }
    markup.End("g");
    markup.End("svg");
    const std::string text = markup.Take();
    return {text.begin(), text.end()};
}

}
