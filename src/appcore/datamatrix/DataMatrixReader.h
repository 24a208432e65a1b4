// Finds and decodes every ECC 200 Data Matrix symbol (DMRE sizes included) in a grey or ink picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Tamsel {

// Self-contained: no barcode library. Safe from any thread; the only shared state is the placement
// cache, read and filled under a lock. Undecodable content is never an error, it gives no text.
class DataMatrixReader {
public:
    DataMatrixReader() = delete;

    // One decoded symbol: its data as bytes 0..255 (FNC1 separators as GS, 0x1D; no leading FNC1),
    // and the inclusive pixel bounding box of the dark component it was found in.
    struct Found {
        std::string Text;
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;

        friend bool operator==(const Found&, const Found&) = default;
    };

    // An 8-bit grey raster, row-major; row y starts at Pixels + y × Stride (Stride ≥ Width).
    struct GreyPicture {
        const std::uint8_t* Pixels = nullptr;
        int Width = 0;
        int Height = 0;
        std::ptrdiff_t Stride = 0;
    };

    // The symbols of an ink picture: Width × Height flags row-major, non-zero for a dark pixel.
    // Order: by Top / 8 (bands of 8 pixel rows), then by Left, then in discovery order. A text occurs
    // once per symbol, so a picture holding one code twice gives it twice.
    static std::vector<Found> Read(std::span<const std::uint8_t> ink, int width, int height);

    // The same over a grey raster, where a pixel is dark when its grey value is ≤ inkThreshold;
    // no ink copy of the picture is made.
    static std::vector<Found> Read(const GreyPicture& picture, int inkThreshold);
};

}
