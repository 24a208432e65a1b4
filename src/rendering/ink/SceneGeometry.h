// The millimetre rectangle of the visible marks of one element of a scene.
#pragma once

#include "core/measures/MmRect.h"
#include "rendering/scene/model/Scene.h"

#include <optional>
#include <string_view>

namespace Orvane::Rendering {

// Stateless. The editor's hit tests, rulers, snapping, alignment and overflow marks read it.
class SceneGeometry {
public:
    SceneGeometry() = delete;

    // None without a scene. A scene with ink boxes (every label scene) answers with the element's ink
    // box, none when it has none. Other scenes (page scenes) give the union of the element's paths'
    // tight bounds widened by half their stroke width and of the ink rectangles of its shown
    // pictures, turned with their frames; none when nothing contributes. Path data that does not
    // read fails with ScenePath::Parse's error.
    static std::optional<Core::MmRect> VisibleBounds(const Tamsel::Scene* scene, std::string_view elementId);
};

}
