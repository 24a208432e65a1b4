// The results the text engine hands out and keeps: a layout, and the remembered forms of layouts
// and of whole text elements with the budget charges they cost.
#pragma once

#include "rendering/scene/GlyphRecord.h"
#include "rendering/scene/InkBox.h"
#include "rendering/scene/ScenePath.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

// A placed glyph outline clipped to its layout frame, as a scene path keeps it; empty SVG text when
// nothing of the glyph is left.
struct ClippedGlyph {
    std::string Svg;
    bool EvenOdd = false;
};

// What scene construction made for one text element.
struct RememberedText {
    Tamsel::ScenePathList Paths;
    Tamsel::GlyphRecordList Glyphs;
    std::optional<Tamsel::InkBox> Ink;
    ChargeList Charges;
};

}
