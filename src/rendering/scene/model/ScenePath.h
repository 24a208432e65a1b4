// One vector path of a scene: its geometry in points (numbers, written as SVG path data where text
// is the output) with its paint.
#pragma once

#include "rendering/geometry/Path.h"
#include "rendering/scene/model/ScenePathData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// An immutable value: copies are independent, scenes share lists of them read-only.
struct ScenePath {
    // The element the path belongs to; "$paper" for the paper outline.
    std::string ElementId;
    // "paper", "ziverFill", the element's kind, or "glyph" / "decoration" for text outlines.
    std::string Kind;
    // The geometry in points, already rotated and placed in the label frame: its SVG path data text
    // (`Svg.Text()`, written on demand when made from numbers) or text given as it is.
    ScenePathData Svg;
    // 0 fills the path; a positive width strokes it with butt caps, miter joins, miter limit 4.
    float StrokeWidth = 0;
    // "#aarrggbb"; none means opaque black.
    std::optional<std::string> Color;
    bool EvenOdd = false;

    // The outline with the fill rule of EvenOdd; data that does not read fails with the invalid-data
    // error "Некорректный контур сцены". Read once and kept with the path (see Outline).
    Orvane::Rendering::Geometry::Path Parse() const;
    // Makes `outline` the path's geometry as numbers: Svg's text is what they write, the outline what
    // that text reads back as under EvenOdd's fill rule, and neither is made from the other's text.
    // Fails with "RENDER_NUMBER_RANGE" for a non-finite coordinate.
    void SetOutline(Orvane::Rendering::Geometry::Path outline);
    // Parse's outline: the numbers SetOutline kept, or Svg's given text read on the first call;
    // shared by later calls and by copies; thread-safe on a path nobody changes.
    std::shared_ptr<const Orvane::Rendering::Geometry::Path> Outline() const;

    // Field by field, NaN equal to NaN.
    friend bool operator==(const ScenePath& a, const ScenePath& b) noexcept;

    std::string ToString() const;

    // What a document is charged for holding the path: 4 bytes per unit of its data and 256 for the
    // rest. Counting UTF-8 bytes never charges less than counting UTF-16 units. Measured without
    // writing the text.
    std::int64_t HeldBytes() const { return 4 * static_cast<std::int64_t>(Svg.size()) + 256; }
};

// Shared and never changed; records and scenes compare such lists by identity.
using ScenePathList = std::shared_ptr<const std::vector<ScenePath>>;

}
