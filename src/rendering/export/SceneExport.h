// A scene as a file for the user: PNG or JPEG with its resolution recorded, or the program's own SVG.
#pragma once

#include "rendering/scene/model/Scene.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvane::Rendering {

// Stateless; may run on any thread while the scene stays retained.
class SceneExport {
public:
    SceneExport() = delete;

    // The encoded scene at `dpi` dots per inch on both axes: PNG on a transparent background, or
    // JPEG on opaque white; the resolution is written into the file (WithDensity). DataBar Limited
    // bars that are plain rectangles are drawn without anti-aliasing. Fails like
    // SceneDrawing::RasterSize ("DPI_RANGE", "RASTER_CAP", std::overflow_error) and with
    // "RASTER_DIMENSIONS" (empty field) when the raster would have no pixels.
    static std::vector<unsigned char> Raster(const Tamsel::Scene& scene, std::int32_t dpi, bool jpeg);

    // The bytes with `dpi` recorded: a pHYs chunk inserted right after a PNG's IHDR (even when the
    // file has one already), or the density fields of a JPEG's JFIF APP0 segment set in place. Bytes
    // whose header is not the expected one, or a density that the header cannot hold, come back
    // unchanged; never fails.
    static std::vector<unsigned char> WithDensity(std::span<const unsigned char> bytes, std::int32_t dpi, bool jpeg);

    // CRC-32 as PNG chunks carry it (reflected polynomial EDB88320, initial value and final
    // complement FFFFFFFF).
    static std::uint32_t Crc32(std::span<const unsigned char> bytes);

    // The scene as one line of SVG in UTF-8 without a byte order mark: the label's size in
    // millimetres, a viewBox in points, everything clipped to the paper outline (or to the page
    // rectangle of a page scene), the elements in drawing order, pictures that are not hidden
    // embedded as PNG. The same scene always gives the same bytes. Fails with ObjectDisposedError
    // "Scene" on a disposed handle and "RasterAsset" for a picture already freed.
    static std::vector<unsigned char> SVG(const Tamsel::Scene& scene);

    // The transform that mirrors a picture about the vertical centre line of its frame, to follow
    // its rotation: empty for a picture that is not mirrored.
    static std::string Flip(const Tamsel::SceneImage& image);
};

}
