// One shaped glyph of a text, as the text engine produces it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tamsel {

// An immutable value. Positions are in points in the frame of the text element (origin at its
// top-left corner, unrotated).
struct GlyphRecord {
    // Digest of the font file.
    std::string FontHash;
    std::uint32_t Glyph = 0;
    // Index into the text.
    std::uint32_t Cluster = 0;
    // Pen position.
    float X = 0;
    float Y = 0;
    float AdvanceX = 0;
    float AdvanceY = 0;
    float OffsetX = 0;
    float OffsetY = 0;
    // What the text was shaped with.
    std::string Script;
    std::string Language;
    std::string Features;
    std::int32_t FaceIndex = 0;

    // Field by field, NaN equal to NaN.
    friend bool operator==(const GlyphRecord& a, const GlyphRecord& b) noexcept;

    std::string ToString() const;
};

// Shared and never changed.
using GlyphRecordList = std::shared_ptr<const std::vector<GlyphRecord>>;

}
