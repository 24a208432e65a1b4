// Small PNG and JPEG pictures made in memory for the picture tests, and picture elements holding them.
#pragma once

#include "core/json/Json.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace RasterAssetTestPictures {

using Bytes = std::vector<unsigned char>;

// One pixel as straight (not premultiplied) RGBA.
struct Rgba {
    unsigned char r, g, b, a;
};

inline Bytes EncodePng(int width, int height, const std::vector<Rgba>& pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0) {
        throw std::runtime_error(image.message);
    }
    Bytes bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr) == 0) {
        throw std::runtime_error(image.message);
    }
    bytes.resize(size);
    return bytes;
}

inline Bytes SolidPng(int width, int height, Rgba colour)
{
    return EncodePng(width, height, std::vector<Rgba>(std::size_t(width) * std::size_t(height), colour));
}

inline std::uint32_t Crc(const unsigned char* data, std::size_t size)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c ^= data[i];
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
    }
    return c ^ 0xFFFFFFFFu;
}

inline void PutBig32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// A PNG chunk with its length and CRC.
inline Bytes Chunk(const char* type, const Bytes& data)
{
    Bytes chunk;
    PutBig32(chunk, std::uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    PutBig32(chunk, Crc(chunk.data() + 4, data.size() + 4));
    return chunk;
}

struct PngChunk {
    std::string type;
    Bytes data;
};

inline std::vector<PngChunk> SplitPng(const Bytes& png)
{
    std::vector<PngChunk> chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16
            | std::size_t{png[at + 2]} << 8 | png[at + 3];
        chunks.push_back({std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8),
            Bytes(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

inline Bytes JoinPng(const std::vector<PngChunk>& chunks)
{
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const PngChunk& chunk : chunks) {
        const Bytes encoded = Chunk(chunk.type.c_str(), chunk.data);
        png.insert(png.end(), encoded.begin(), encoded.end());
    }
    return png;
}

// An EXIF block (APP1 payload) whose IFD0 holds one other tag, then the orientation tag.
inline Bytes ExifPayload(int origin, bool bigEndian)
{
    Bytes tiff;
    auto put16 = [&](unsigned value) {
        if (bigEndian) {
            tiff.push_back(static_cast<unsigned char>(value >> 8));
            tiff.push_back(static_cast<unsigned char>(value));
        } else {
            tiff.push_back(static_cast<unsigned char>(value));
            tiff.push_back(static_cast<unsigned char>(value >> 8));
        }
    };
    auto put32 = [&](std::uint32_t value) {
        if (bigEndian) {
            put16(value >> 16);
            put16(value & 0xFFFF);
        } else {
            put16(value & 0xFFFF);
            put16(value >> 16);
        }
    };
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    put16(42);
    put32(8);
    put16(2);
    // ImageDescription would point elsewhere; its value is never read.
    put16(0x010E);
    put16(2);
    put32(4);
    put32(0);
    put16(0x0112);
    put16(3);
    put32(1);
    put16(unsigned(origin));
    put16(0);
    put32(0);
    static constexpr unsigned char Signature[] = {'E', 'x', 'i', 'f', 0, 0};
    tiff.insert(tiff.begin(), std::begin(Signature), std::end(Signature));
    return tiff;
}

// A JPEG, quality 95, of samples in the given colour space, with an APP1 segment when given:
// baseline, unless `layout` sets out the scans (jpeg_simple_progression or a script of its own).
inline Bytes EncodeJpegSamples(int width, int height, J_COLOR_SPACE space, int components,
    const std::vector<unsigned char>& samples, const Bytes& app1 = {}, void (*layout)(jpeg_compress_struct*) = nullptr)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (layout) {
        layout(&info);
    }
    jpeg_start_compress(&info, TRUE);
    if (!app1.empty()) {
        jpeg_write_marker(&info, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
    }
    const std::size_t rowLength = std::size_t(width) * std::size_t(components);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<unsigned char*>(samples.data() + std::size_t(info.next_scanline) * rowLength);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

// RGB pixels, three bytes each.
inline Bytes EncodeJpeg(int width, int height, const std::vector<unsigned char>& rgb, const Bytes& app1 = {})
{
    return EncodeJpegSamples(width, height, JCS_RGB, 3, rgb, app1);
}

// A progressive grey JPEG of two scans, all DC coefficients and then all AC ones, each whole
// (no successive approximation), followed by `extraScans` copies of its AC scan. A repeated scan
// of that kind sets the same coefficients again, so the picture stays valid and the same.
inline Bytes GreyJpegWithRepeatedScan(int width, int height, int extraScans)
{
    std::vector<unsigned char> grey(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < grey.size(); ++i) {
        grey[i] = static_cast<unsigned char>(i * 7);
    }
    const Bytes jpeg = EncodeJpegSamples(width, height, JCS_GRAYSCALE, 1, grey, {}, [](jpeg_compress_struct* info) {
        static const jpeg_scan_info scans[] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
        info->scan_info = scans;
        info->num_scans = 2;
    });
    // The last scan runs from its start-of-scan marker to the end-of-image marker.
    std::size_t lastScan = jpeg.size() - 2;
    while (!(jpeg[lastScan] == 0xFF && jpeg[lastScan + 1] == 0xDA)) {
        --lastScan;
    }
    const auto scanBegin = jpeg.begin() + long(lastScan);
    const auto imageEnd = jpeg.end() - 2;
    Bytes repeated(jpeg.begin(), imageEnd);
    for (int i = 0; i < extraScans; ++i) {
        repeated.insert(repeated.end(), scanBegin, imageEnd);
    }
    repeated.insert(repeated.end(), imageEnd, jpeg.end());
    return repeated;
}

inline Bytes SolidJpeg(int width, int height, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> rgb;
    for (int i = 0; i < width * height; ++i) {
        rgb.insert(rgb.end(), {r, g, b});
    }
    return EncodeJpeg(width, height, rgb);
}

inline std::string Base64(const Bytes& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), int(bytes.size()));
    text.resize(std::size_t(written));
    return text;
}

inline Orvane::Core::Json Element(const Bytes& bytes, const char* mime)
{
    return Orvane::Core::Json{{"id", "picture"}, {"kind", "image"}, {"imageMime", mime}, {"imageBase64", Base64(bytes)}};
}

inline Orvane::Core::Json PngElement(const Bytes& bytes)
{
    return Element(bytes, "image/png");
}

inline Orvane::Core::Json JpegElement(const Bytes& bytes)
{
    return Element(bytes, "image/jpeg");
}

}
