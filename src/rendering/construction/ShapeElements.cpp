// Rectangles, ovals and lines: the shape path, its fill, and its stroke as a stroked path or an outline.
#include "barcode/BarcodeLayoutReads.h"
#include "core/document/AuthoringValues.h"
#include "core/document/MediaRules.h"
#include "core/measures/Units.h"
#include "rendering/construction/ConstructionReads.h"
#include "rendering/construction/ElementConstruction.h"
#include "rendering/construction/RememberedElements.h"
#include "rendering/geometry/PathShapes.h"
#include "rendering/geometry/StrokeOutline.h"
#include "rendering/scene/model/RenderNumbers.h"
#include "rendering/scene/model/SceneColor.h"
#include "rendering/text/TextResults.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace Orvane::Rendering::Construction {
namespace {

using Barcode::BarcodeLayoutReads::NumberOr;
using Core::PointsPerMM;
constexpr double DefaultLineWidthMM = 0.2;
// Transparent white.
constexpr std::uint32_t NoFill = 0x00ffffff;

constexpr std::array<std::string_view, 4> CornerKeys
    = {"cornerTopLeftMM", "cornerTopRightMM", "cornerBottomRightMM", "cornerBottomLeftMM"};

// The rectangle's circular corners, all scaled by the one factor that lets the tightest side hold
// both of its corners.
Geometry::Path RectangleShape(const Core::Json& element, float width, float height)
{
    std::array<float, 4> radius{};
    for (std::size_t corner = 0; corner < CornerKeys.size(); ++corner) {
        radius[corner] = float(PointsPerMM * NumberOr(element, CornerKeys[corner], 0));
    }
    const auto [topLeft, topRight, bottomRight, bottomLeft] = radius;
    float scale = 1;
    for (const auto& [sum, side] : {std::pair{topLeft + topRight, width}, std::pair{bottomLeft + bottomRight, width},
                                    std::pair{topLeft + bottomLeft, height}, std::pair{topRight + bottomRight, height}}) {
        if (sum > 0) {
            scale = std::min(scale, side / sum);
        }
    }
    const auto circle = [scale](float r) { return Geometry::PointF{scale * r, scale * r}; };
    return Geometry::RoundedRectanglePath(
        {0, 0, width, height}, {circle(topLeft), circle(topRight), circle(bottomRight), circle(bottomLeft)});
}

Geometry::Path ShapePath(const ElementFrame& frame, const Core::Json& element)
{
    if (frame.Kind == "oval") {
        return Geometry::OvalPath({0, 0, frame.W, frame.H});
    }
    if (frame.Kind == "line") {
        Geometry::Path line;
        line.MoveTo({0, 0});
        line.LineTo({frame.W, frame.H});
        return line;
    }
    return RectangleShape(element, frame.W, frame.H);
}

Geometry::LineCap CapOf(const std::string& text)
{
    return text == "round" ? Geometry::LineCap::Round
         : text == "square" ? Geometry::LineCap::Square
                            : Geometry::LineCap::Butt;
}

Geometry::LineJoin JoinOf(const std::string& text)
{
    return text == "round" ? Geometry::LineJoin::Round
         : text == "bevel" ? Geometry::LineJoin::Bevel
                           : Geometry::LineJoin::Miter;
}

std::optional<Geometry::DashPattern> DashOf(const std::string& style, float width)
{
    if (style == "solid") {
        return std::nullopt;
    }
    const float on = style == "dashed" ? 4 * width : width;
    return Geometry::DashPattern{.intervals = {on, 2 * width}, .phase = 0};
}

bool SharpCorners(const Core::Json& element)
{
    return std::all_of(CornerKeys.begin(), CornerKeys.end(),
                       [&](std::string_view key) { return NumberOr(element, key, 0) == 0; });
}

// The exact inputs of a stroke outline: the style and the shape's verbs and points, byte for byte.
std::string OutlineCacheKey(const Geometry::Path& shape, const Geometry::StrokeStyle& style)
{
    std::string key;
    const auto append = [&key](const auto& value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    append(style.width);
    append(style.cap);
    append(style.join);
    append(style.miterLimit);
    append(style.dash.has_value());
    if (style.dash) {
        append(style.dash->intervals.size());
        append(style.dash->phase);
        for (const float interval : style.dash->intervals) {
            append(interval);
        }
    }
    append(shape.Verbs().size());
    key.append(reinterpret_cast<const char*>(shape.Verbs().data()), shape.Verbs().size() * sizeof(Geometry::PathVerb));
    key.append(reinterpret_cast<const char*>(shape.Points().data()), shape.Points().size() * sizeof(Geometry::PointF));
    return key;
}

// StrokeOutline's result, made again only when the shape or the stroke style changed; the charges
// it took are taken again when it is reused.
Geometry::Path KeptOutline(ConstructionState& state, TextEngine& engine, const Geometry::Path& shape,
                           const Geometry::StrokeStyle& style)
{
    const std::string key = OutlineCacheKey(shape, style);
    if (const auto kept = engine.RecallOutline(key)) {
        TextEngine::Replay(kept->Charges, state.Budget());
        return kept->Outline;
    }
    ChargeList charges;
    Geometry::Path outline = Geometry::StrokeOutline(shape, style, [&state, &charges](std::int64_t bytes) {
        state.Budget().Reserve(bytes);
        charges.push_back(bytes);
    });
    engine.RememberOutline(key, std::make_shared<const RememberedOutline>(RememberedOutline{outline, std::move(charges)}));
    return outline;
}

void AddStroke(ConstructionState& state, TextEngine& engine, const ElementFrame& frame, const Core::Json& element,
               const Geometry::Path& shape)
{
    const float width =
        Tamsel::RenderNumbers::Single(PointsPerMM * NumberOr(element, "lineWidthMM", DefaultLineWidthMM));
    // A pen of width 0 covers nothing; a zero stroke width in a scene path would mean a fill.
    if (!(width > 0)) {
        return;
    }
    const std::uint32_t color = MediaRules::Color(element, "stroke", Tamsel::SceneColor::Black);
    const std::string cap = TextOr(element, "lineCap", "butt");
    const std::string join = TextOr(element, "lineJoin", "miter");
    const std::string style = TextOr(element, "strokeStyle", "solid");
    // Plain frames and rules stay stroked paths for the outputs to stroke; every other stroke
    // becomes its filled outline.
    const bool exact = frame.Rotation == 0 && style == "solid" && cap == "butt" && join == "miter"
                    && (frame.Kind == "rectangle" || frame.Kind == "line") && SharpCorners(element);
    if (exact) {
        state.AddElementPath(frame, shape, color, width);
        return;
    }
    const Geometry::Path outline = KeptOutline(
        state, engine, shape,
        {.width = width, .cap = CapOf(cap), .join = JoinOf(join), .miterLimit = 4, .dash = DashOf(style, width)});
    state.AddElementPath(frame, outline, color, 0);
}

}

void AddShape(ConstructionState& state, const ElementFrame& frame, const Core::Json& element,
              std::string_view elementText, TextEngine& engine)
{
    // Stroke outlines (dashes, round corners) are costly unions; a shape depends on nothing but
    // its element, so it is kept whole like a text.
    AddRemembered(state, frame, elementText, engine, [&](TextEngine::RecordingBudget&) {
        const Geometry::Path shape = ShapePath(frame, element);
        if (frame.Kind != "line" && Core::AuthoringValues::Flag(element, "fillEnabled", false)) {
            state.AddElementPath(frame, shape, MediaRules::Color(element, "fill", NoFill), 0);
        }
        if (Core::AuthoringValues::Flag(element, "strokeEnabled", true)) {
            AddStroke(state, engine, frame, element, shape);
        }
    });
}

}
