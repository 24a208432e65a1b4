// The part of a loaded font that never changes.
#include "rendering/text/FontFile.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <hb-ot.h>

namespace Orvane::Rendering {

FontFile::FontFile(std::vector<unsigned char> bytes, std::int32_t index,
                   const std::optional<std::string>& expectedDigest)
    : bytes_(std::move(bytes))
    , hash_(Core::ValueRules::Hash(bytes_))
    , index_(index)
{
    if (expectedDigest && *expectedDigest != hash_) {
        throw Tamsel::TamselError("FONT_HASH", "");
    }
    // Read-only: the blob reads the file where it lies, and the bytes outlive it.
    blob_.reset(hb_blob_create(reinterpret_cast<const char*>(bytes_.data()), static_cast<unsigned int>(bytes_.size()),
                               HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    face_.reset(hb_face_create(blob_.get(), static_cast<unsigned int>(index_)));
    // hb_font_create over the face rather than hb_ft: shaping stays independent of the FreeType
    // face's size and load flags, needs no lock, and positions come in plain font units.
    font_.reset(hb_font_create(face_.get()));
    hb_ot_font_set_funcs(font_.get());
    const auto unitsPerEm = static_cast<int>(hb_face_get_upem(face_.get()));
    hb_font_set_scale(font_.get(), unitsPerEm, unitsPerEm);
    hb_font_make_immutable(font_.get());
}

}
