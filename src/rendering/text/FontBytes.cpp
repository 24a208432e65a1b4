// One loaded font face: its file, its digest, and one face for both drawing and shaping.
#include "rendering/text/FontBytes.h"

#include "core/services/TamselError.h"

namespace Orvane::Rendering {

TextEngine::FontBytes::FontBytes(std::vector<unsigned char> bytes, std::int32_t index,
                                 const std::optional<std::string>& expectedDigest)
    : FontBytes(std::make_shared<const FontFile>(std::move(bytes), index, expectedDigest))
{
}

TextEngine::FontBytes::FontBytes(std::shared_ptr<const FontFile> file)
    : file_(std::move(file))
    , typeface_(FreeTypeTypeface::FromData(file_->Bytes(), file_->Index()))
{
    if (!typeface_) {
        throw Tamsel::TamselError("FONT_CORRUPT", "");
    }
}

}
