// Owning handles of the FreeType and HarfBuzz objects that make up a loaded font.
#include "rendering/text/FontHandles.h"

#include <new>

namespace Orvane::Rendering {

// Opens a FreeType library and one face over the caller's bytes, and closes both on destruction.
// The owner exists before either handle is made, so a failed open still runs the destructor, which
// skips null handles.
std::unique_ptr<FreeTypeTypeface> FreeTypeTypeface::FromData(std::span<const unsigned char> data,
                                                             std::int32_t faceIndex)
{
    std::unique_ptr<FreeTypeTypeface> typeface(new FreeTypeTypeface());
    if (FT_Init_FreeType(&typeface->library_) != 0) {
        throw std::bad_alloc();
    }
    if (faceIndex < 0
        || FT_New_Memory_Face(typeface->library_, data.data(), static_cast<FT_Long>(data.size()), faceIndex,
                              &typeface->face_)
               != 0) {
        typeface->face_ = nullptr;
        return nullptr;
    }
    return typeface;
}

FreeTypeTypeface::~FreeTypeTypeface()
{
    // The face goes first: closing the library would destroy it too and leave its handle dangling.
    if (face_ != nullptr) {
        FT_Done_Face(face_);
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

}
