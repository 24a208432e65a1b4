// Reading exported files back for the export tests: PNG with its pHYs density, JPEG with its JFIF density.
#pragma once

#include "core/services/TamselError.h"

#include "support/Failures.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace ExportTestSupport {

// Straight RGBA pixels, row by row, and what the header says about the density.
struct ReadPicture {
    // Stays 0 until a reader has decoded the header; together with Height it fixes Rgba at Width ×
    // Height × 4 bytes.
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Rgba;
    bool HasDensity = false;
    std::uint32_t DensityX = 0;
    std::uint32_t DensityY = 0;
    // The code as the format stores it, so it reads differently per reader: pHYs uses 1 for the
    // metre, JFIF uses 1 for the inch and 2 for the centimetre. A PNG without pHYs ends up with 0
    // here, not -1, so look at HasDensity first.
    int DensityUnit = -1;

    // The caller keeps x and y inside the picture, as nothing is checked here. With Width 10,
    // pixel (3, 2) starts at byte (2 × 10 + 3) × 4 = 92.
    const unsigned char* At(int x, int y) const
    {
        return &Rgba[(std::size_t(y) * std::size_t(Width) + std::size_t(x)) * 4];
    }
    // The luminance of a pixel laid over white paper.
    int OnWhite(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        // Green stands for all three channels, which holds for grey pixels. Alpha 128 over black
        // gives 255 - 128 + 0 = 127, and fully transparent gives 255 whatever the colour.
        return 255 - p[3] + p[3] * p[1] / 255;
    }
};

namespace Detail {

    struct PngSource {
        std::span<const unsigned char> bytes;
        std::size_t offset;
    };

    // libpng expects exactly the requested length or no return at all. png_error does not return:
    // it jumps to the setjmp in ReadPngInto.
    inline void ReadPngBytes(png_structp png, png_bytep data, png_size_t length)
    {
        auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
        if (source->offset + length > source->bytes.size()) {
            png_error(png, "cut short");
        }
        std::copy_n(source->bytes.begin() + std::ptrdiff_t(source->offset), length, data);
        source->offset += length;
    }

    inline bool ReadPngInto(std::span<const unsigned char> bytes, ReadPicture& picture)
    {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Source and rows are set up before setjmp, so a jump back skips no constructor or
        // destructor and rows is still freed by the normal return.
        PngSource source {bytes, 0};
        std::vector<png_bytep> rows;
        if (setjmp(png_jmpbuf(png)) != 0) {
            png_destroy_read_struct(&png, &info, nullptr);
            return false;
        }
        png_set_read_fn(png, &source, ReadPngBytes);
        png_read_info(png, info);
        // These four calls bring any PNG to 8-bit RGBA: palettes, low bit depths and tRNS are
        // expanded, 16 bits cut to 8, grey spread to three channels, and an opaque alpha added
        // where there is none. The row size of Width × 4 below relies on it.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_read_update_info(png, info);
        picture.Width = int(png_get_image_width(png, info));
        picture.Height = int(png_get_image_height(png, info));
        png_uint_32 x = 0;
        png_uint_32 y = 0;
        int unit = 0;
        picture.HasDensity = png_get_pHYs(png, info, &x, &y, &unit) != 0;
        picture.DensityX = x;
        picture.DensityY = y;
        picture.DensityUnit = unit;
        picture.Rgba.resize(std::size_t(picture.Width) * std::size_t(picture.Height) * 4);
        for (int row = 0; row < picture.Height; ++row) {
            // The row pointers point into Rgba, so it must not be resized between here and
            // png_read_image.
            rows.push_back(picture.Rgba.data() + std::size_t(row) * std::size_t(picture.Width) * 4);
        }
        png_read_image(png, rows.data());
        // Reads on to the end of the file, so a file cut short after its pixels is refused too.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }

    // The manager must stay the first member: libjpeg hands back only a pointer to it, and
    // LeaveJpeg casts that to the whole struct.
    struct JpegErrors {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    // Replaces libjpeg's own error_exit, which would end the whole test process.
    [[noreturn]] inline void LeaveJpeg(j_common_ptr info)
    {
        std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
    }

    inline bool ReadJpegInto(std::span<const unsigned char> bytes, ReadPicture& picture)
    {
        jpeg_decompress_struct info {};
        JpegErrors errors {};
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = LeaveJpeg;
        // Set before jpeg_create_decompress because that call can fail already. The zeroed info
        // makes destroying it harmless even then. Damage that libjpeg only warns about does not
        // come here.
        if (setjmp(errors.jump) != 0) {
            jpeg_destroy_decompress(&info);
            return false;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, bytes.data(), bytes.size());
        jpeg_read_header(&info, TRUE);
        // Must follow jpeg_read_header, which resets the output colour space to its default. JPEG
        // has no alpha, so the fourth byte is filled as opaque.
        info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info);
        picture.Width = int(info.output_width);
        picture.Height = int(info.output_height);
        // Without a JFIF marker the density fields hold libjpeg's defaults, not values from the
        // file.
        picture.HasDensity = info.saw_JFIF_marker != 0;
        picture.DensityUnit = info.density_unit;
        picture.DensityX = info.X_density;
        picture.DensityY = info.Y_density;
        picture.Rgba.resize(std::size_t(picture.Width) * std::size_t(picture.Height) * 4);
        // jpeg_read_scanlines advances output_scanline itself, which ends the loop.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = picture.Rgba.data() + std::size_t(info.output_scanline) * std::size_t(picture.Width) * 4;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        return true;
    }

}

// Turns the reader's false into an exception, so a test never sees a half-filled picture.
inline ReadPicture ReadPng(std::span<const unsigned char> bytes)
{
    ReadPicture picture;
    if (!Detail::ReadPngInto(bytes, picture)) {
        throw std::runtime_error("libpng refused the file");
    }
    return picture;
}

inline ReadPicture ReadJpeg(std::span<const unsigned char> bytes)
{
    ReadPicture picture;
    if (!Detail::ReadJpegInto(bytes, picture)) {
        throw std::runtime_error("libjpeg refused the file");
    }
    return picture;
}

using TestSupport::CodeAndFieldOf;

}
