// Laying a text out in a frame: lines broken to its width, placed by line height, spacing and
// alignment, glyph outlines with synthetic bold and italic clipped to the frame, and decorations.
#include "rendering/text/ShapedGlyphs.h"

#include "core/services/TamselError.h"
#include "core/text/Utf16.h"
#include "rendering/geometry/Matrix3.h"
#include "rendering/geometry/PathOperations.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/SvgPathData.h"
#include "rendering/scene/model/RenderNumbers.h"
#include "rendering/text/FontBytes.h"
#include "rendering/text/FontFaceFacts.h"
#include "rendering/text/GlyphOutlines.h"
#include "rendering/text/LineBreaking.h"
#include "rendering/text/TextCaches.h"
#include "rendering/text/TextElementReads.h"

#include <unicode/utf16.h>

#include <algorithm>

namespace Orvane::Rendering {
namespace {

using Tamsel::RenderNumbers;
namespace Reads = TextElementReads;

// LayoutNow resolves the font, breaks the text using widths measured by shaping, and derives line
// height and first baseline from the font metrics. It then shapes each line again and passes the
// glyphs to a LayoutWriter, which counts and charges them, places their outlines and clips these
// to the frame. Glyph shapes and clipped outlines come from the session's caches, where a hit is
// charged like a miss. Since y grows downwards, ascents are negative and a higher baseline has a
// smaller y.
constexpr std::int64_t GlyphCharge = 4096;

double SumOfAdvances(const std::vector<Tamsel::GlyphRecord>& glyphs)
{
    double sum = 0;
    for (const auto& glyph : glyphs) {
        sum += glyph.AdvanceX;
    }
    return sum;
}

// The line's glyphs with the kerning after every glyph that ends a cluster, except the last glyph.
std::vector<Tamsel::GlyphRecord> ShapeLine(const TextEngine& engine, std::u16string_view line, float size,
                                           const std::shared_ptr<const TextEngine::FontBytes>& font, float kerning)
{
    auto glyphs = engine.Shape(std::u16string(line), size, font, nullptr, std::nullopt).Rest();
    // Glyphs of one cluster stay together: for clusters 0, 0, 2 only the second glyph gets
    // kerning. Writing index + 1 < size, not index < size - 1, also keeps an empty line from
    // wrapping around.
    for (std::size_t index = 0; index + 1 < glyphs.size(); ++index) {
        if (glyphs[index + 1].Cluster != glyphs[index].Cluster) {
            glyphs[index].AdvanceX = RenderNumbers::Single(glyphs[index].AdvanceX + kerning);
        }
    }
    return glyphs;
}

// SumOfAdvances(ShapeLine(...)), from the glyphs' advances alone.
double LineAdvance(const TextEngine& engine, std::u16string_view line, float size,
                   const std::shared_ptr<const TextEngine::FontBytes>& font, float kerning)
{
    const auto advances = engine.Shape(std::u16string(line), size, font, nullptr, std::nullopt).RestAdvances();
    double sum = 0;
    for (std::size_t index = 0; index < advances.size(); ++index) {
        float advance = advances[index].AdvanceX;
        if (index + 1 < advances.size() && advances[index + 1].Cluster != advances[index].Cluster) {
            // Rounded exactly as in ShapeLine; otherwise the width used for breaking could differ
            // from the width that is drawn.
            advance = RenderNumbers::Single(advance + kerning);
        }
        sum += advance;
    }
    return sum;
}

// Lets the line breaker measure with the same engine, font, size and kerning the lines are drawn
// with. It keeps a reference to the engine, which must outlive it.
class EngineLineWidths final : public LineWidths {
public:
    EngineLineWidths(const TextEngine& engine, std::shared_ptr<const TextEngine::FontBytes> font, float size,
                     float kerning)
        : engine_(engine)
        , font_(std::move(font))
        , size_(size)
        , kerning_(kerning)
    {
    }

    TextEngine::WidthTable Table(std::u16string_view piece, int languageRank) override
    {
        return engine_.FitMetrics(piece, size_, font_, kerning_, languageRank);
    }

    float LineWidth(std::u16string_view piece) override
    {
        // Narrowed once, after summing in double, just as LayoutNow narrows the width of a shaped
        // line.
        return RenderNumbers::Single(LineAdvance(engine_, piece, size_, font_, kerning_));
    }

private:
    const TextEngine& engine_;
    std::shared_ptr<const TextEngine::FontBytes> font_;
    float size_;
    float kerning_;
};

// A rune the resolved font lacks is drawn with the fallback font, whose ascent and descent then
// count too. Hard breaks are never drawn, so they do not count.
bool NeedsFallbackMetrics(const TextEngine::FontBytes& font, std::u16string_view text)
{
    for (std::size_t offset = 0; offset < text.size();) {
        UChar32 rune = 0;
        // Moves the offset on by one unit, or by two for a surrogate pair, so the loop itself has
        // no increment.
        U16_NEXT(text.data(), offset, text.size(), rune);
        if (rune != u'\n' && rune != u'\r' && !HasGlyph(font, static_cast<char32_t>(rune))) {
            return true;
        }
    }
    return false;
}

// A face as glyphs are drawn with it in this layout.
struct DrawingFace {
    const TextEngine::FontBytes* font = nullptr;
    SyntheticStyle style;
};

DrawingFace MakeDrawingFace(const TextEngine::FontBytes& font, bool bold, bool italic)
{
    const auto faceStyle = FaceStyle(font);
    // A style is imitated only where the face lacks it: a face already at BoldWeight is not
    // emboldened, nor a slanted one skewed. Resolved and fallback font are judged separately, so
    // one line can mix real and imitated bold.
    return {&font, {bold && faceStyle.weight < BoldWeight, italic && faceStyle.upright}};
}

// The bounds of every point, control points included; (0, 0, 0, 0) for an empty outline.
Geometry::RectF PointBounds(const Geometry::Path& path)
{
    const auto& points = path.Points();
    if (points.empty()) {
        return {};
    }
    // Starts from the first point, not from zeros, which would stretch the box to the origin.
    // Curves lie within the hull of their control points, so the box may be too large but not too
    // small for the overlap test.
    Geometry::RectF bounds{points.front().x, points.front().y, points.front().x, points.front().y};
    for (const auto& point : points) {
        bounds.left = std::min(bounds.left, point.x);
        bounds.top = std::min(bounds.top, point.y);
        bounds.right = std::max(bounds.right, point.x);
        bounds.bottom = std::max(bounds.bottom, point.y);
    }
    return bounds;
}

// Collects the paths and glyphs of a layout, line after line.
class LayoutWriter {
public:
    LayoutWriter(const std::string& id, TextEngine::TextFrame frame, float size, std::int32_t glyphLimit,
                 Tamsel::ITextBudget& budget, DrawingFace resolved, DrawingFace fallback,
                 Core::ByteBoundedCache<ClippedGlyph>& clips, Core::ByteBoundedCache<GlyphShape>& shapes,
                 TextEngine::LayoutPaths paths)
        : id_(id)
        , frame_(frame)
        , frameRect_{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height}
        , size_(size)
        , glyphLimit_(glyphLimit)
        , budget_(budget)
        , resolved_(resolved)
        , fallback_(fallback)
        , clips_(clips)
        , shapes_(shapes)
        , drawn_(paths == TextEngine::LayoutPaths::Drawn)
    {
    }

    // Places the line's glyphs from the pen position, moving their records into the layout;
    // returns where the pen ends.
    float Glyphs(std::vector<Tamsel::GlyphRecord> line, std::int32_t lineStart, std::u16string_view lineText,
                 float pen, float baseline, float extraPerSpace)
    {
        for (auto& glyph : line) {
            // Counts over all lines of the layout, before the glyph is added: a limit of 3 accepts
            // three glyphs and fails on the fourth, a limit of 0 on the first.
            if (std::ssize(glyphs_) >= glyphLimit_) {
                throw Tamsel::TamselError("GLYPH_LIMIT", "");
            }
            // Shaping uses just these two fonts, so a glyph without the resolved font's hash
            // belongs to the fallback.
            const auto& face = glyph.FontHash == resolved_.font->Hash() ? resolved_ : fallback_;
            const std::shared_ptr<const GlyphShape> shape = Shape(face, glyph.Glyph);
            // Charged for each glyph, even one without an outline, such as a space, or one outside
            // the frame.
            budget_.Reserve(GlyphCharge);
            const float x = RenderNumbers::Single(pen + glyph.OffsetX);
            // The offset points upwards while y grows downwards, hence the minus.
            const float y = RenderNumbers::Single(baseline - glyph.OffsetY);
            // A glyph outside the frame costs no path charge and no clipping, but it is still
            // recorded and still moves the pen.
            if (shape->Outline && Overlaps(shape->PointBounds, x, y)) {
                AddOutline(*shape->Outline, x, y);
            }
            // Saved before the record is rebased and moved away: the record gets an offset into
            // the whole text, the space test below needs one into the line. With the line at 10,
            // cluster 3 is recorded as 13 while lineText[3] is tested.
            const std::uint32_t cluster = glyph.Cluster;
            const float advance = glyph.AdvanceX;
            glyph.Cluster = static_cast<std::uint32_t>(lineStart) + cluster;
            glyph.X = pen;
            glyph.Y = baseline;
            glyphs_.push_back(std::move(glyph));
            pen = RenderNumbers::Single(pen + advance);
            // The justification gap moves the pen only. It is not added to the recorded advance,
            // so it shows just in the X of the glyphs that follow.
            if (cluster < lineText.size() && lineText[cluster] == u' ') {
                pen = RenderNumbers::Single(pen + extraPerSpace);
            }
        }
        return pen;
    }

    // A line across the span at the position below the baseline, clipped to the frame.
    void Decoration(float baseline, float position, float thickness, float spanStart, float spanEnd)
    {
        float top = baseline + position;
        // At least 0.1 points thick, so a font reporting a zero thickness still gets a visible
        // line.
        float bottom = static_cast<float>(top + std::max(0.1, static_cast<double>(thickness)));
        const float left = std::max(frame_.x, spanStart);
        // A pen that ended left of its start, as strong negative kerning can cause, gives a span
        // of zero width and nothing is drawn.
        const float right = std::min(frame_.x + frame_.width, spanStart + std::max(spanEnd - spanStart, 0.0f));
        top = std::max(frame_.y, top);
        bottom = std::min(frame_.y + frame_.height, bottom);
        if (left < right && top < bottom) {
            const auto rectangle = Geometry::RectanglePath({left, top, right, bottom});
            // Charged before the test for drawing, so that measuring costs the same as drawing.
            budget_.Path(rectangle);
            if (drawn_) {
                paths_.push_back({id_, "decoration", {}, 0, std::nullopt, false});
                paths_.back().SetOutline(rectangle);
            }
        }
    }

    // Moves the collected paths and glyphs out, so the writer must not be used afterwards.
    TextLayout Finish(std::vector<std::int32_t> lineEnds)
    {
        return {std::make_shared<const std::vector<Tamsel::ScenePath>>(std::move(paths_)),
                std::make_shared<const std::vector<Tamsel::GlyphRecord>>(std::move(glyphs_)),
                std::make_shared<const std::vector<std::int32_t>>(std::move(lineEnds))};
    }

private:
    bool Overlaps(const Geometry::RectF& bounds, float x, float y) const
    {
        // The comparisons are strict: a box that merely touches an edge of the frame does not
        // overlap it.
        return frame_.x + frame_.width > x + bounds.left && x + bounds.right > frame_.x
               && frame_.y + frame_.height > y + bounds.top && y + bounds.bottom > frame_.y;
    }

    std::shared_ptr<const GlyphShape> Shape(const DrawingFace& face, std::uint32_t glyph)
    {
        // The key takes the raw bytes of glyph and size, then one character for each imitated
        // style: "b-" means emboldened only. Position is left out, which lets one shape serve all
        // its placements.
        std::string key = face.font->Hash();
        key.append(reinterpret_cast<const char*>(&glyph), sizeof glyph);
        key.append(reinterpret_cast<const char*>(&size_), sizeof size_);
        key += face.style.embolden ? 'b' : '-';
        key += face.style.skew ? 'i' : '-';
        if (auto cached = shapes_.Find(key)) {
            return cached;
        }
        auto outline = GlyphOutline(*face.font, glyph, size_, face.style);
        const Geometry::RectF bounds = outline ? PointBounds(*outline) : Geometry::RectF{};
        // A glyph without an outline is stored too, with zero bounds, so the font is not asked for
        // it again.
        auto shape = std::make_shared<const GlyphShape>(GlyphShape{std::move(outline), bounds});
        // Whether the cache accepted the shape does not matter, as the caller gets it either way.
        shapes_.Store(key, shape, HeldBytes(*shape));
        return shape;
    }

    void AddOutline(const Geometry::Path& outline, float x, float y)
    {
        // The charge and the number check on the placed outline come before the test for drawing,
        // so a measuring layout pays and fails like a drawn one.
        budget_.Path(outline);
        const auto placed = Geometry::Transform(outline, Geometry::Matrix3::Translate(x, y));
        RenderNumbers::Path(placed);
        // Clipping only fails as GEOMETRY_OPERATION, which leaves the glyph out of the paths alone:
        // a layout without paths is complete here.
        if (!drawn_) {
            return;
        }
        const std::shared_ptr<const ClippedGlyph> clipped = Clipped(placed);
        // The box can overlap the frame while the outline itself does not; the clipped path is
        // then empty and nothing is added.
        if (clipped && !clipped->Path.Svg.empty()) {
            // Copied because the cached entry is shared. The element's id is set on the copy
            // alone, so the same clipped glyph can serve other elements.
            paths_.push_back(clipped->Path);
            paths_.back().ElementId = id_;
        }
    }

    // The placed outline clipped to the frame, remembered under the exact outline and frame: a text
    // laid out again with a changed word keeps most of its glyphs where they were. None when the
    // clipping cannot be computed: such a glyph is left out, as an empty one would be.
    std::shared_ptr<const ClippedGlyph> Clipped(const Geometry::Path& placed)
    {
        std::string key;
        const auto& verbs = placed.Verbs();
        const auto& points = placed.Points();
        key.reserve(sizeof frame_ + 1 + verbs.size() + points.size() * sizeof(Geometry::PointF));
        // Frame and points are compared byte for byte: the slightest shift of a glyph or change of
        // the frame makes a new entry.
        key.append(reinterpret_cast<const char*>(&frame_), sizeof frame_);
        key += placed.GetFillRule() == Geometry::FillRule::EvenOdd ? 'e' : 'n';
        key.append(reinterpret_cast<const char*>(verbs.data()), verbs.size());
        key.append(reinterpret_cast<const char*>(points.data()), points.size() * sizeof(Geometry::PointF));
        if (auto cached = clips_.Find(key)) {
            return cached;
        }
        Geometry::Path clipped;
        try {
            clipped = Geometry::Intersection(placed, frameRect_);
        } catch (const Tamsel::TamselError& failure) {
            // Other failures go on to the caller. The swallowed one is not cached, so the same
            // glyph is tried again next time.
            if (failure.Code() != "GEOMETRY_OPERATION") {
                throw;
            }
            return nullptr;
        }
        auto result = std::make_shared<ClippedGlyph>();
        // An empty result is cached as well, which spares repeating a clip that leaves nothing;
        // null is kept for a clip that failed.
        if (!clipped.IsEmpty()) {
            result->Path.Kind = "glyph";
            result->Path.EvenOdd = clipped.GetFillRule() == Geometry::FillRule::EvenOdd;
            result->Path.SetOutline(clipped);
        }
        clips_.Store(key, result, HeldBytes(*result));
        return result;
    }

    // The id, the budget and both caches are held by reference, so the writer must not outlive the
    // LayoutNow call that makes it.
    const std::string& id_;
    TextEngine::TextFrame frame_;
    Geometry::RectF frameRect_;
    float size_;
    std::int64_t glyphLimit_;
    Tamsel::ITextBudget& budget_;
    DrawingFace resolved_;
    DrawingFace fallback_;
    Core::ByteBoundedCache<ClippedGlyph>& clips_;
    Core::ByteBoundedCache<GlyphShape>& shapes_;
    bool drawn_;
    std::vector<Tamsel::ScenePath> paths_;
    std::vector<Tamsel::GlyphRecord> glyphs_;
};

std::u16string_view LineText(const GraphemeClusters& clusters, const BrokenLine& line)
{
    // An empty line has no last cluster; for one at cluster 0 the code below would ask for cluster
    // -1.
    if (line.endCluster == line.firstCluster) {
        return {};
    }
    const auto start = static_cast<std::size_t>(clusters.Start(line.firstCluster));
    const auto end = static_cast<std::size_t>(clusters.End(line.endCluster - 1));
    return clusters.Whole().substr(start, end - start);
}

}

TextLayout TextEngine::LayoutNow(const std::string& id, std::string_view text, TextFrame frame,
                                 std::int32_t glyphLimit, Tamsel::ITextBudget& budget, float size,
                                 const Core::Json* element, LayoutPaths paths)
{
    // Refused before the font is resolved or anything is charged.
    if (glyphLimit > GlyphLimitMaximum) {
        throw Tamsel::TamselError("GLYPH_LIMIT", "");
    }
    // The results of these three calls are dropped: they only make sizes and frame edges out of
    // range fail before any work is done.
    RenderNumbers::Single(size * 1.2);
    RenderNumbers::Single(frame.x + frame.width);
    RenderNumbers::Single(frame.y + frame.height);
    const auto font = Resolve(element);
    const bool bold = Reads::FlagOr(element, "bold", false);
    const bool italic = Reads::FlagOr(element, "italic", false);
    const bool wraps = Reads::FlagOr(element, "wraps", true);
    const float kerning = RenderNumbers::Single(Reads::NumberOrZero(element, "kerningPt"));

    // From here on positions count UTF-16 units, not bytes of the given text: cluster starts, line
    // ends and the clusters in the glyph records.
    const auto utf16 = Core::Utf16::ToUtf16(text);
    const GraphemeClusters clusters(utf16);
    EngineLineWidths widths(*this, font, size, kerning);
    const auto lines = BreakLines(clusters, wraps, frame.width, widths);

    const auto fallback = FallbackFontShared();
    auto metrics = LineMetrics(*font, size);
    if (NeedsFallbackMetrics(*font, utf16)) {
        const auto fallbackMetrics = LineMetrics(*fallback, size);
        // Ascents are negative, so the smaller one reaches higher: -11 against -9 gives -11. Both
        // extremes are kept so that glyphs of either font fit the line.
        metrics.ascent = std::min(metrics.ascent, fallbackMetrics.ascent);
        metrics.descent = std::max(metrics.descent, fallbackMetrics.descent);
    }
    const float textHeight = metrics.descent - metrics.ascent;
    const double lineHeight = std::max(size * 1.2, static_cast<double>(textHeight + std::max(metrics.leading, 0.0f)));
    const float lineAdvance =
        RenderNumbers::Single(RenderNumbers::Single(Reads::NumberOrZero(element, "lineSpacing")) + lineHeight);
    // The last line counts its text height only, as nothing follows it: three lines advancing 15
    // with text 14 high make 2 * 15 + 14 = 44.
    const float blockHeight = RenderNumbers::Single(
        lines.empty() ? 0.0f : static_cast<float>(lines.size() - 1) * lineAdvance + textHeight);

    const auto vertical = Reads::StringOr(element, "verticalAlignment", "top");
    const float spareHeight = frame.height - blockHeight;
    // Text taller than the frame makes the spare height negative: "middle" then overflows at top
    // and bottom alike, "bottom" at the top only.
    const double shiftDown = vertical == "middle" ? spareHeight * 0.5 : vertical == "bottom" ? spareHeight : 0.0;
    // Subtracting the negative ascent puts the top of the first line at the frame's top. For
    // frame.y 20 and ascent -11 that is 31; a spare height of 20 with "middle" makes it 41.
    float baseline = RenderNumbers::Single((frame.y - metrics.ascent) + shiftDown);

    LayoutWriter writer(id, frame, size, glyphLimit, budget, MakeDrawingFace(*font, bold, italic),
                        MakeDrawingFace(*fallback, bold, italic), caches_.Clips, caches_.Shapes, paths);
    std::vector<std::int32_t> lineEnds;
    if (!lines.empty()) {
        const auto horizontal = Reads::StringOr(element, "horizontalAlignment", "left");
        const bool underline = Reads::FlagOr(element, "underline", false);
        const bool strikethrough = Reads::FlagOr(element, "strikethrough", false);
        for (const auto& line : lines) {
            const auto lineText = LineText(clusters, line);
            auto glyphs = ShapeLine(*this, lineText, size, font, kerning);
            const float lineWidth = RenderNumbers::Single(SumOfAdvances(glyphs));
            const float spareWidth = frame.width - lineWidth;
            // A line wider than the frame has negative spare width, so centred text sticks out on
            // both sides and right-aligned text on the left.
            const float startX = horizontal == "center"  ? RenderNumbers::Single(frame.x + spareWidth * 0.5)
                                 : horizontal == "right" ? RenderNumbers::Single(frame.x + spareWidth)
                                                         : RenderNumbers::Single(frame.x);
            // Counts the same plain space that the writer widens; other white space gets no share.
            const auto spaces = std::count(lineText.begin(), lineText.end(), u' ');
            const float extraPerSpace = horizontal == "justify" && line.soft && spaces > 0
                                            ? std::max(frame.width - lineWidth, 0.0f) / static_cast<float>(spaces)
                                            : 0.0f;
            const float penEnd = writer.Glyphs(std::move(glyphs), clusters.Start(line.firstCluster), lineText, startX,
                                               baseline, extraPerSpace);
            // Decorations come after the line's glyphs, since they need the pen's end, which
            // includes the justification gaps.
            if (underline) {
                // Without values from the font, size 10 puts the underline 1 below the baseline,
                // 0.5 thick.
                writer.Decoration(baseline, metrics.underlinePosition.value_or(static_cast<float>(size * 0.1)),
                                  metrics.underlineThickness.value_or(static_cast<float>(size * 0.05)), startX, penEnd);
            }
            if (strikethrough) {
                // The default position is negative, which is above the baseline: -3 at size 10.
                writer.Decoration(baseline, metrics.strikeoutPosition.value_or(static_cast<float>(size * -0.3)),
                                  metrics.strikeoutThickness.value_or(static_cast<float>(size * 0.05)), startX, penEnd);
            }
            baseline = RenderNumbers::Single(lineAdvance + baseline);
            lineEnds.push_back(line.endOffset);
        }
    }
    return writer.Finish(std::move(lineEnds));
}

}
