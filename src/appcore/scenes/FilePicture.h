// The preview picture a saved label file carries, for the lists and pickers that show files
// without building their scenes.
#pragma once

#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tamsel {

// Stateless; any thread, while the scene stays retained by its owner.
class FilePicture {
public:
    FilePicture() = delete;

    // The label's longer side in pixels, whatever its size in millimetres.
    static constexpr std::int32_t LongSide = 1024;

    // The scene scaled so that its longer side is LongSide pixels (the shorter one rounded, at
    // least one pixel), drawn on transparent white, as PNG. "RASTER_DIMENSIONS" (empty field) when
    // a side of the scene is not a positive finite number; fails as the drawing does.
    static std::vector<unsigned char> Png(const Scene& scene);
    // Png as standard base64 text, the form the document keeps it in.
    static std::string Base64(const Scene& scene);
};

}
