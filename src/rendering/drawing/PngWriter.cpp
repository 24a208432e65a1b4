// PNG bytes of a raster drawn in Cairo's premultiplied ARGB32 layout.
#include "rendering/drawing/PngWriter.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <limits>
#include <new>
#include <stdexcept>

namespace Orvane::Rendering::PngWriter {

namespace {

    // What the libpng callbacks reach; plain data, because libpng leaves its calls by longjmp.
    struct Output {
        std::vector<unsigned char>* bytes;
        // Set by AppendBytes and read by Encode once WriteImage has failed, to tell a lack of
        // memory from other refusals.
        bool outOfMemory;
    };

    void AppendBytes(png_structp png, png_bytep data, png_size_t length)
    {
        auto* output = static_cast<Output*>(png_get_io_ptr(png));
        try {
            output->bytes->insert(output->bytes->end(), data, data + length);
        } catch (const std::bad_alloc&) {
            output->outOfMemory = true;
        }
        // Raised only after the handler has been left: png_error ends in a longjmp, which would
        // skip the end of the exception's handling. The exception itself must not travel through
        // libpng's C frames either.
        if (output->outOfMemory) {
            png_error(png, "out of memory");
        }
    }

    void Flush(png_structp) { }

    // libpng requires that an error handler never returns. This one drops the message and jumps to
    // the setjmp in WriteImage.
    [[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

    void IgnoreWarning(png_structp, png_const_charp) { }

    // c × 255 / a, rounded to nearest; a premultiplied channel never exceeds its alpha.
    unsigned char Straight(std::uint32_t channel, std::uint32_t alpha)
    {
        // Channel 64 under alpha 128 gives (16320 + 64) / 128 = 128. Alpha must not be 0 here;
        // FillRow handles that case itself.
        return static_cast<unsigned char>((channel * 255 + alpha / 2) / alpha);
    }

    // Writes three bytes for each pixel when opaque and four otherwise, the same sizes by which
    // Encode allocates the row.
    void FillRow(const std::uint32_t* pixels, std::int32_t width, bool opaque, unsigned char* row)
    {
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t pixel = pixels[x];
            const std::uint32_t alpha = pixel >> 24;
            // Shifts on the whole word give the same channels on little-endian and big-endian
            // machines, while PNG wants red, green and blue in that byte order.
            const std::uint32_t red = pixel >> 16 & 0xFF;
            const std::uint32_t green = pixel >> 8 & 0xFF;
            const std::uint32_t blue = pixel & 0xFF;
            if (opaque) {
                *row++ = static_cast<unsigned char>(red);
                *row++ = static_cast<unsigned char>(green);
                *row++ = static_cast<unsigned char>(blue);
            } else if (alpha == 0) {
                // Straight would divide by zero, and a fully transparent premultiplied pixel holds
                // no colour to recover.
                row[0] = row[1] = row[2] = row[3] = 0;
                row += 4;
            } else {
                *row++ = Straight(red, alpha);
                *row++ = Straight(green, alpha);
                *row++ = Straight(blue, alpha);
                *row++ = static_cast<unsigned char>(alpha);
            }
        }
    }

    // Everything libpng may leave by longjmp happens here, in a frame with trivial locals only.
    bool WriteImage(png_structp png, png_infop info, std::int32_t width, std::int32_t height, const RowSource& rows,
        bool opaque, unsigned char* row)
    {
        // Returns 0 when first called and 1 when Fail jumps back from one of the libpng calls
        // below. The buffers that need destructors belong to Encode, so the jump skips none of
        // them.
        if (setjmp(png_jmpbuf(png)) != 0) {
            return false;
        }
        // The raster cap is the only size limit; libpng's default refuses rows beyond a million pixels.
        png_set_user_limits(png, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
            opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // One row buffer serves the whole image, since libpng is done with its contents when
        // png_write_row returns. An exception from rows leaves as a normal C++ exception, and
        // Encode's locals clean up.
        for (std::int32_t y = 0; y < height; ++y) {
            FillRow(rows(y), width, opaque, row);
            png_write_row(png, row);
        }
        png_write_end(png, info);
        return true;
    }

    // The write and info structures of one encoding, destroyed together.
    class WriteStructs {
    public:
        WriteStructs()
        {
            png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
            if (png_ != nullptr) {
                info_ = png_create_info_struct(png_);
            }
            // The destructor does not run for a constructor that throws, so whatever was created
            // is released here.
            if (png_ == nullptr || info_ == nullptr) {
                png_destroy_write_struct(&png_, &info_);
                throw std::bad_alloc();
            }
        }
        ~WriteStructs() { png_destroy_write_struct(&png_, &info_); }

        // A copy would destroy the same libpng structures a second time.
        WriteStructs(const WriteStructs&) = delete;
        WriteStructs& operator=(const WriteStructs&) = delete;

        png_structp Png() const noexcept { return png_; }
        png_infop Info() const noexcept { return info_; }

    private:
        png_structp png_ = nullptr;
        png_infop info_ = nullptr;
    };

}

std::vector<unsigned char> Encode(const RasterImage& raster, bool opaque)
{
    return Encode(raster.Width(), raster.Height(), [&raster](std::int32_t y) { return raster.Row(y); }, opaque);
}

std::vector<unsigned char> Encode(std::int32_t width, std::int32_t height, const RowSource& rows, bool opaque)
{
    // A negative width would turn into a huge size, so it counts as 0 here and is left for
    // png_set_IHDR to refuse. A width of 100 takes 300 bytes when opaque and 400 otherwise.
    std::vector<unsigned char> row(std::size_t(std::max(width, 0)) * (opaque ? 3 : 4));
    std::vector<unsigned char> bytes;
    // libpng keeps this address for AppendBytes, so the object must stay in place until WriteImage
    // is done.
    Output output {&bytes, false};
    WriteStructs structs;
    png_set_write_fn(structs.Png(), &output, AppendBytes, Flush);
    // On failure the bytes gathered so far are dropped with the exception, so no caller sees half
    // a PNG.
    if (!WriteImage(structs.Png(), structs.Info(), width, height, rows, opaque, row.data())) {
        if (output.outOfMemory) {
            throw std::bad_alloc();
        }
        throw std::runtime_error("The raster could not be written as PNG.");
    }
    return bytes;
}

}
