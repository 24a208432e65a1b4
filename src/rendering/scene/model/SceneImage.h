// One picture of a scene: a shared decoded picture placed in a frame of the label.
#pragma once

#include "rendering/geometry/Path.h"
#include "rendering/scene/pictures/RasterAsset.h"
#include "rendering/scene/model/ScenePathOutline.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

// An immutable value. The record does not count references itself: the scene (or builder) holding
// it owns one reference on Asset for it.
struct SceneImage {
    // The picture element; "$background-image" for the label's background picture.
    std::string ElementId;
    std::shared_ptr<RasterAsset> Asset;
    // Top-left corner and size of the unrotated frame in points; the picture is stretched to fill it.
    float X = 0;
    float Y = 0;
    float W = 0;
    float H = 0;
    // Degrees clockwise about the centre of the frame.
    float Angle = 0;
    // Kept in the scene, skipped by drawing.
    bool Hidden = false;
    // SVG path data in points the picture is clipped to (page scenes only).
    std::optional<std::string> ClipSvg;
    // Mirrored about the vertical centre line of the frame (page scenes only).
    bool MirrorX = false;
    // Not part of the value: ClipSvg's outline as the composer placed it.
    ScenePathOutline ClipOutline = {};

    // ClipSvg's outline under non-zero winding: the one kept in ClipOutline, or read from the text
    // once. Only for an image with ClipSvg; text that does not read fails with "PATH_DATA".
    std::shared_ptr<const Orvane::Rendering::Geometry::Path> Clip() const;

    // Field by field, NaN equal to NaN, Asset by identity.
    friend bool operator==(const SceneImage& a, const SceneImage& b) noexcept;

    std::string ToString() const;
};

}
