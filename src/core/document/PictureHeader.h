// What a picture decoder learns from the head of a PNG or JPEG file, before any pixel is decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace Orvane::Rendering {

struct PictureHeader {
    enum class Format { Png, Jpeg };

    Format format;
    std::uint32_t width;
    std::uint32_t height;
    // More than one for an animated PNG.
    std::uint32_t frames;

    // The header of PNG or JPEG bytes; none when the bytes cannot be opened as either (bad
    // signature, malformed or truncated chunks and markers, unsupported coding).
    static std::optional<PictureHeader> Read(std::span<const unsigned char> bytes);
};

}
