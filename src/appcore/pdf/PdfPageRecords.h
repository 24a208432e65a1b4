// What the PDF page service answers: a page's description and its picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Tamsel::MacPdfPages {

struct PageInfo {
    std::int32_t Count = 0;
    // 1-based.
    std::int32_t Page = 0;
    // The media box in points, not turned by the rotation.
    double X = 0;
    double Y = 0;
    double WidthPt = 0;
    double HeightPt = 0;
    // Degrees: 0, 90, 180 or 270.
    std::int32_t Rotation = 0;

    bool operator==(const PageInfo&) const = default;
};

struct PageImage {
    // A whole PNG file of exactly Width × Height pixels; shared, never changed once made.
    std::shared_ptr<const std::vector<unsigned char>> Png;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    PageInfo Page;

    // The picture's bytes compare by identity: two renders of one page are different pictures.
    bool operator==(const PageImage&) const = default;
};

// A page drawn once on white paper, for readers of the symbols on it.
struct GreyImage {
    // Width × Height grey values, rows without padding.
    std::vector<std::uint8_t> Pixels;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    PageInfo Page;
};

}
