// The part of a loaded font that never changes: the file, its digest and HarfBuzz's face and font
// over it.
#pragma once

#include "rendering/text/FontHandles.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Rendering {

// HarfBuzz reads the file in place and its font is immutable, so shaping with one file is safe
// from several threads at once: the engines of several sessions may share it. FreeType faces are
// not, which is why each font keeps its own face over these bytes (FontBytes).
class FontFile {
public:
    // Fails with "FONT_HASH" when an expected digest is given and differs.
    FontFile(std::vector<unsigned char> bytes, std::int32_t index, const std::optional<std::string>& expectedDigest);

    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const std::vector<unsigned char>& Bytes() const noexcept { return bytes_; }
    const std::string& Hash() const noexcept { return hash_; }
    hb_blob_t* Blob() const noexcept { return blob_.get(); }
    hb_face_t* Face() const noexcept { return face_.get(); }
    // Shapes in font units: its scale is the face's units per em in both directions.
    hb_font_t* Font() const noexcept { return font_.get(); }
    std::int32_t Index() const noexcept { return index_; }

private:
    // Destroyed font, face, blob, then bytes: the reverse of the member order.
    std::vector<unsigned char> bytes_;
    std::string hash_;
    std::int32_t index_;
    HarfBuzzBlob blob_;
    HarfBuzzFace face_;
    HarfBuzzFont font_;
};

}
