// One loaded font face: its file, its digest, and one face for both drawing and shaping.
#include "rendering/text/FontBytes.h"

#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"

#include <hb-ot.h>

#include <new>

namespace Orvane::Rendering {

TextEngine::FontBytes::FontBytes(std::vector<unsigned char> bytes, std::int32_t index,
                                 const std::optional<std::string>& expectedDigest)
    : bytes_(std::move(bytes))
    , hash_(Core::ValueRules::Hash(bytes_))
    , index_(index)
{
    if (expectedDigest && *expectedDigest != hash_) {
        throw Tamsel::TamselError("FONT_HASH", "");
    }
    typeface_ = FreeTypeTypeface::FromData(bytes_, index_);
    if (!typeface_) {
        throw Tamsel::TamselError("FONT_CORRUPT", "");
    }
    blob_ = CopyBlob(bytes_);
    face_.reset(hb_face_create(blob_.get(), static_cast<unsigned int>(index_)));
    // hb_font_create over the face rather than hb_ft: shaping stays independent of the FreeType
    // face's size and load flags, needs no lock, and positions come in plain font units.
    font_.reset(hb_font_create(face_.get()));
    hb_ot_font_set_funcs(font_.get());
    const auto unitsPerEm = static_cast<int>(hb_face_get_upem(face_.get()));
    hb_font_set_scale(font_.get(), unitsPerEm, unitsPerEm);
    hb_font_make_immutable(font_.get());
}

HarfBuzzBlob TextEngine::FontBytes::CopyBlob(std::span<const unsigned char> bytes)
{
    HarfBuzzBlob blob(hb_blob_create(reinterpret_cast<const char*>(bytes.data()),
                                     static_cast<unsigned int>(bytes.size()), HB_MEMORY_MODE_DUPLICATE, nullptr,
                                     nullptr));
    if (!bytes.empty() && hb_blob_get_length(blob.get()) != bytes.size()) {
        throw std::bad_alloc();
    }
    return blob;
}

}
