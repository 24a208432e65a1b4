// One loaded font face: its file, its digest, and one face for both drawing and shaping.
#pragma once

#include "rendering/text/FontFile.h"
#include "rendering/text/FontHandles.h"
#include "rendering/text/TextEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::Rendering {

// The file is held once: FreeType and HarfBuzz both read it in place. The file may be shared with
// the fonts of other engines; the FreeType face is this font's own.
class TextEngine::FontBytes {
public:
    // Fails with "FONT_HASH" when an expected digest is given and differs, and with "FONT_CORRUPT"
    // when FreeType cannot open the bytes at the face index.
    FontBytes(std::vector<unsigned char> bytes, std::int32_t index, const std::optional<std::string>& expectedDigest);
    // Over a file already read and checked; fails with "FONT_CORRUPT" as above.
    explicit FontBytes(std::shared_ptr<const FontFile> file);

    FontBytes(const FontBytes&) = delete;
    FontBytes& operator=(const FontBytes&) = delete;

    const std::vector<unsigned char>& Bytes() const noexcept { return file_->Bytes(); }
    // Glyph records carry it, and layout finds the face of a glyph by it.
    const std::string& Hash() const noexcept { return file_->Hash(); }
    // For glyph outlines, metrics and drawing; shared by every layout, hence locked per use.
    FreeTypeTypeface::Access Typeface() const { return typeface_->Lock(); }
    hb_blob_t* Blob() const noexcept { return file_->Blob(); }
    hb_face_t* Face() const noexcept { return file_->Face(); }
    hb_font_t* Font() const noexcept { return file_->Font(); }
    std::int32_t Index() const noexcept { return file_->Index(); }
    const std::shared_ptr<const FontFile>& File() const noexcept { return file_; }
    // What keeping the font holds: the file's bytes.
    std::size_t HeldBytes() const noexcept { return file_->Bytes().size(); }

private:
    // Before the face, which reads the file's bytes: the face is destroyed first.
    std::shared_ptr<const FontFile> file_;
    std::unique_ptr<FreeTypeTypeface> typeface_;
};

}
