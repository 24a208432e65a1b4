// An opened PNG or JPEG picture whose size is known before any pixel is decoded.
#pragma once

#include "core/document/PictureHeader.h"
#include "rendering/scene/pictures/RasterImage.h"

#include <cstdint>
#include <memory>
#include <span>

namespace Orvane::Rendering {

// Reads from the bytes it was opened on, which must outlive it. Codec structures are released by the
// decoder on every path.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;

    // Opens bytes whose header passed the picture rules. "IMAGE_FORMAT" (empty field) when the codec
    // cannot read them, or reads a size other than the header's.
    static std::unique_ptr<PictureDecoder> Open(std::span<const unsigned char> bytes, const PictureHeader& header);

    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    // The EXIF origin, 1 to 8; 1 when the picture has none.
    virtual int Origin() const = 0;
    // The stored pixels, premultiplied, not yet oriented; "IMAGE_FORMAT" for damaged or truncated data.
    virtual RasterImage Decode() = 0;
};

// The codecs behind Open.
std::unique_ptr<PictureDecoder> OpenPng(std::span<const unsigned char> bytes);
std::unique_ptr<PictureDecoder> OpenJpeg(std::span<const unsigned char> bytes);

}
