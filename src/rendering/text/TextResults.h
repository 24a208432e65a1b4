// The results the text engine hands out and keeps: a layout, and the remembered forms of layouts
// and of whole text elements with the budget charges they cost.
#pragma once

#include "barcode/BarcodeMetrics.h"
#include "barcode/BarcodeRecord.h"
#include "rendering/scene/model/CaptionGeometry.h"
#include "rendering/scene/model/GlyphRecord.h"
#include "rendering/scene/model/InkBox.h"
#include "rendering/scene/model/ScenePath.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane::Rendering {

// One laid-out text. The lists are never changed and are shared with every caller that receives them.
struct TextLayout {
    // Glyph outlines (kind "glyph") and decoration rectangles (kind "decoration"), in the order made.
    Tamsel::ScenePathList Paths;
    // Every glyph of every line, visible or not, in line order and shaping order.
    Tamsel::GlyphRecordList Glyphs;
    // Per line, the UTF-16 offset where it ends: the start of its hard break or of the next line.
    std::shared_ptr<const std::vector<std::int32_t>> LineEnds;
};

// Budget charges as recorded: n >= 0 reserves n bytes, n < 0 is a path of ~n (that is -n - 1) points.
using ChargeList = std::vector<std::int64_t>;

struct RememberedLayout {
    TextLayout Result;
    ChargeList Charges;
};

// A placed glyph outline clipped to its layout frame, as a scene path of kind "glyph" keeps it
// before it is given its element; empty SVG text when nothing of the glyph is left.
struct ClippedGlyph {
    Tamsel::ScenePath Path;
};

// A stroke's filled outline as StrokeOutline made it, with the charges its dashes took.
struct RememberedOutline {
    Geometry::Path Outline;
    ChargeList Charges;
};

// One glyph's outline at one size and synthetic style, at the origin, as the font gives it; none
// when the face gives no outline for the glyph.
struct GlyphShape {
    std::optional<Geometry::Path> Outline;
    // The bounds of every point of the outline, control points included.
    Geometry::RectF PointBounds;
};

// What scene construction made for one text element.
struct RememberedText {
    Tamsel::ScenePathList Paths;
    Tamsel::GlyphRecordList Glyphs;
    std::optional<Tamsel::InkBox> Ink;
    ChargeList Charges;
};

// One step a barcode element took on the scene's budget or its trace, in the order taken.
struct BarcodeStep {
    enum class Kind : std::uint8_t { Reserve, Path, Trace };
    Kind What = Kind::Reserve;
    // Bytes reserved, or the path's point count.
    std::int64_t Amount = 0;
    // The trace's name; names are string literals of the construction.
    std::string_view Name;
};

// A whole barcode element as built once: the encoding and caption its metrics were asked for,
// the charges of each caption budget, and for those metrics the steps, paths and ink it made.
struct RememberedBarcode {
    Tamsel::BarcodeRecord Record;
    Tamsel::CaptionGeometry Caption;
    std::vector<ChargeList> CaptionCharges;
    Tamsel::BarcodeMetrics Metrics;
    std::vector<BarcodeStep> Steps;
    // Their outlines are read, so that copies share them.
    Tamsel::ScenePathList Paths;
    std::optional<Tamsel::InkBox> Ink;
    // About what the entry holds: path texts and outlines, the symbol's rectangles.
    std::size_t Bytes = 0;
};

// About what each kept result holds: its lists, texts and charges.
std::size_t HeldBytes(const RememberedLayout& entry);
std::size_t HeldBytes(const RememberedText& entry);
std::size_t HeldBytes(const RememberedOutline& entry) noexcept;
std::size_t HeldBytes(const ClippedGlyph& entry) noexcept;
std::size_t HeldBytes(const GlyphShape& entry) noexcept;

}
