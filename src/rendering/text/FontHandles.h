// Owning handles of the FreeType and HarfBuzz objects that make up a loaded font.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

namespace Orvane::Rendering {

struct HarfBuzzBlobFree {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct HarfBuzzFaceFree {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct HarfBuzzFontFree {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
using HarfBuzzBlob = std::unique_ptr<hb_blob_t, HarfBuzzBlobFree>;
using HarfBuzzFace = std::unique_ptr<hb_face_t, HarfBuzzFaceFree>;
using HarfBuzzFont = std::unique_ptr<hb_font_t, HarfBuzzFontFree>;

// A FreeType face over font data that outlives it, in a FreeType library of its own: FreeType
// objects are not thread-safe, and each engine's fonts may be used on another thread than the next
// engine's. Layouts of one engine share the face, so every use goes through Lock().
class FreeTypeTypeface {
public:
    // None when FreeType cannot open the data at that face index. The face reads the data in
    // place, so the data must outlive it.
    static std::unique_ptr<FreeTypeTypeface> FromData(std::span<const unsigned char> data, std::int32_t faceIndex);
    ~FreeTypeTypeface();

    FreeTypeTypeface(const FreeTypeTypeface&) = delete;
    FreeTypeTypeface& operator=(const FreeTypeTypeface&) = delete;

    class Access {
    public:
        FT_Face Face() const noexcept { return face_; }

    private:
        friend class FreeTypeTypeface;
        Access(std::mutex& mutex, FT_Face face)
            : lock_(mutex)
            , face_(face)
        {
        }
        std::unique_lock<std::mutex> lock_;
        FT_Face face_;
    };
    // The face, held by this thread until the access object is gone (do not take a second one meanwhile).
    Access Lock() const { return Access(mutex_, face_); }

private:
    FreeTypeTypeface() = default;

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    mutable std::mutex mutex_;
};

}
