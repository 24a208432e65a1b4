// One loaded font face: its file, its digest, and one face for both drawing and shaping.
#pragma once

#include "rendering/text/FontHandles.h"
#include "rendering/text/TextEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Orvane::Rendering {

// The file is kept three times (its bytes, FreeType's copy, HarfBuzz's copy), all for the life of
// the object. Destroyed font, face, blob, then typeface: the reverse of the member order.
class TextEngine::FontBytes {
public:
    // Fails with "FONT_HASH" when an expected digest is given and differs, and with "FONT_CORRUPT"
    // when FreeType cannot open the bytes at the face index.
    FontBytes(std::vector<unsigned char> bytes, std::int32_t index, const std::optional<std::string>& expectedDigest);

    FontBytes(const FontBytes&) = delete;
    FontBytes& operator=(const FontBytes&) = delete;

    const std::vector<unsigned char>& Bytes() const noexcept { return bytes_; }
    // Glyph records carry it, and layout finds the face of a glyph by it.
    const std::string& Hash() const noexcept { return hash_; }
    // For glyph outlines, metrics and drawing; shared by every layout, hence locked per use.
    FreeTypeTypeface::Access Typeface() const { return typeface_->Lock(); }
    hb_blob_t* Blob() const noexcept { return blob_.get(); }
    hb_face_t* Face() const noexcept { return face_.get(); }
    // Shapes in font units: its scale is the face's units per em in both directions.
    hb_font_t* Font() const noexcept { return font_.get(); }
    std::int32_t Index() const noexcept { return index_; }
    // The three copies of the file: what keeping the font holds.
    std::size_t HeldBytes() const noexcept { return 3 * bytes_.size(); }

    // A HarfBuzz blob over its own copy of the bytes.
    static HarfBuzzBlob CopyBlob(std::span<const unsigned char> bytes);

private:
    std::vector<unsigned char> bytes_;
    std::string hash_;
    std::unique_ptr<FreeTypeTypeface> typeface_;
    HarfBuzzBlob blob_;
    HarfBuzzFace face_;
    HarfBuzzFont font_;
    std::int32_t index_;
};

}
