// An opened PNG or JPEG picture whose size is known before any pixel is decoded.
#include "rendering/scene/pictures/PictureDecoder.h"

#include "core/services/TamselError.h"

namespace Orvane::Rendering {

std::unique_ptr<PictureDecoder> PictureDecoder::Open(std::span<const unsigned char> bytes, const PictureHeader& header)
{
    auto decoder = header.format == PictureHeader::Format::Png ? OpenPng(bytes) : OpenJpeg(bytes);
    // The sizes were checked against the limits on the header; a codec that reads another size would
    // bypass those limits.
    if (std::uint32_t(decoder->Width()) != header.width || std::uint32_t(decoder->Height()) != header.height) {
        throw Tamsel::TamselError("IMAGE_FORMAT", "");
    }
    return decoder;
}

}
